/*
 * Keeps the firn of the glacier cells as a stack of layers that is registered with the module. The
 * layers start from a file or from the elevation; `Draw`, `Bury` and `Spread` then change one cell
 * at a time and end by renewing its sum, which is held both in layer 0 and in the entry's grid. If
 * the statistics are on, `Collect` adds up the blocks and `Record` passes the total on.
 */
#include "vertical/glacier/firn_stack.h"

#include <utility>

namespace brumo {
namespace {

Stack FirnByElevation(const modelobject& module, const GlacierCells& cells,
                      const FirnSettings& settings) {
  const Grid& elevation = module.GetGrid(GridTable::kElevationIndex);
  // A double, so that adding 1 cannot overflow for a very large `firn_levels`.
  const double layers = static_cast<double>(settings.firn_levels) + 1;  // their sum is layer 0
  const auto cell_count = static_cast<double>(module.domain().cell_count());
  const double layer_bytes = sizeof(Grid) + cell_count * sizeof(double);
  Stack stack;
  AllocateOrFail(
      layers, layer_bytes,
      [&] {
        stack.assign(static_cast<std::size_t>(layers), Grid(module.domain(), module.nodata()));
      },
      [&] {
        module.diag().Fatal(ErrorCode::kOutOfMemory, "memory allocation error in ", module.name(),
                            ": firn_levels ", settings.firn_levels, " and the sum give ",
                            static_cast<long long>(settings.firn_levels) + 1, " layers of ",
                            module.domain().cell_count(), " cells, and there is no memory for ",
                            layers * layer_bytes, " bytes of them");
      });
  for (const Cell cell : module.domain().cells()) {
    if (!cells.IsGlacierInSubbasin(cell)) continue;
    const double per_layer =
        std::max(0.0, (elevation[cell] - settings.firn_base) * settings.deltafirnper100m);
    // This fills layer 0 as well, so the sum has to be set after it: 100 mm per layer and five
    // levels give 500 mm.
    for (Grid& layer : stack) layer[cell] = per_layer;
    stack[0][cell] = per_layer * settings.firn_levels;
  }
  return stack;
}

Stack ReadFirn(const modelobject& module, const std::string& file_name) {
  Stack stack = module.ReadStack(file_name);
  // `Bury` writes layer 1 and `Spread` divides by the number of layers, so there must be one
  // beside the sum.
  if (stack.size() < 2) {
    module.diag().Fatal(ErrorCode::kGlacierSettings, "the firn stack ", file_name,
                        " has no layer beside the sum; expected at least one");
  }
  return stack;
}

GridTableEntry& RegisterFirn(modelobject& module, const GridOutput& file, Stack stack) {
  // Copied before the stack is moved from.
  Grid total = stack[0];
  return module.RegisterGrid({"firn_WE_stack", file.file_name, file.write_code}, std::move(total),
                             std::move(stack));
}

}  // namespace

FirnStack::FirnStack(modelobject& module, const GlacierCells& cells, const FirnSettings& settings,
                     bool read, zonalstatistic& statistics)
    : module_(module),
      cells_(cells),
      entry_(RegisterFirn(module, settings.stack,
                          read ? ReadFirn(module, settings.stack.file_name)
                               : FirnByElevation(module, cells, settings))),
      statistics_(statistics) {
  if (statistics_.IsOn()) sum_.emplace(cells.subbasins());
}

// Layers of 30 and 50 mm keep 0 and 20 mm after a melt of 60 mm, and 0 is returned. A melt of 100
// mm empties both and returns 20 mm.
double FirnStack::Draw(Cell cell, double melt) {
  for (int layer = 1; layer <= levels(); ++layer) {
    const double taken = std::min(melt, Layer(cell, layer));
    entry_.stack[layer][cell] = Layer(cell, layer) - taken;
    melt -= taken;
  }
  SumLayers(cell);
  return melt;
}

void FirnStack::Bury(Cell cell, double snow) {
  // Runs from the oldest layer to the youngest, so that each is copied before it is overwritten;
  // the other way round, layer 1 would fill them all. Layers of 10, 20 and 30 mm and 5 mm of snow
  // become 5, 10 and 20 mm, and the sum falls from 60 to 35 mm.
  for (int layer = levels(); layer > 1; --layer) entry_.stack[layer][cell] = Layer(cell, layer - 1);
  entry_.stack[1][cell] = snow;
  SumLayers(cell);
}

void FirnStack::Spread(Cell cell, double total) {
  for (int layer = 1; layer <= levels(); ++layer) entry_.stack[layer][cell] = total / levels();
  // Stores the given total itself, so that rounding in the division cannot alter it.
  SetTotal(cell, total);
}

void FirnStack::SumLayers(Cell cell) {
  double total = 0;
  for (int layer = 1; layer <= levels(); ++layer) total += Layer(cell, layer);
  SetTotal(cell, total);
}

void FirnStack::Collect(CellRange block) {
  if (!sum_) return;
  sum_->AddAreaWeighted(block, [&](Cell cell) { return cells_.Share(cell) * Total(cell); });
}

void FirnStack::Record() {
  if (sum_) statistics_.RecordAreaWeightedSums(module_.date(), sum_->Total());
}

}  // namespace brumo
