/*
 * Carries the water that glaciers have gained or lost into their volumes, their areas and the
 * shares of their cells. The list of glaciers is built once, from the cells that are glacier at
 * the start. A yearly update collects the cells by code, derives the new area from the new volume,
 * and lets `ChangeArea` spread the difference through the elevation bands. The glaciers share one
 * map and are updated in turn, so a cell may have passed to a neighbour, and a cell list has to be
 * purged before it is used. The mass balance is only read here.
 */
#include "vertical/glacier/glacier_geometry.h"

#include <algorithm>
#include <cmath>

#include "core/base/units.h"

namespace brumo {
namespace {

constexpr int kMostIterations = 31;
constexpr double kMetresPerKilometre = 1000;

}  // namespace

GlacierGeometry::GlacierGeometry(const modelobject& module, const GlacierCells& cells,
                                 FirnStack& firn, const MassBalance& balance,
                                 const GeometrySettings& settings)
    : diag_(module.diag()),
      cells_(cells),
      balance_(balance),
      settings_(settings),
      map_(module, cells, firn),
      cell_area_(Square(module.domain().cellsize() / kMetresPerKilometre)) {
  BuildGlacierList();
}

void GlacierGeometry::BuildGlacierList() {
  for (const Cell cell : cells_.domain().cells()) {
    if (!cells_.IsGlacierInSubbasin(cell)) continue;
    const auto [index, is_new] = index_of_code_.try_emplace(map_.Code(cell), glaciers_.size());
    if (is_new) glaciers_.push_back({.code = map_.Code(cell)});
    glaciers_[index->second].area += map_.Share(cell) * cell_area_;
  }
  // `WaterGained` sums over the cell lists, so they have to be filled before the loop below. They
  // also take in cells that bear a code but have a share of 0.
  CollectCells();
  // After a warm start, the last evaluation lies before the balance that was read.
  for (Glacier& glacier : glaciers_) {
    const double volume = settings_.relation.Volume(std::max(glacier.area, kLeastGlacierArea));
    glacier.volume = std::max(volume - WaterGained(glacier), kLeastGlacierVolume);
    // Derived from the volume again, so that `Update` compares two areas of the same relation and
    // not one that was summed over cells.
    glacier.area = settings_.relation.Area(glacier.volume);
  }
}

void GlacierGeometry::CollectCells() {
  for (Glacier& glacier : glaciers_) glacier.cells.clear();
  for (const Cell cell : cells_.domain().cells()) {
    if (!cells_.InSubbasin(cell) || map_.Code(cell) < 0) continue;
    // The list does not grow after construction: a code that had no glacier cell then has no
    // entry, and its cells are passed over.
    const auto index = index_of_code_.find(map_.Code(cell));
    if (index != index_of_code_.end()) glaciers_[index->second].cells.push_back(cell);
  }
}

void GlacierGeometry::DropLostCells(Glacier& glacier) const {
  std::erase_if(glacier.cells, [&](Cell cell) { return map_.Code(cell) != glacier.code; });
}

// A gain of 500 mm on four full cells of 0.25 km² makes 0.5 m · km².
double GlacierGeometry::WaterGained(const Glacier& glacier) const {
  double sum = 0;  // mm
  for (const Cell cell : glacier.cells) sum += balance_.SinceEvaluation(cell) * map_.Share(cell);
  return sum / kMillimetresPerMetre * cell_area_;
}

void GlacierGeometry::UpdateGlacierGeometry() {
  CollectCells();
  // All glaciers take their cells before any of them changes. Where two of them border on the same
  // cell, both can thus grow into it.
  std::vector<ElevationBands> bands;
  bands.reserve(glaciers_.size());
  for (const Glacier& glacier : glaciers_) bands.emplace_back(map_, glacier.cells, settings_);
  diag_.Debug("Glacierbalance\n");
  for (std::size_t number = 0; number < glaciers_.size(); ++number) {
    Update(glaciers_[number], number, bands[number]);
  }
}

void GlacierGeometry::Update(Glacier& glacier, std::size_t number, ElevationBands& bands) {
  DropLostCells(glacier);  // A neighbour may have grown into its empty cells.
  // The gain is weighted by the present shares, so it has to be taken before `ChangeArea` alters
  // them.
  const double volume =
      std::max(glacier.volume + WaterGained(glacier) / kIceDensity, kLeastGlacierVolume);
  const double area = settings_.relation.Area(volume);
  diag_.Debug("Glacier:\t", number, "\nOld Volume:\t", glacier.volume, "\nNew Volume:\t", volume,
              "\nOld Area:\t", glacier.area, "\nNew Area:\t", area, "\n");
  // A NaN would fail every comparison with `kNegligibleChange` further on and end up as the stored
  // area.
  if (!std::isfinite(area - glacier.area)) {
    diag_.Fatal(ErrorCode::kGlacierSettings, "the area of glacier ", glacier.code,
                " is not finite; check VAscaling and VAexponent in [ice_firn]");
  }
  // The change is passed in cells: 0.5 km² more at 0.25 km² a cell is 2.
  const double rest = ChangeArea(glacier, (area - glacier.area) / cell_area_, bands);
  if (std::abs(rest) > kNegligibleChange) {
    diag_.Warning(
        "\n----------- WARNING: ----------\nThere were too many iterations when trying to remove "
        "or add glacier areas for glacier",
        number, "\n-----------------------------\n");
  }
  diag_.Debug("---------------------------------\n\n");
  glacier.volume = volume;
  // If 10 km² were wanted and 2 cells of 0.25 km² found no place, 9.5 km² is stored, and the next
  // difference is taken from there.
  glacier.area = area - rest * cell_area_;  // The next year makes up for the rest.
}

double GlacierGeometry::ChangeArea(Glacier& glacier, double change, ElevationBands& bands) {
  // An attempt first uses the cells at hand. If some change is left, growth needs new cells, while
  // retreat goes on with the cells that remain. The bands are rebuilt in both cases, because they
  // keep their old cells and bounds although the glacier's list has changed.
  for (int i = 0; i < kMostIterations && std::abs(change) > kNegligibleChange; ++i) {
    const double changeable = bands.CountChangeableCells(map_, change);
    if (changeable > 0) {
      diag_.Debug("number of cells to add: \t", change, "\nnumber of changeable cells: \t",
                  changeable, "\nfraction of cells to add per iteration: \t",
                  bands.FractionPerIteration(change));
      change = bands.DistributeChange(map_, change);
      DropLostCells(glacier);
      if (std::abs(change) <= kNegligibleChange) break;
    }
    if (change < 0) diag_.Debug("shrinking the glacier...");
    if (change > 0) AddGrowthCells(glacier);
    bands = ElevationBands(map_, glacier.cells, settings_);
  }
  return change;
}

void GlacierGeometry::AddGrowthCells(Glacier& glacier) {
  diag_.Debug("growing the glacier...");
  std::vector<Cell>& cells = glacier.cells;
  const std::vector<Cell> joined = map_.FindGrowthCells(glacier.code, cells);
  cells.insert(cells.end(), joined.begin(), joined.end());
  // `std::unique` drops only neighbouring duplicates, so the cells have to be sorted first. A cell
  // listed twice could enter its band twice and be changed twice in a turn.
  std::ranges::sort(cells, {}, &Cell::index);
  cells.erase(std::unique(cells.begin(), cells.end()), cells.end());
}

}  // namespace brumo
