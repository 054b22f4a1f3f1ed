/*
 * Averages values over zones and steps and writes them as rows of a tab-separated file. A step
 * runs from `ResetStep` through the additions to `EndStep`, which writes a row once enough steps
 * have gathered and then clears the sums. `RecordSums` makes that sequence itself from finished
 * zone sums. Values and weights are kept apart in `sums_` until a row is written, so that zones
 * and steps combine with the right weight. When the code switches the statistics off, the arrays
 * stay empty and the public steps return early.
 */
#include "core/frame/zonal_statistics.h"

#include <algorithm>

namespace brumo {
namespace {

// From this many decimals on, values are written by `AppendGeneral` instead of with fixed
// decimals.
constexpr int kDecimalsForSignificantDigits = 99;
constexpr std::size_t kDateColumns = 4;
constexpr std::size_t kRowsPerBufferWithoutZones = 43690;

/// Rows are counted against the buffer as if every column took 8 bytes.
std::size_t NominalRowBytes(std::size_t value_columns) {
  return 8 * (kDateColumns + value_columns);
}

OutputTarget StatisticsTarget(const std::string& path) {
  return {.path = path,
          .on_open = {ErrorCode::kStatisticsOpen, "error opening \n" + path},
          .on_close = {ErrorCode::kStatisticsClose, "cannot close " + path}};
}

}  // namespace

// The thousands are the mode and the rest is the number of steps per row. 2024 writes all zones
// with the mean of 24 steps; 6001 writes the listed zones every step. 1000 itself is still off,
// and a remainder of 0, as in 2000, gives a header but no rows.
StatisticsCode::StatisticsCode(int code) : on(code > 1000), steps_per_row(code % 1000) {
  const int mode = code / 1000;
  if (mode == 2 || mode == 4) columns = Columns::kAllZones;
  if (mode == 5 || mode == 6) columns = Columns::kListedZones;
  sums_steps = mode != 1 && mode != 2 && mode != 5;
}

zonalstatistic::zonalstatistic(DiagStream& diag, const ZoneTable& zones,
                               const StatisticsSettings& settings)
    : diag_(diag),
      zones_(zones),
      code_(settings.code),
      decimals_(settings.decimals),
      rows_(diag, StatisticsTarget(settings.path)) {
  if (!IsOn()) return;
  ChooseColumns(settings.output_list);
  // The extra column is the total, counted even for a class without one: a virtual call from this
  // constructor would not reach its override.
  rows_per_buffer_ = code_.columns == StatisticsCode::Columns::kNoZones
                         ? kRowsPerBufferWithoutZones
                         : RowWriter::kBufferBytes / NominalRowBytes(column_zones_.size() + 1);
  zone_areas_ = zones.AreaWeightedSum([](Cell) { return 1.0; });
  // Zones are numbered from 1. Slot 0 stands for no zone and enters neither the rows nor the
  // total.
  sums_.resize(zones.count() + 1);
}

void zonalstatistic::ChooseColumns(std::span<const int> output_list) {
  // Entries beyond the number of zones are ignored. The others are checked in every mode, even
  // where the list does not choose the columns.
  const std::size_t listed = std::min<std::size_t>(output_list.size(), zones_.count());
  for (const int code : output_list.first(listed)) {
    const int zone = zones_.ZoneOfCode(code);
    if (zone == 0) {
      diag_.Debug(
          "\n\n ------ error ------\n\n there is a code in the output list which no zone "
          "exists for (",
          code, ")");
      diag_.Fatal(ErrorCode::kOutputListCode, "[output_list] holds the code ", code,
                  ", which no zone of the statistics file ", rows_.path(), " has");
    }
    if (code_.columns == StatisticsCode::Columns::kListedZones) column_zones_.push_back(zone);
  }
  if (code_.columns == StatisticsCode::Columns::kAllZones) {
    for (int zone = 1; zone <= zones_.count(); ++zone) column_zones_.push_back(zone);
  }
}

void zonalstatistic::WriteHeader(std::string_view title, std::string_view module_text,
                                 StatisticsTable& table) {
  if (!IsOn()) return;
  std::string codes = "YY\tMM\tDD\tHH";
  std::string values = "--\t--\t--\t--";
  for (const int zone : column_zones_) {
    codes += Concat("\t\"", zones_[zone].code, "\"");
    values += Printf("\t%.7f", HeaderValue(zone));
  }
  if (has_total_column()) {
    codes += "\ttot_average";
    values += "\t1.0000";
  }
  const std::string label = Concat(title, "_submodel:", module_text);
  rows_.WriteHeader(Concat(codes, "\n", label, "\n", values, "\n"),
                    IgnoreCtrlC::Afterwards::kDefaultAction);
  table.Enter(label);
}

void zonalstatistic::RecordZones(const Date& date, const ZoneValues& values) {
  // With a weight of 1 the values enter as they are, without any area.
  if (IsOn()) RecordSums(date, values, ZoneValues(sums_.size(), 1));
}

void zonalstatistic::RecordSums(const Date& date, const ZoneValues& weighted_values,
                                const ZoneValues& weights) {
  if (!IsOn()) return;
  // The reset must precede the additions, or it would discard this step's weight.
  ResetStep();
  for (int zone = 1; zone <= zones_.count(); ++zone) {
    sums_[zone].weighted_value += weighted_values[zone];
    sums_[zone].weight += weights[zone];
  }
  EndStep(date);
}

// Three steps with the values 2, 3 and 4 and weight 1 add up to 9. If the weight is cleared at
// each step, it ends as 1 and the row shows the sum, 9; otherwise it ends as 3 and the row shows
// the mean, 3.
void zonalstatistic::ResetStep() {
  if (!IsOn()) return;
  // The values of all steps over the weight of one step make the sum of the step means.
  if (code_.sums_steps) {
    for (Sums& sums : sums_) sums.weight = 0;
  }
}

void zonalstatistic::AddValue(Cell cell, double value, double weight) {
  if (!IsOn()) return;
  Sums& sums = sums_[zones_.ZoneOf(cell)];
  const double area = zones_.domain().area(cell);
  // The area enters both sums, so the mean of a zone is weighted by area and `weight` can favour
  // some cells further.
  sums.weighted_value += value * area * weight;
  sums.weight += area * weight;
}

void zonalstatistic::EndStep(const Date& date) {
  // The row carries the date of its last step. Steps are not counted at all when the code gives 0
  // steps per row.
  if (!IsOn() || code_.steps_per_row == 0 || ++steps_in_row_ < code_.steps_per_row) return;
  WriteRow(date);
  std::ranges::fill(sums_, Sums{});
  steps_in_row_ = 0;
  if (rows_.pending_rows() >= rows_per_buffer_) Flush();
}

void zonalstatistic::WriteRow(const Date& date) {
  AppendDateColumns(rows_.row(), date);
  for (const int zone : column_zones_) AppendValue(sums_[zone].Mean());
  if (has_total_column()) {
    Sums total;
    // The total covers all zones, not just those with a column, and weights them: means of 10 and
    // 2 with weights 1 and 3 give 16 / 4 = 4, not 6.
    for (const Sums& sums : std::span(sums_).subspan(1)) {
      total.weighted_value += sums.weighted_value;
      total.weight += sums.weight;
    }
    AppendValue(total.Mean());
  }
  rows_.EndRow();
}

void zonalstatistic::AppendValue(double value) {
  rows_.row() += '\t';
  if (decimals_ >= kDecimalsForSignificantDigits) {
    AppendGeneral(rows_.row(), value);
  } else {
    AppendFixed(rows_.row(), value, decimals_);
  }
}

// Writes finished rows only; the steps of a row still being gathered stay in `sums_`.
void zonalstatistic::Flush() {
  if (rows_.pending_rows() == 0) return;
  const std::size_t columns = column_zones_.size() + (has_total_column() ? 1 : 0);
  // A nominal size for the message, not the length of the text.
  const std::size_t bytes = rows_.pending_rows() * NominalRowBytes(columns);
  diag_.BeginDebug("write " + rows_.path());
  rows_.Flush();
  diag_.Debug("(", bytes, " of ", RowWriter::kBufferBytes, " buffer-bytes)");
}

}  // namespace brumo
