// The preprocessor of the control file: symbols, comments and "//". See docs/control-file.md.
#pragma once

#include <cstddef>
#include <string>

#include "core/base/diagnostics.h"
#include "core/files/control_file.h"

namespace brumo {

/// A few symbols that double each other, or one that stands for itself, would fill any memory,
/// and a thousand of one value would fill the disk with notes. No real control file comes near.
struct SymbolLimits {
  std::size_t most_held_megabytes = 1024;     // names, values and their bookkeeping
  std::size_t most_inserted_megabytes = 256;  // what the values add to the compiled file
  std::size_t most_equal_value_notes = 100;
};

/// Compiles the control file at `path` and leaves a copy of the result beside it.
ControlFile CompileControlFile(DiagStream& diag, const std::string& path,
                               const SymbolLimits& limits = {});

}  // namespace brumo
