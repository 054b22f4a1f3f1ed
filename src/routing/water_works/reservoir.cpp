/*
 * Books the water of a reservoir or lake through each time step. `BeginStep` opens the balance
 * and, for a lake, replaces the volume by what the cells hold; `ComputeStep` then runs the rule,
 * takes abstractions and outflow from the volume and writes the balance as a row. A plain
 * reservoir keeps its water only in `volume_`, while a lake also spreads it back over its cells.
 * The rule table must be read before the first `ComputeStep`, which looks up a column in it.
 */
#include "routing/water_works/reservoir.h"

#include <algorithm>
#include <array>

#include "routing/water_works/rule_section.h"

namespace brumo {
namespace {

// In the order of `terms` in `AddOutputRow`, so that titles and values match.
constexpr std::array<std::string_view, 9> kTermNames = {"Qin",  "Qout", "Irrig", "QGW", "ETR",
                                                        "PREC", "dV",   "Abstr", "Err"};
constexpr std::size_t kStateColumns = 3;
constexpr std::size_t kUnitsPerTerm = 3;
constexpr std::size_t kNominalRowBytes = 280;

std::string ColumnTitles() {
  std::string titles = "\tW[m]\tA[m2]\tV[m3]";
  for (const std::string_view name : kTermNames) {
    titles += Concat("\t", name, "[m3]\t", name, "[mm]\t", name, "[m3s]");
  }
  return titles;
}

}  // namespace

// The count of sub-steps is rounded down: 3600 s with a `dTmin` of 1000 s gives three, and a
// `dTmin` longer than the step gives none and so no outflow.
SP_class::SP_class(const modelobject& owner, const ReservoirItem& item, int outlet_code,
                   const RiverNetwork& network, const RoutingLakeSettings& lakes)
    : owner_(owner),
      code_(item.code),
      step_seconds_(network.resolution.interval * kSecondsPerMinute),
      sub_steps_{.count = Truncate(step_seconds_ / item.dTmin), .seconds = item.dTmin},
      readgrids_(lakes.readgrids),
      lake_(lakes.on ? std::make_optional<Lake>(owner, network.subbasins, code_, outlet_code)
                     : std::nullopt),
      output_(owner.diag(), owner.settings().OutputPath(item.output_file), "reservoir", code_,
              ColumnTitles(), RowWriter::kBufferBytes / kNominalRowBytes) {
  Restore(lake_ && readgrids_ ? lake_->InitVolumeFromPonding() : std::max(item.V0, 0.0));
}

void SP_class::ReadRuleTable() {
  rule_ = brumo::ReadRuleTable(owner_, RuleOwner::kReservoir, code_);
}

void SP_class::Restore(double volume) {
  volume_ = volume;
  // With `readgrids_` the cells keep the water they have.
  if (lake_ && !readgrids_) lake_->SetPondingFromVolume(volume_);
}

void SP_class::BeginStep(const Date& date) {
  balance_ = {.start_volume = volume_};
  if (!lake_) return;
  // Read before the water is levelled, because levelling can change which cells are wet.
  balance_.lake = lake_->Fluxes(step_seconds_);
  volume_ = lake_->LakeVolumeFromPonding();
  lake_->SetPondingFromVolume(volume_);
  balance_.area = lake_->WetArea();
  // The evaporation has left the cells already, but no module puts the precipitation on them.
  if (IsRegularStep(date)) volume_ = std::max(volume_ + balance_.lake.precipitation, 0.0);
}

double SP_class::ComputeStep(double inflow, double abstracted, std::span<Withdrawal> withdrawals,
                             const Date& date) {
  if (IsRegularStep(date)) balance_.abstracted = TakeFrom(volume_, abstracted);
  // This runs on a copy of the volume. The real one is booked below, where the withdrawals come
  // before the outflow.
  const double outflow = GetOutflow(OutflowRuleFor(date), volume_, inflow, sub_steps_, withdrawals);
  if (!IsRegularStep(date)) return std::min(outflow, volume_ / step_seconds_);

  balance_.inflow = inflow * step_seconds_;
  volume_ = std::max(volume_ + balance_.inflow, 0.0);
  for (Withdrawal& withdrawal : withdrawals) {
    withdrawal.volume = TakeFrom(volume_, withdrawal.volume);
    balance_.abstracted += withdrawal.volume;
  }
  // Last in line, so a shortage cuts the outflow. The mean rate is applied to the whole step, even
  // if the sub-steps covered less of it.
  balance_.outflow = TakeFrom(volume_, outflow * step_seconds_);
  if (lake_) lake_->SetPondingFromVolume(volume_);
  AddOutputRow(date);
  return balance_.outflow / step_seconds_;
}

OutflowRule SP_class::OutflowRuleFor(const Date& date) const {
  const RuleColumn& column = rule_.ColumnFor(date);
  return {.column = column,
          .active = IsRegularStep(date) && column.AppliesAt(date),
          .lake_flood_volume = lake_ ? std::optional(lake_->flood_volume()) : std::nullopt};
}

void SP_class::AddOutputRow(const Date& date) {
  const Balance& b = balance_;
  const double irrigation = 0;
  const double change = lake_ ? b.inflow + b.lake.groundwater + b.lake.precipitation -
                                    b.lake.evaporation - b.abstracted - b.outflow
                              : 0;
  // What the volume changed beyond the listed terms. From 1000 m³, with 200 in, 150 out, 10 of
  // precipitation and 5 evaporated, the change is 55; a final volume of 1054 leaves -1.
  const double error = lake_ ? volume_ - b.start_volume - change : 0;
  const std::array<double, kTermNames.size()> terms = {b.inflow,
                                                       b.outflow,
                                                       irrigation,
                                                       b.lake.groundwater,
                                                       b.lake.evaporation,
                                                       b.lake.precipitation,
                                                       change,
                                                       b.abstracted,
                                                       error};

  std::array<double, kStateColumns + kUnitsPerTerm * terms.size()> row = {
      lake_ ? lake_->table().LevelFromVolume(volume_) : 0, b.area, volume_};
  std::size_t column = kStateColumns;
  for (const double term : terms) {
    row[column++] = term;
    // 500 m³ over 250,000 m² are 2 mm; a plain reservoir has no area here and shows 0.
    row[column++] = b.area > 0 ? term / b.area * kMillimetresPerMetre : 0;
    row[column++] = term / step_seconds_;
  }
  output_.AddOutputRow(date, row);
}

}  // namespace brumo
