/*
 * Puts together the version text and the build line of the log.
 */
#include "core/base/build_info.h"

namespace brumo {
namespace {

constexpr std::string_view kLastChange = "2026-12-26";
// The preprocessor fills this in when this source is compiled, so every unit named to
// WriteBuildLine gets the same time.
constexpr std::string_view kBuildTime = __DATE__ ", " __TIME__;

}  // namespace

std::string VersionText() {
  return Concat("Topmodel " BRUMO_VERSION " of ", kLastChange, ", built ", kBuildTime);
}

void WriteBuildLine(DiagStream& diag, std::string_view unit) {
  diag.Debug("file ", unit, ", compiled at ", kBuildTime);
}

}  // namespace brumo
