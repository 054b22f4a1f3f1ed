/*
 * Checks that the glacier grids name at least one glacier, and later moves a glacier's outline by
 * editing those grids in place. The code tells whose cell it is, the share how much of it is ice.
 * Retreat clears both, while growth gives a neighbour the glacier's code and a share of 0, so that
 * its ice has to be set afterwards. Firn steers both directions: cells without it are the first to
 * be offered for change, and growth looks first for neighbours of bare ice.
 */
#include "vertical/glacier/glacier_map.h"

#include <array>

namespace brumo {
namespace {

constexpr std::string_view kCodesGrid = "GlacierCodes";
// Firn below this still counts as bare ice when a source of growth is sought.
// `CollectChangeableCells` compares with 0 instead.
constexpr double kTraceOfFirn = 0.0001;  // mm

/// North, east, south and west; some may lie outside the raster.
std::array<Position, 4> Around(Position at) {
  return {{{at.row - 1, at.col}, {at.row, at.col + 1}, {at.row + 1, at.col}, {at.row, at.col - 1}}};
}

}  // namespace

void CheckGlacierCodes(const modelobject& module, const ZoneTable& subbasins) {
  constexpr std::string_view kBanner = "\n-----------Fatal Error:----------\n";
  const Grid& shares = module.GetGrid("GlacierizedCells");
  const Grid& codes = module.GetGrid(kCodesGrid);
  bool has_ice = false;
  bool has_code = false;
  for (const Cell cell : module.domain().cells()) {
    has_ice = has_ice || shares[cell] > 0;
    // A code counts only inside a subbasin, so glaciers that lie wholly outside do not satisfy the
    // check.
    has_code = has_code || (codes[cell] > 0 && subbasins.ZoneOf(cell) != 0);
    if (shares[cell] <= 0 || codes[cell] != module.nodata()) continue;
    const Position at = module.domain().PositionOf(cell);
    module.diag().Fatal(ErrorCode::kGlacierSettings, kBanner,
                        "There is a cell in the GlacierizedCells-grid having no valid value in \n",
                        kCodesGrid, " (must be an integer ID for each separate glacier) at row ",
                        at.row, " and col ", at.col);
  }
  if (!has_ice) {
    module.diag().Fatal(
        ErrorCode::kGlacierSettings, kBanner,
        "There are no glacierized cells in GlacierizedCells-grid (all nodata or equal to 0)!");
  }
  if (!has_code) {
    module.diag().Fatal(ErrorCode::kGlacierSettings, "\n----------- Fatal Error: ----------\nThe ",
                        kCodesGrid, " grid (", module.grids().Find(kCodesGrid)->file_name,
                        ")contains nodata values only. \n"
                        "Dynamic glacier modelleing will not be possible without \n"
                        "distinct glacier codes for each glacier");
  }
}

GlacierMap::GlacierMap(const modelobject& module, const GlacierCells& cells, FirnStack& firn)
    : cells_(cells),
      shares_(module.GetGrid("GlacierizedCells")),
      codes_(module.GetGrid(kCodesGrid)),
      elevation_(module.GetGrid(GridTable::kElevationIndex)),
      firn_(firn) {}

// The share becomes 0 and not nodata, so that the cell can be taken again by the first growth
// rules, which accept only a share of exactly 0.
void GlacierMap::Remove(Cell cell) {
  shares_[cell] = 0;
  codes_[cell] = kMissingValue;
}

// Neighbours beyond the raster do not count, so a glacier that touches the raster's border has no
// edge there.
bool GlacierMap::IsEdge(Cell cell) const {
  const Domain& domain = cells_.domain();
  return std::ranges::any_of(Around(domain.PositionOf(cell)), [&](Position at) {
    const bool in_raster =
        at.row >= 1 && at.row <= domain.nrows() && at.col >= 1 && at.col <= domain.ncols();
    return in_raster && codes_.At(at) != codes_[cell];
  });
}

std::vector<Cell> GlacierMap::CollectChangeableCells(std::span<const Cell> glacier) const {
  std::vector<Cell> all;
  std::vector<Cell> without_firn;
  for (const Cell cell : glacier) {
    // A share of 0.4 qualifies anywhere in the glacier; 1 or 1.3 qualifies only on the edge.
    const bool in_part = shares_[cell] >= 0 && shares_[cell] < 1;
    if (codes_[cell] <= 0 || !(in_part || IsEdge(cell))) continue;
    all.push_back(cell);
    if (firn_.Total(cell) <= 0) without_firn.push_back(cell);
  }
  return without_firn.empty() ? all : without_firn;
}

std::vector<Cell> GlacierMap::FindGrowthCells(int code, std::span<const Cell> glacier) {
  // The rules go from strict to loose, and the first that finds a cell ends the search. `Grow`
  // changes the grids at once, so trying another rule after a success would add further cells in
  // the same call.
  for (const bool takes_nodata : {false, true}) {
    for (const bool beside_bare_ice : {true, false}) {
      std::vector<Cell> joined = Grow(code, glacier, {beside_bare_ice, takes_nodata});
      if (!joined.empty()) return joined;
    }
  }
  return {};
}

std::vector<Cell> GlacierMap::Grow(int code, std::span<const Cell> glacier, GrowthRule rule) {
  const Domain& domain = cells_.domain();
  std::vector<Cell> joined;
  for (const Cell member : glacier) {
    for (const Position at : Around(domain.PositionOf(member))) {
      const std::optional<Cell> cell = domain.CellAt(at);
      if (!cell) continue;
      // The source need not be `member`; another full cell of the glacier beside `*cell` will do.
      const std::optional<Cell> source = SourceOfGrowth(*cell, code, rule);
      if (!source) continue;
      shares_[*cell] = 0;
      codes_[*cell] = code;
      // A source taken as bare may hold a trace of firn; 0 is passed on instead of that trace.
      firn_.Spread(*cell, rule.beside_bare_ice ? 0 : firn_.Total(*source));
      joined.push_back(*cell);
    }
  }
  return joined;
}

std::optional<Cell> GlacierMap::SourceOfGrowth(Cell cell, int code, GrowthRule rule) const {
  const bool is_free = rule.takes_nodata ? shares_[cell] <= 0 : shares_[cell] == 0;
  if (!is_free || (rule.beside_bare_ice && codes_[cell] >= 0)) return std::nullopt;
  const ZoneTable& subbasins = cells_.subbasins();
  for (const Position at : Around(cells_.domain().PositionOf(cell))) {
    const std::optional<Cell> source = cells_.domain().CellAt(at);
    // Growth stays within a subbasin: a full cell across the divide is no source.
    if (!source || subbasins.ZoneOf(*source) != subbasins.ZoneOf(cell)) continue;
    if (shares_[*source] != 1 || Code(*source) != code) continue;
    if (!rule.beside_bare_ice || firn_.Total(*source) < kTraceOfFirn) return source;
  }
  return std::nullopt;
}

}  // namespace brumo
