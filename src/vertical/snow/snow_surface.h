// When snow covers the ground, and how it darkens with age.
#pragma once

#include <cmath>

namespace brumo {

/// Whether a pack of `storage` mm hides the ground.
constexpr bool IsSnowCover(double storage) {
  constexpr double kPatchySnow = 5;  // mm
  return storage > kPatchySnow;
}

/// Whether a step's `precipitation`, in mm, renews the surface if some of it is snow.
constexpr bool RenewsSurface(double precipitation) {
  constexpr double kDusting = 1;  // mm
  return precipitation > kDusting;
}

struct SnowAlbedo {
  double ALBsnow_min = 0;  // of old snow
  double ALBsnow_max = 0;  // of fresh snow

  /// `age` in days since the last snowfall, `temperature` in °C.
  double At(double age, double temperature) const {
    constexpr double kDecayInThaw = -0.05;   // per day
    constexpr double kDecayInFrost = -0.12;  // per day
    const double decay = temperature > 0 ? kDecayInThaw : kDecayInFrost;
    return ALBsnow_min + (ALBsnow_max - ALBsnow_min) * std::exp(decay * age);
  }
};

}  // namespace brumo
