/*
 * Computes how much direct sunlight each cell gets relative to level ground, and from that a
 * corrected temperature. A corrected step is split into beams, `SumSunlight` fills `received_`
 * from them batch by batch, and `Correct` then makes one pass over the blocks, for which it needs
 * those sums and the shadows of the last beam. Steps that are skipped only copy the night
 * temperature.
 */
#include "vertical/radiation/radiation_model.h"

#include <array>
#include <utility>

#include "core/base/build_info.h"
#include "core/cells/cell_loop.h"

namespace brumo {

expokorrklasse::expokorrklasse(RunContext& context)
    : teilmodellklasse(context, "radiation_correction"),
      temperature_(FindFirstGrid({"temperature", "temperature_14"})) {
  // `insolation_` and the grids registered here exist only while the correction is on, so
  // `RunTimeStep` has to return early otherwise. The shadow grid is not given to `outputs_`,
  // because `WriteShadows` writes it once per sub-interval.
  if (IsOn()) {
    WriteBuildLine(diag(), "expokorr");
    radiation_ = ReadRadiationSettings(section());
    insolation_.emplace(*this, radiation_.casts_shadows());
    RegisterGrids();
    outputs_.Write(*factor_);
    if (corrected_temperature_) outputs_.Write(*corrected_temperature_);
  }
  if (temperature_ && time_interval() > kMinutesPerHalfDay) {
    night_temperature_ = &RegisterZeros("temperature_night", {"$$temperature_night$$"})->grid;
  }
}

void expokorrklasse::RegisterGrids() {
  factor_ = RegisterZeros("radiation_correction", radiation_.factor);
  shadow_ = RegisterZeros("Shadow", radiation_.shadow);
  received_ = &RegisterZeros("Ieff_max", {"Ieff_max"})->grid;
  if (radiation_.corrects_temperature() && temperature_) {
    corrected_temperature_ = RegisterZeros("corr_temperature", radiation_.temperature);
  }
}

GridTableEntry* expokorrklasse::RegisterZeros(std::string identifier, const GridOutput& output) {
  RequireFreeGridEntry("no free grid left", GridTable::kIndexLimit);
  return &RegisterGrid({std::move(identifier), output.file_name, output.write_code},
                       Grid(domain(), 0));
}

void expokorrklasse::RunTimeStep(const Date& date) {
  if (!IsOn() || SkipsStep()) {
    // Otherwise the pass of the correction keeps it.
    if (night_temperature_) {
      ForEachBlock(domain(), [&](CellRange block) { KeepNightTemperature(block); });
    }
    return;
  }
  teilmodellklasse::RunTimeStep(date);

  const GeographicPosition& position = settings().position;
  const std::vector<Sunbeam> beams =
      SunbeamsOfStep(date, position, date.hour + GetShiftHours() + position.time_shift,
                     time_interval() / kMinutesPerHour, radiation_.splittings);
  SumSunlight(beams);
  double on_level_ground = 0;
  for (const Sunbeam& beam : beams) on_level_ground += beam.OnLevelGround();
  // The last shadows stay in the grid, where the point output may read them.
  const ShadowBits* last_shadows =
      beams.empty() ? nullptr
                    : &insolation_->shadows((beams.size() - 1) % Insolation::kLargestBatch);
  // The index above is the place of the last beam within its own batch: of 30 beams, the second
  // batch holds 24 to 29, and the last one is found at 29 % 24 = 5.
  Correct(on_level_ground, last_shadows);
  if (last_shadows) WriteShadows(beams.size() - 1);
  outputs_.Finish();
}

// The count starts at 0, so the first step is corrected. An interval of 3 then sets it to 2, which
// gives one corrected step, two skipped ones, and so on. An interval below 1 counts as 1 and skips
// nothing.
bool expokorrklasse::SkipsStep() {
  if (steps_to_skip_ > 0) {
    --steps_to_skip_;
    return true;
  }
  steps_to_skip_ = std::max(radiation_.correction_interval, 1) - 1;
  return false;
}

void expokorrklasse::KeepNightTemperature(CellRange block) {
  if (!night_temperature_) return;
  ForEachCellIn(block, [&](Cell cell) { (*night_temperature_)[cell] = (*temperature_)[cell]; });
}

void expokorrklasse::SumSunlight(std::span<const Sunbeam> beams) {
  const bool writes_shadows = shadow_->output.code().digits > 0;
  // The sun stands where it stands now on the same day and hour of every year.
  const Date step = date();
  // False once the same day and hour of the next year lie past the end of the run, when keeping
  // the shadows would only fill the store.
  const bool comes_again = Date{step.year + 1, step.month, step.day, step.hour} <= end_date();
  // Without beams the loop never calls `Add`, which otherwise clears the sums of the step before.
  if (beams.empty()) received_->Fill(0);
  for (std::size_t k = 0; k < beams.size(); ++k) {
    const std::size_t in_batch = k % Insolation::kLargestBatch;
    // With 30 beams, `Add` runs at k = 0 for 24 of them and at k = 24 for the other 6. It replaces
    // the shadows of the batch before, so these are written inside the loop.
    if (in_batch == 0) {
      insolation_->Add(
          beams.subspan(k, std::min(Insolation::kLargestBatch, beams.size() - k)), comes_again,
          k == 0 ? Insolation::Start::kFromZero : Insolation::Start::kOnTop, *received_);
    }
    // Those of the last sub-interval are spread in the pass of the correction.
    if (writes_shadows && k + 1 < beams.size()) OutputShadows(insolation_->shadows(in_batch), k);
  }
}

void expokorrklasse::OutputShadows(const ShadowBits& shaded, std::size_t sub_interval) {
  ForEachBlock(domain(), [&](CellRange block) { SpreadShadows(shaded, block); });
  WriteShadows(sub_interval);
}

void expokorrklasse::SpreadShadows(const ShadowBits& shaded, CellRange block) {
  Grid& grid = shadow_->grid;
  shaded.ForEachStretch(block, [&](CellRange stretch, std::uint64_t bits) {
    std::array<double, ShadowBits::kWordCells> lit;
    // `lit` is 1 in the sun, while the grid holds 1 in the shadow, hence the subtraction below.
    ShadowBits::Spread(bits, lit);
    for (std::size_t i = 0; i < stretch.size(); ++i) grid[{stretch.first + i}] = 1 - lit[i];
  });
}

void expokorrklasse::WriteShadows(std::size_t sub_interval) {
  // An hour of its own gives every sub-interval a file name of its own.
  const Date step = date();
  SetDate({step.year, step.month, step.day, Truncate(10.0 * step.hour + sub_interval)});
  OutputGrid(*shadow_);
  // The next call builds its hour from `date()` again. Hour 6 and sub-interval 3 give 63; if that
  // stayed, sub-interval 4 would give 634 in place of 64.
  SetDate(step);
}

void expokorrklasse::Correct(double on_level_ground, const ShadowBits* last_shadows) {
  // Guards the division: without sun on level ground the factor is 0. With sun, 600 Wh/m² received
  // against 400 on level ground give 1.5.
  const bool has_sun = on_level_ground > 0;
  Grid& factor = factor_->grid;
  ForEachBlock(domain(), [&](CellRange block) {
    ForEachCellIn(block, [&, has_sun, on_level_ground](Cell cell) {
      factor[cell] = has_sun ? (*received_)[cell] / on_level_ground : 0;
    });
    // Reads the factors of this block, so it must follow the loop above; `Collect` comes last,
    // when the values of the block are final.
    if (corrected_temperature_) CorrectTemperature(block, has_sun);
    if (last_shadows) SpreadShadows(*last_shadows, block);
    KeepNightTemperature(block);
    outputs_.Collect(block);
  });
}

void expokorrklasse::CorrectTemperature(CellRange block, bool has_sun) {
  const Grid& factor = factor_->grid;
  const std::span<double> corrected = corrected_temperature_->grid.cells();
  for (const Cell cell : block) {
    const double warming =
        has_sun ? ExposureWarming(factor[cell], radiation_.spread, insolation_->SunshineAt(cell))
                : 0;
    corrected[cell.index] = (*temperature_)[cell] + warming;
  }
}

}  // namespace brumo
