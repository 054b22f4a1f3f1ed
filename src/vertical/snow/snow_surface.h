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

  /// `age` in days since the last snowfall, `thaw` above 0 °C.
  double At(double age, bool thaw) const {
    constexpr double kDecayInThaw = -0.05;   // per day
    constexpr double kDecayInFrost = -0.12;  // per day
    const double decay = thaw ? kDecayInThaw : kDecayInFrost;
    return ALBsnow_min + (ALBsnow_max - ALBsnow_min) * std::exp(decay * age);
  }
};

/// `SnowAlbedo` along a row of cells, whose snow is mostly of one age: it keeps the last result.
class NeighbourAlbedo {
 public:
  explicit NeighbourAlbedo(const SnowAlbedo& snow) : snow_(snow), albedo_(snow.At(age_, thaw_)) {}

  double At(double age, bool thaw) {
    if (age != age_ || thaw != thaw_) albedo_ = snow_.At(age, thaw);
    age_ = age;
    thaw_ = thaw;
    return albedo_;
  }

 private:
  SnowAlbedo snow_;
  double age_ = 0;
  bool thaw_ = false;
  double albedo_;
};

}  // namespace brumo
