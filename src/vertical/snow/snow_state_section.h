// The section [snow_model] of the storage-content file: the storages of the glacier runoff.
#pragma once

#include <span>
#include <string>

#include "core/base/diagnostics.h"
#include "vertical/glacier/glacier_melt.h"

namespace brumo {

/// `storages` has one element per subbasin, from index 1.
std::string SnowSectionText(std::span<const GlacierFlows> storages);

/// Without the file or the section it warns, and leaves `storages` as they are.
void ReadSnowSection(DiagStream& diag, const std::string& path, std::span<GlacierFlows> storages);

}  // namespace brumo
