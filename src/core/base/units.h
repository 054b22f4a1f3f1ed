// Conversions between units.
#pragma once

namespace brumo {

inline constexpr double kSecondsPerMinute = 60;
inline constexpr double kSecondsPerHour = 3600;
inline constexpr double kMinutesPerHour = 60;
inline constexpr double kMinutesPerDay = 1440;
// An int, unlike the other factors here, so dividing an integer by it drops the remainder: 30 /
// kHoursPerDay is 1.
inline constexpr int kHoursPerDay = 24;

inline constexpr double kMillimetresPerMetre = 1000;
inline constexpr double kSquareMetresPerKm2 = 1e6;

}  // namespace brumo
