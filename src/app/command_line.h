// The arguments of brumorun.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "core/base/diagnostics.h"

namespace brumo {

struct CommandLine {
  bool empty = true;             // not even an option
  std::string diagnostics_file;  // empty: the default name
  Level threshold = Level::kDebug;
  std::vector<std::string> control_files;
};

/// `arguments` are those after the program's name.
CommandLine ParseCommandLine(std::span<const std::string> arguments);

}  // namespace brumo
