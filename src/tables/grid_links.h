// Finding or making the grids that hold what the land-use table says.
#pragma once

#include <string>

#include "core/frame/module.h"

namespace brumo {

/// The grid that the control file gives under this name, or else a new one of zeros.
inline GridTableEntry& LinkOrCreate(modelobject& module, const std::string& identifier,
                                    int write_code = 0) {
  if (GridTableEntry* entry = module.grids().Find(identifier)) return *entry;
  return module.RegisterGrid(
      {.identifier = identifier, .file_name = identifier, .write_code = write_code},
      Grid(module.domain(), 0, 0));
}

/// As `LinkOrCreate`, with nodata outside the catchment.
inline GridTableEntry& LinkOrCreateMasked(modelobject& module, const std::string& identifier,
                                          int write_code = 0) {
  GridTableEntry& entry = LinkOrCreate(module, identifier, write_code);
  entry.grid.FillOutside(module.nodata());
  return entry;
}

}  // namespace brumo
