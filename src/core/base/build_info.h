// Which program this is, for the banner and the log.
#pragma once

#include <string>
#include <string_view>

#include "core/base/diagnostics.h"

namespace brumo {

std::string VersionText();

/// Logs when `unit` was built. Modules do so under their established short names.
void WriteBuildLine(DiagStream& diag, std::string_view unit);

}  // namespace brumo
