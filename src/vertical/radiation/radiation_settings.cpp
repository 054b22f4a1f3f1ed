/*
 * Reads the settings of the radiation correction from their section and refuses a number of
 * splittings that is out of range.
 */
#include "vertical/radiation/radiation_settings.h"

namespace brumo {
namespace {

constexpr int kMostSplittings = 1440;

RadiationCorrectionMethod MethodOf(int number) {
  // The bounds must match the enumerators, or the cast would yield a value without a name. So 3
  // becomes `kSlopeOnly`, while 0 or 5 falls back to the default.
  if (number < 1 || number > 4) return RadiationCorrectionMethod::kShadingAndTemperature;
  return static_cast<RadiationCorrectionMethod>(number);
}

}  // namespace

RadiationSettings ReadRadiationSettings(SectionReader& section) {
  // Initialisers in braces are evaluated from first to last, so the values are read in the order
  // written here.
  RadiationSettings settings = {
      .method = MethodOf(section.ReadValue<int>("methode of correction for ")),
      .temperature = ReadGridOutput(section, "name of the TKORR-Grid for", "Writegrid TKORR for "),
      .spread = section.ReadValue<double>("spreizfaktor for Tkorr for "),
      .factor = ReadGridOutput(section, "name of the EXKORR-Grids for", "Writegrid EXKORR for "),
      .shadow = ReadGridOutput(section, "name of the SHAPE-Grid for", "Writegrid SHAPE for "),
      .correction_interval = section.ReadValue<int>("number if timesteps for "),
      .splittings = section.ReadValue<int>("number of splittings for ")};
  if (settings.splittings < 1 || settings.splittings > kMostSplittings) {
    section.Refuse(ErrorCode::kSplittings, "the number of splittings is ", settings.splittings,
                   "; expected 1 to ", kMostSplittings);
  }
  return settings;
}

}  // namespace brumo
