// The preprocessor of the control file: symbols, comments and "//". See docs/control-file.md.
#pragma once

#include <string>

#include "core/control_file.h"
#include "core/diagnostics.h"

namespace brumo {

/// Compiles the control file at `path` and leaves a copy of the result beside it.
ControlFile CompileControlFile(DiagStream& diag, const std::string& path);

}  // namespace brumo
