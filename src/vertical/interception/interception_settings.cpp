/*
 * Turns the lines of the section into settings, read strictly from top to bottom.
 */
#include "vertical/interception/interception_settings.h"

namespace brumo {
namespace {

// Any other number, 0 and negative ones included, means no evaporation and is not refused.
InterceptionMethod MethodOf(int number) {
  if (number == 1) return InterceptionMethod::kPotentialTranspiration;
  if (number == 2) return InterceptionMethod::kWetCanopyEvaporation;
  return InterceptionMethod::kNoEvaporation;
}

}  // namespace

InterceptionSettings ReadInterceptionSettings(SectionReader& section) {
  // A braced list is evaluated from the left, so the order of these fields is the order in which
  // the lines are read. Designated initializers must also follow the declaration, so the struct
  // cannot be reordered on its own.
  return {
      .method = MethodOf(section.ReadValue<int>(" method for ")),
      .throughfall = ReadResultSettings(section, "Name des Abflussgrids fuer ",
                                        "Writegrid Abfluss fuer ", "Name des Qstatfiles fuer "),
      .evaporation = ReadResultSettings(section, "Name des EIgrids fuer ", "Writegrid EI fuer ",
                                        "Name des EIstatfiles fuer "),
      .storage = ReadResultSettings(section, "Name des SIgrids fuer ", "Writegrid SI fuer ",
                                    "Name des SIstatfiles fuer "),
      .SIdicke = section.ReadValue<double>("SIdicke fuer "),
      .reads_storage = section.ReadValue<int>("Einleseparameter fuer Speichergrids fuer ") == 1};
}

}  // namespace brumo
