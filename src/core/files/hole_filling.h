// Filling the catchment cells for which an input grid has no value.
#pragma once

#include <string_view>

#include "core/base/diagnostics.h"
#include "core/base/matrix.h"
#include "core/cells/domain.h"
#include "core/files/output_file.h"

namespace brumo {

enum class FillMode { kNone, kNeighbour, kValue };

/// The mode for a fill code of the control file.
constexpr FillMode FillModeOf(int fill_code) {
  return fill_code == 1   ? FillMode::kNeighbour
         : fill_code == 2 ? FillMode::kValue
                          : FillMode::kNone;
}

/// The log in the working directory that lists the filled cells.
OutputTarget ModelLogFile();

/// Fills the catchment cells of `values` that hold nodata. If there were any, the cells outside
/// the catchment become nodata. `path` names the grid in messages.
void FillHoles(DiagStream& diag, const Domain& domain, Matrix& values, FillMode mode,
               double fill_value, const std::string& path);

}  // namespace brumo
