/*
 * Sorts the arguments by their prefix into a level, a file name and control files. Whatever has
 * neither prefix counts as a control file, and of a repeated option the last one wins.
 */
#include "app/command_line.h"

#include <string_view>

namespace brumo {
namespace {

constexpr std::string_view kLevelOption = "-diaglevel:";
constexpr std::string_view kFileOption = "-diagfile:";

Level LevelOf(std::string word) {
  for (char& c : word) {
    // Changes ASCII letters only, whatever the locale: 'w' (119) becomes 'W' (87).
    if (c >= 'a' && c <= 'z') c += 'A' - 'a';
  }
  if (word == "FATAL") return Level::kFatal;
  if (word == "ERROR") return Level::kError;
  if (word == "WARNING") return Level::kWarning;
  if (word == "INFO") return Level::kInfo;
  // Unknown and empty words select the default level.
  return Level::kDebug;
}

}  // namespace

CommandLine ParseCommandLine(std::span<const std::string> arguments) {
  CommandLine command_line = {.empty = arguments.empty()};
  for (const std::string& argument : arguments) {
    if (argument.starts_with(kLevelOption)) {
      command_line.threshold = LevelOf(argument.substr(kLevelOption.size()));
    } else if (argument.starts_with(kFileOption)) {
      command_line.diagnostics_file = argument.substr(kFileOption.size());
    } else {
      command_line.control_files.push_back(argument);
    }
  }
  return command_line;
}

}  // namespace brumo
