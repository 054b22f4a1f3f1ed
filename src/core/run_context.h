// All that the modules of one run share.
#pragma once

#include <optional>

#include "core/control_file.h"
#include "core/diagnostics.h"
#include "core/domain.h"
#include "core/grid_table.h"
#include "core/region_table.h"
#include "core/run_settings.h"
#include "core/storage_content_file.h"
#include "core/warm_state.h"
#include "core/zonal_statistics.h"
#include "core/zone_table.h"

namespace brumo {

/// The application owns it and the set-up module fills it. Every later module finds it complete.
struct RunContext {
  explicit RunContext(DiagStream& stream) : diag(stream), warm_state(stream) {}

  DiagStream& diag;
  ControlFile control_file;
  RunSettings settings;
  std::optional<Domain> domain;
  std::optional<ZoneTable> zones;  // of the zone grid
  RegionTable regions;
  GridTable grids;
  StatisticsTable statistics;
  StorageContentFile storage_content;
  WarmState warm_state;  // the files of the last step and of the release
};

}  // namespace brumo
