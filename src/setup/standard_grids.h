// The grids that the control file names in [zone_grid], [elevation_model] and [standard_grids].
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/frame/module.h"
#include "setup/periodic_grid.h"

namespace brumo {

inline constexpr std::string_view kZoneGrid = "[zone_grid]";
inline constexpr std::string_view kElevationModel = "[elevation_model]";

struct StandardGridSettings {
  std::string file_name;
  std::string identifier;
  FillMode fill = FillMode::kNone;
  bool read = true;
  double default_value = 0;  // of a grid that is not read, and of holes that are filled by value
  int write_code = 0;
  std::string output_name;
  std::optional<StatisticsOutput> statistics;
  std::optional<Periodicity> periodicity;
};

struct InputGridSettings {
  std::string zone_grid_name;
  /// In the order of the grid table: the elevation model first.
  std::vector<StandardGridSettings> grids;
};

/// Reads the three sections, but no grid file.
InputGridSettings ReadStandardGrids(const modelobject& module);

/// Reads or makes the grid and registers it, with its identifier for a file name.
GridTableEntry& LoadStandardGrid(modelobject& module, const StandardGridSettings& settings);

}  // namespace brumo
