// One run of the program under limits, and the verdict on how it ended.
#pragma once

#include <filesystem>
#include <string>

#include "damage/models.h"

namespace brumo {

struct Verdict {
  int exit_code = 0;
  std::string finding;  // empty if the run ended as it should
};

/// Writes `inputs` to the new `directory` and runs `program` there. The console is left in
/// "console.log".
Verdict RunTrial(const std::string& program, const Files& inputs,
                 const std::filesystem::path& directory);

}  // namespace brumo
