// The section [radiation_correction]; docs/radiation.md describes it.
#pragma once

#include "core/frame/result.h"

namespace brumo {

/// What is done besides the correction for slope and aspect.
enum class RadiationCorrectionMethod {
  kShading = 1,
  kShadingAndTemperature,
  kSlopeOnly,
  kTemperature,
};

struct RadiationSettings {
  bool casts_shadows() const {
    return method == RadiationCorrectionMethod::kShading ||
           method == RadiationCorrectionMethod::kShadingAndTemperature;
  }
  bool corrects_temperature() const {
    return method == RadiationCorrectionMethod::kTemperature ||
           method == RadiationCorrectionMethod::kShadingAndTemperature;
  }

  RadiationCorrectionMethod method = RadiationCorrectionMethod::kShadingAndTemperature;
  GridOutput temperature;
  double spread = 0;  // K, the weight of the temperature correction
  GridOutput factor;
  GridOutput shadow;
  int correction_interval = 1;  // steps from one computation to the next
  int splittings = 1;           // sub-intervals per step
};

RadiationSettings ReadRadiationSettings(SectionReader& section);

}  // namespace brumo
