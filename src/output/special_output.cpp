/*
 * Builds the output files from their section, then passes each time step and each flush on to all
 * of them.
 */
#include "output/special_output.h"

#include "core/base/build_info.h"

namespace brumo {

SpecialOutputClass::SpecialOutputClass(RunContext& context)
    : teilmodellklasse(context, "special_output", MissingSection::kSwitchesOff, Interval::kUnused) {
  if (!IsOn()) return;
  WriteBuildLine(diag(), "teilmod");
  const int count = ReadFileCount(section());
  // The signed size lets a count of zero or less build no files.
  while (std::ssize(files_) < count) {
    files_.emplace_back(*this, ReadFileBlock(section(), domain().geometry()));
  }
}

void SpecialOutputClass::RunTimeStep(const Date& date) {
  for (SpecialOutputFile& file : files_) file.AddRow(date);
}

void SpecialOutputClass::FlushStatistics() {
  for (SpecialOutputFile& file : files_) file.Flush();
}

}  // namespace brumo
