/*
 * Derives soil parameter grids by looking up the table entry of each cell's soil type and
 * computing one value from it. Each grid is made only if none of its name is registered, so a
 * supplied grid takes precedence, and is written as soon as it is registered.
 */
#include "setup/soil_grids.h"

#include <string_view>
#include <utility>

#include "setup/derived_grid.h"

namespace brumo {
namespace {

constexpr double kMillimetresPerPercentOfMetre = 10;
constexpr double kSharePerPercent = 0.01;

}  // namespace

void MakeSoilParameterGrids(modelobject& module, const GridTableEntry& soil_types,
                            const SoilTable& table) {
  const auto derive = [&](std::string_view identifier, std::string_view tag,
                          std::string_view if_full, const auto& value_at) {
    if (module.FindGrid(identifier)) return;
    // Room in the table is checked before the grid is computed; if_full is the message for a full
    // one.
    module.RequireFreeGridEntry(if_full);
    Grid grid = ZeroGridWithGaps(module.domain());
    for (const Cell cell : module.domain().cells()) {
      grid[cell] = value_at(table.OfCell(soil_types.grid[cell]), cell);
    }
    WriteDerivedGrid(module,
                     RegisterDerivedGrid(module, identifier, soil_types, tag, std::move(grid)));
  };

  if (const Grid* root_depth = module.FindGrid("root_depth1")) {
    derive("available_soil_moisture", "$fk",
           Concat("no free grid found in memory (at position ", GridTable::kIndexLimit),
           [&](const SoilTypeEntry& soil, Cell cell) {
             // One percent of a metre is 10 mm, so a root depth of 1.5 with an FCap of 20 gives
             // 300 mm.
             return (*root_depth)[cell] * soil.FCap * kMillimetresPerPercentOfMetre;
           });
  }
  const std::string if_full =
      Concat("no free grid found in memeory (at position ", GridTable::kIndexLimit, ")");
  derive("hydraulic_conductivity", "$k", if_full,
         [](const SoilTypeEntry& soil, Cell) { return soil.ksat_topmodel; });
  derive("fillable_porosity", "$na", if_full,
         [](const SoilTypeEntry& soil, Cell) { return soil.mSB * kSharePerPercent; });
}

}  // namespace brumo
