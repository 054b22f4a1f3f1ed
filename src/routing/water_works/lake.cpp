/*
 * Ties the single volume of a lake to the ponding depths of its grid cells, with the level-volume
 * table converting between them. Construction finds and checks the cells, builds the table from
 * their beds and writes it to disk. A cell is wet while its ponding is above 0, so the fluxes, the
 * wet area and the volumes reflect the latest change to that grid, and spreading a volume can
 * change which cells the next call counts.
 */
#include "routing/water_works/lake.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/files/output_file.h"
#include "routing/channels/units.h"

namespace brumo {
namespace {

constexpr double kTopLevelTolerance = 0.01;  // m
constexpr double kFloodHeight = 0.5;         // m
constexpr double kLeastPercolation = 1e-10;  // m/s

Grid& PondingGrid(const modelobject& module) {
  Grid* grid = module.FindGrid("ponding_storage");
  return grid ? *grid : module.GetGrid("ponding_storage_top");
}

const Grid& WaterInputGrid(const modelobject& module) {
  return module.GetGrid(
      module.GetGridIndexOf3("throughfall0", "snowcover_outflow", "precipitation"));
}

// Element 0 of the stack is passed over. An entry with no further element gives null, and `Fluxes`
// then leaves the groundwater term at 0.
const Grid* FirstLayer(const GridTableEntry* entry) {
  return entry && entry->stack.size() > 1 ? &entry->stack[1] : nullptr;
}

double ValueOr0(const Grid& grid, Cell cell) {
  return grid[cell] == grid.domain().nodata() ? 0 : grid[cell];
}

}  // namespace

LakeGrids::LakeGrids(const modelobject& module)
    : codes(module.GetGrid("lake_codes")),
      ponding(PondingGrid(module)),
      max_ponding(module.GetGrid("max_ponding_storage")),
      bed(module.GetGrid("[elevation_model]")),
      evaporation(module.GetGrid("real_transpiration1")),
      water_input(WaterInputGrid(module)),
      percolation(FirstLayer(module.grids().Find("q_down"))),
      baseflow(module.FindGrid("baseflow")) {}

void InitLakeGrids(const modelobject& module) {
  const Grid& codes = module.GetGrid("lake_codes");
  module.GetGrid("ponding_storage");
  module.GetGrid("real_transpiration1");
  WaterInputGrid(module);
  module.diag().Debug(
      "lakeCellsPerMPIRank[0] ",
      std::ranges::count_if(codes.cells(), [&](double code) { return code > module.nodata(); }));
}

// The members are initialised in the order of their declaration, and that order matters: the cell
// search reads the grids, and the table needs the cell area and the cells.
Lake::Lake(const modelobject& module, const ZoneTable& subbasins, int code, int outlet_code)
    : code_(code),
      grids_(module),
      cell_area_(Square(module.domain().cellsize())),
      cells_(FindCells(module.diag(), subbasins, outlet_code)),
      table_(BuildLevelVolumeTable(module.diag())) {
  WriteTable(module.diag());
}

std::vector<Cell> Lake::FindCells(DiagStream& diag, const ZoneTable& subbasins,
                                  int outlet_code) const {
  const Domain& domain = subbasins.domain();
  std::vector<Cell> cells;
  for (const Cell cell : domain.cells()) {
    // Cells with the lake's code outside the subbasins are skipped, not refused, so the zone used
    // as an index below is never 0.
    if (grids_.codes[cell] != code_ || subbasins.ZoneOf(cell) == 0) continue;
    cells.push_back(cell);
    if (std::abs(TopLevel(cell) - TopLevel(cells.front())) > kTopLevelTolerance) {
      const Position at = domain.PositionOf(cell);
      diag.Fatal(ErrorCode::kLakeTopLevel,
                 "\n============== ERROR ====================\nError in initialization for lake ",
                 code_,
                 ".All Cells for a lake must have the same Altitude value for DEM + MAXPOND\n",
                 "Value at row ", at.row, ", col ", at.col, " is ", TopLevel(cell),
                 "\nbut first value of dhm for this lake was ", TopLevel(cells.front()),
                 "\n\n\n=======================================\n");
    }
    if (subbasins[subbasins.ZoneOf(cell)].code != outlet_code) {
      diag.Fatal(ErrorCode::kLakeCells, " error in routing description or LAKE grid:\n Lake ",
                 code_, " must be located completely within subbasin ", outlet_code, ".");
    }
  }
  if (cells.empty()) {
    diag.Fatal(ErrorCode::kLakeCells, "lake ", code_, " of subbasin ", outlet_code,
               " has no cell in the grid lake_codes; with lakes on, every SP item needs some");
  }
  return cells;
}

LevelVolumeTable Lake::BuildLevelVolumeTable(DiagStream& diag) const {
  std::vector<double> beds;
  double top = TopLevel(cells_.front());
  for (const Cell cell : cells_) {
    beds.push_back(grids_.bed[cell]);
    // Top levels may differ by the tolerance, so the highest one counts.
    top = std::max(top, TopLevel(cell));
  }
  const double depth = top - std::ranges::min(beds);
  // The table needs its lowest bed below the top. The upper bound also limits its size: 2000 m of
  // depth makes about 40,600 entries.
  if (depth > 0 && depth <= kGreatestDepth) return {std::move(beds), top, cell_area_};
  diag.Fatal(ErrorCode::kLakeCells, "lake ", code_, " is ", depth,
             " m deep by the grid max_ponding_storage; expected more than 0 and at most ",
             kGreatestDepth);
}

void Lake::WriteTable(DiagStream& diag) const {
  std::string text =
      Concat("waterlevel-volume-table lake ", code_, "\nLevel[m a.s.l.]\tVolume[m^3]\n");
  for (const auto& [level, volume] : table_.entries()) text += Concat(level, "\t", volume, "\n");
  const std::string path = Printf("W_V_Table_%02d.dat", code_);
  const FileFailure on_open = {
      ErrorCode::kLakeTableFile,
      Concat("error opening ", path, " for writing the waterlevel-volume-relation to disk.")};
  WriteFile(diag, {.path = path, .on_open = on_open}, OutputFile::Mode::kCreate, text);
}

double Lake::TopLevel(Cell cell) const {
  return grids_.bed[cell] + grids_.max_ponding[cell] / kMillimetresPerMetre;
}

double Lake::flood_volume() const {
  // This level lies above the table, whose top segment is extended. If 100 cells of 10,000 m² are
  // all under water one entry below the top, this adds 500,000 m³ to the volume at the top.
  return table_.VolumeFromLevel(table_.entries().front().level + kFloodHeight);
}

LakeFluxes Lake::Fluxes(double seconds) const {
  LakeFluxes fluxes;
  for (const Cell cell : cells_) {
    if (!IsWet(cell)) continue;
    fluxes.evaporation += ValueOr0(grids_.evaporation, cell) * cell_area_ / kMillimetresPerMetre;
    fluxes.precipitation += ValueOr0(grids_.water_input, cell) * cell_area_ / kMillimetresPerMetre;
    if (!grids_.percolation || !grids_.baseflow) continue;
    const double percolation = ValueOr0(*grids_.percolation, cell);
    // Only one of the two counts in a cell: percolation if its size exceeds the threshold,
    // otherwise baseflow with its sign turned. The reservoir's balance books a positive sum as a
    // gain. A rate of 1e-8 m/s over 10,000 m² and 3600 s makes 0.36 m³.
    const double exchange =
        std::abs(percolation) > kLeastPercolation ? percolation : -ValueOr0(*grids_.baseflow, cell);
    fluxes.groundwater += exchange * cell_area_ * seconds;
  }
  return fluxes;
}

double Lake::WetArea() const {
  const auto wet = std::ranges::count_if(cells_, [&](Cell cell) { return IsWet(cell); });
  return cell_area_ * static_cast<double>(wet);
}

double Lake::LakeVolumeFromPonding() const {
  double volume = 0;
  for (const Cell cell : cells_) {
    if (IsWet(cell)) volume += grids_.ponding[cell] / kMillimetresPerMetre * cell_area_;
  }
  return volume;
}

// Relies on the wet cells sharing one level, since only the first is read: 1500 mm on a bed at 410
// m means a level of 411.5 m. Without a wet cell the lake is empty.
double Lake::InitVolumeFromPonding() const {
  const auto wet = std::ranges::find_if(cells_, [&](Cell cell) { return IsWet(cell); });
  if (wet == cells_.end()) return 0;
  return table_.VolumeFromLevel(grids_.ponding[*wet] / kMillimetresPerMetre + grids_.bed[*wet]);
}

void Lake::SetPondingFromVolume(double volume) {
  const double level = table_.LevelFromVolume(volume);
  for (const Cell cell : cells_) {
    // Cells with their bed above the level become dry. For a volume of 0 the level is the lowest
    // bed, so no cell stays wet.
    grids_.ponding[cell] = std::max(0.0, level - grids_.bed[cell]) * kMillimetresPerMetre;
  }
}

}  // namespace brumo
