// All that the modules of one run share.
#pragma once

#include <optional>

#include "core/base/diagnostics.h"
#include "core/base/run_settings.h"
#include "core/cells/domain.h"
#include "core/cells/zone_table.h"
#include "core/files/control_file.h"
#include "core/files/storage_content_file.h"
#include "core/files/warm_state.h"
#include "core/frame/grid_table.h"
#include "core/frame/region_table.h"
#include "core/frame/zonal_statistics.h"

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
