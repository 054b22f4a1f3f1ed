// The section [landuse_table].
#pragma once

#include "core/frame/module.h"
#include "tables/landuse_entry.h"
#include "tables/table.h"

namespace brumo {

using LanduseTable = Table<LanduseEntry>;

LanduseTable ReadLanduseTable(const modelobject& module);

/// The Julian days on which the vegetation-period sums of all grids are cleared and written.
struct BalanceDays {
  int reset = 1;
  int write = 365;
};

/// Each is set by the first entry that has such a day.
BalanceDays BalanceDaysOf(const LanduseTable& table);

}  // namespace brumo
