/*
 * Supplies the flow of one inflow and routes it through a channel of its own to the outlet. The
 * discharge is a constant, comes from a file, or is looked up in the network's transfers, and
 * `Flow` turns it into mm over the channel's area. For a file, the constructor finds and reads the
 * start row. `ReadExternalInflow` must then be called once per step in date order, before `Route`.
 */
#include "routing/inflow.h"

#include <algorithm>

#include "routing/channels/stage_table_file.h"

namespace brumo {
namespace {

constexpr std::size_t kBufferBytes = 100'000;
constexpr int kFirstValueColumn = 5;
constexpr double kHighestMissingValue = -9998;

std::string YearFirstText(const Date& date) {
  return Concat(date.year, ".", date.month, ".", date.day, ", ", date.hour, ". h");
}

}  // namespace

Inflow::Inflow(DiagStream& diag, const InflowItem& item, int position, int outlet_code,
               const Date& start, const RiverNetwork& network)
    : diag_(diag),
      network_(network),
      item_(item),
      outlet_code_(outlet_code),
      channel_(diag, Concat("ZL ", item.number, " in TG ", outlet_code), item.channel,
               network.resolution),
      discharge_(item.constant) {
  if (item.mode != InflowMode::kExtern) return;
  OpenFile(position, start);
  // The file stays on this row, so the channel can be filled with the start value, and the first
  // regular step reads the same row again.
  discharge_ = ValueOfRow();
}

void Inflow::OpenFile(int position, const Date& start) {
  StepSeries& file = file_.emplace(item_.file_name, kBufferBytes);
  if (!file.is_open()) {
    diag_.Fatal(ErrorCode::kRoutingFileOpen, "error opening ", file.path(), " for inflow ",
                position);
  }
  while (!file.ended() && file.line() < item_.start_row) file.Advance();
  if (file.ended()) {
    diag_.Fatal(ErrorCode::kRoutingInput, "error searching in ", file.path(), " for row ",
                item_.start_row, "\nactual reached row: ", file.line(), file.BrokenRowNote());
  }
  if (!file.Seek(start)) {
    diag_.Fatal(ErrorCode::kRoutingInput, "starting date ", StartDateText(start), " in ",
                file.path(), " not found (search started at row ", item_.start_row, ")",
                file.BrokenRowNote());
  }
  // A column of the date would give the inflow nothing but -9999.
  if (item_.column < kFirstValueColumn) {
    diag_.Fatal(ErrorCode::kRoutingInput, "column ", item_.column, " of ", file.path(), " for ZL[",
                position,
                "] is not a value column: columns 1 to 4 hold the date, "
                "so the first value stands in column ",
                kFirstValueColumn);
  }
  // Column 5 is value 0, so with three values the last allowed column is 7.
  if (item_.column - kFirstValueColumn >= file.value_count()) {
    diag_.Fatal(ErrorCode::kRoutingInput, "there is not the required number of columns in ",
                file.path(), " for reading ZL[", position,
                "] and the follwoing 0 tracer values starting from column ", item_.column);
  }
}

double Inflow::ValueOfRow() const {
  const double value = file_->value(item_.column - kFirstValueColumn);
  // -9999 and -9998 become 0, while a value such as -5 passes unchanged.
  return value <= kHighestMissingValue ? 0 : value;
}

void Inflow::ReadExternalInflow(const Date& date) {
  if (!file_) return;
  if (file_->ended()) {
    diag_.Fatal(ErrorCode::kSeriesEnded, "error reading from ", file_->path(),
                " (or from its buffer) for inflow ", number(), "\nreached end of file!",
                file_->BrokenRowNote());
  }
  if (file_->date() != date) {
    diag_.Fatal(ErrorCode::kInflowDate, "error comparing dates in ", file_->path(),
                ":\n     read: ", YearFirstText(file_->date()),
                ",\nshould be: ", YearFirstText(date), ".\n");
  }
  discharge_ = ValueOfRow();
  // Reaching the end here is no error yet: the last row still serves its step, and a further call
  // would meet the check above.
  file_->Advance();
}

void Inflow::WriteWqTable() const {
  // The qualifier is needed because the member of the same name hides the free function. Inflow 7
  // gives "wq_tabZL.007".
  brumo::WriteWqTable(diag_, Printf("wq_tabZL.%.3d", number()), channel_,
                      Concat("inflow ", number()), outlet_code_);
}

void Inflow::InitDelayLines() { channel_.InitDelayLines(Flow(), Flow()); }

void Inflow::Route(std::span<double> series, double outlet_area) {
  std::ranges::fill(series, Flow());
  channel_.Route(series);
  // Keeps the volume while changing the area: 4 mm over 50 km² are 1 mm over 200 km².
  for (double& flow : series) flow *= channel_.params().AE / outlet_area;
}

double Inflow::Flow() const {
  // An internal inflow is looked up at each call, so it follows the transfer stored under its
  // number at that moment.
  const double discharge = is_internal() ? network_.transfers[number()] : discharge_;
  return M3sToMm(discharge, channel_.params().AE, network_.resolution.interval);
}

}  // namespace brumo
