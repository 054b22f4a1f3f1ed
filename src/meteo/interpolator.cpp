/*
 * Turns one section of the control file into an input that fills a grid at every time step. A step
 * fits the regression if the method needs one, fills the grid block by block with the limits
 * applied, and hands each block on to statistics, output and search; a scenario defers this to a
 * second pass. The record in files_ carries the data between these calls, so the next step is read
 * only after all of them.
 */
#include "meteo/interpolator.h"

#include <algorithm>
#include <utility>

#include "core/base/build_info.h"
#include "core/cells/cell_loop.h"

namespace brumo {

// The members are built in the order of their declaration in the class, and each uses earlier
// ones: the layout needs the stations from files_, the interpolation needs the layout. Moving a
// member there changes what exists when it is built.
meteointerpol::meteointerpol(RunContext& context, std::string name,
                             SharedIdwWeights& shared_weights)
    : modelobject(context, std::move(name)),
      cells_(BeginSetUp()),
      parameters_(ReadParameters(FindSection(Concat("[", this->name(), "]")))),
      result_(RegisterGrid(
          {this->name(), parameters_.result.grid.file_name, parameters_.result.grid.write_code},
          Grid(domain(), nodata()))),
      scenario_(MakeScenario()),
      statistics_(StartStatistics()),
      files_(diag(), parameters_, this->name(), settings().start),
      layout_(MakeLayout(*this, parameters_, files_.stations(), cells_)),
      interpolation_(MakeInterpolation({*this, parameters_, layout_, shared_weights})),
      recorded_(*this),
      written_(*this) {
  files_.OpenOtherFiles(parameters_, settings().start);
  recorded_.Record(statistics_, result_.grid);
  written_.Write(result_);
}

// The checks run here because cells_ is the first member to be built, before the section is read
// and the grid registered.
CellPlaces meteointerpol::BeginSetUp() {
  RequireFreeGridEntry("no more free grids in memeory, (max. ", GridTable::kIndexLimit, ")!\n");
  WriteBuildLine(diag(), "meteoint");
  diag().Debug("initializing interpolator for ", name());
  if (!FindGrid("RelCellArea")) {
    diag().Fatal(ErrorCode::kNoCellAreas,
                 "\n-----------------------------------------------------------\n"
                 "Brumo-Oxl no longer works without a RelCellArea-Grid.\n"
                 "If this message appears, then something is wrong with the code,\n"
                 "so please contact the author.\n"
                 "-----------------------------------------------------------\n\n");
  }
  return {&GetGrid("CoordX"), &GetGrid("CoordY")};
}

std::optional<ClimateScenario> meteointerpol::MakeScenario() {
  if (!parameters_.scenario) return std::nullopt;
  return ClimateScenario(*this, *parameters_.scenario, cells_);
}

zonalstatistic meteointerpol::StartStatistics() {
  // The method is checked once the section's grids are in place, and before it names the title.
  RequireKnownMethod(diag(), method());
  StatisticsSettings file = StatisticsSettingsFor(parameters_.result.statistics);
  file.decimals = 3;
  zonalstatistic statistics(diag(), zones(), file);
  statistics.WriteHeader(
      StatisticsTitle(parameters_, name(), grids()[GridTable::kZoneGridIndex].file_name,
                      context().control_file.name),
      "", context().statistics);
  return statistics;
}

void meteointerpol::CalcStationRegression() {
  if (!FitsRegression(method())) return;
  // The namespace is needed, as the plain name would find this member function. The result goes
  // into the record, which InterpolateTimeStep and InterpolateAtPoint pass to the interpolation.
  record().regression =
      brumo::CalcStationRegression(stations(), record().values, parameters_.inversion);
}

void meteointerpol::InterpolateTimeStep(const Date& date) {
  RequireDate(date);
  SetDate(date);
  if (IsProgressDue(date)) {
    diag().Debug(ProgressText(name(), date), scenario_ ? "using scenarios!" : "");
  }
  Grid& result = result_.grid;
  // The scenario comes last, in a pass of its own.
  const auto collect = [&](CellRange block) {
    // With a scenario the values are not final yet, and sums taken here would be those before the
    // change.
    if (!scenario_) Collect(block);
  };
  if (const std::optional<double> value = ShortcutValue()) {
    const double limited = parameters_.limits.Apply(*value);
    ForEachBlock(domain(), [&](CellRange block) {
      std::ranges::fill(result.cells().subspan(block.first, block.size()), limited);
      collect(block);
    });
  } else {
    interpolation_->ToCells(record(), result, [&](CellRange block) {
      const ResultLimits limits = parameters_.limits;  // A copy lets the loop be vectorised.
      for (const Cell cell : block) result[cell] = limits.Apply(result[cell]);
      collect(block);
    });
  }
  if (scenario_) {
    // Works on values that are already limited; the limits are not applied again afterwards.
    scenario_->Apply(date, result);
    ForEachBlock(domain(), [&](CellRange block) { Collect(block); });
  }
  recorded_.Finish();
}

void meteointerpol::Collect(CellRange block) {
  recorded_.Collect(block);
  if (!changed_later_) written_.Collect(block);
  if (!search_) return;
  const std::span<const double> values = result_.grid.cells().subspan(block.first, block.size());
  const double lowest = search_->lowest;
  const auto below =
      std::ranges::find_if(values, [lowest](double value) { return value < lowest; });
  // For a block of cells 100 to 149, a first hit at offset 7 stores 107. Without a hit the search
  // stops at the end and stores 150, which FirstValueBelow tells by comparing with past_last.
  search_->found[domain().BlockIndex(block)] = block.first + (below - values.begin());
}

void meteointerpol::WriteResultGrid() {
  if (changed_later_) return OutputGrid(result_);
  written_.Finish();
}

void meteointerpol::SearchForValuesBelow(double lowest) {
  // The entries are 0 until a step has been interpolated, so FirstValueBelow has to be asked after
  // that.
  search_ = Search{.lowest = lowest, .found = std::vector<std::size_t>(domain().blocks().size())};
}

std::optional<Cell> meteointerpol::FirstValueBelow() const {
  if (!search_) return std::nullopt;
  for (std::size_t i = 0; i < search_->found.size(); ++i) {
    if (search_->found[i] < domain().blocks()[i].past_last) return Cell{search_->found[i]};
  }
  return std::nullopt;
}

void meteointerpol::RequireDate(const Date& date) const {
  if (date == GetCurrentDate()) return;
  diag().Fatal(ErrorCode::kDatesDiffer, DateErrorRule(), "error in date columns of ", name(),
               "\n\nfirst Meteo data set (this is the set from which data is get:\n",
               DateText(date), "\n\nbut in ", name(), ":\n", DateText(GetCurrentDate()), "\n\n",
               DateErrorRule());
}

std::optional<double> meteointerpol::ShortcutValue() const {
  // With these methods a cell's value depends on its elevation, so stations that agree do not make
  // equal cells.
  if (IsPureRegression(method()) || method() == MeteoMethod::kThiessenWithLapseRate) {
    return std::nullopt;
  }
  return files_.record().common_value;
}

std::optional<double> meteointerpol::InterpolateAtPoint(MapPoint point, double z) const {
  double value = interpolation_->AtPoint(files_.record(), point, z);
  // Has to come before the limits, which could turn a nodata value such as -9999 into the lower
  // replacement and so into a valid result.
  if (!range().IsValid(value)) return std::nullopt;
  value = parameters_.limits.Apply(value);
  if (scenario_) value = scenario_->Apply(GetCurrentDate(), point, value);
  return range().IsValid(value) ? std::optional(value) : std::nullopt;
}

void meteointerpol::Release() {
  diag().Debug("deleting interpolator for ", name());
  statistics_.FreeBuffers();
  modelobject::Release();
}

}  // namespace brumo
