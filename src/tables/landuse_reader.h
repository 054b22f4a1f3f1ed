// The two forms of an entry of the land-use table.
#pragma once

#include "tables/landuse_entry.h"
#include "tables/table.h"

namespace brumo {

/// Both read the section's next entry. Messages call it `index` until its code is known.
LanduseEntry ReadLanduseLine(TableSection& section, int index);
LanduseEntry ReadLanduseBlock(TableSection& section, int index, LanduseMethod method);

}  // namespace brumo
