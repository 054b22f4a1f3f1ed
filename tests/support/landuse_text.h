// Entries of the land-use table for tests.
#pragma once

#include <string>

#include "core/base/text.h"

namespace brumo {

/// A complete block for up to six fix points. The first statement of a key holds, so `keys`
/// overrides what follows it: days 100, 200 and 300, the same at every altitude.
inline std::string LanduseBlock(int code, const std::string& keys,
                                const std::string& method = "VariableDayCount") {
  return Concat(code, " plant { method = ", method, ";\n", keys, "\n",
                "RootDist = 1; TReduWet = 0.95; HReduDry = 3.5; JulDays = 100 200 300;\n"
                "Albedo = .2 .2 .2 .2 .2 .2; rsc = 70 70 70 70 70 70; LAI = 1 2 3 4 5 6;\n"
                "Z0 = 1 1 1 1 1 1; VCF = 1 1 1 1 1 1; RootDepth = 1 1 1 1 1 1;\n"
                "AltDep = 0 0 0 0 0 0; }\n");
}

}  // namespace brumo
