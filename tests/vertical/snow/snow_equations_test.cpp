/*
 * Checks the snow equations one by one against values worked out by hand, without grids or a model
 * run. MeltBy builds the melt parameters that the melt and refreezing tests share, for four steps
 * a day, so daily rates appear divided by 4.
 */
#include <gtest/gtest.h>

#include "vertical/snow/snow_melt.h"
#include "vertical/snow/snow_pack.h"
#include "vertical/snow/snow_surface.h"

namespace brumo {
namespace {

/// For steps of 6 hours.
SnowMelt MeltBy(SnowMethod method) {
  return {{.method = method, .T0 = -1, .CRFR = 0.5, .C0 = 3, .C1 = 1, .C2 = 0.5, .RMF = {2, 2}},
          {2001, 1, 1, 6},
          4};
}

TEST(RainSnowTransition, IsLinearBetweenItsEndsAndMayHaveNoWidth) {
  const RainSnowTransition wide = {.transzone = 2, .T0R = 1};
  EXPECT_EQ(wide.SnowShare(-1), 1);
  // The transition runs from 1 - 2 = -1 to 1 + 2 = 3 °C, so at 2 °C the share is (3 - 2) / 4.
  EXPECT_EQ(wide.SnowShare(2), 0.25);
  EXPECT_EQ(wide.SnowShare(3), 0);
  const RainSnowTransition sharp = {.transzone = 0, .T0R = 1};
  EXPECT_EQ(sharp.SnowShare(1), 1);
  EXPECT_EQ(sharp.SnowShare(1.001), 0);
}

TEST(SnowMelt, EveryMethodMatchesAHandCalculation) {
  struct Case {
    SnowMethod method;
    double rain;
    double melt;
  };
  // 4 °C are 5 K above T0, and the exchange factor is 1 + 0.5 · 6 = 4. Saturation is 8.4506 hPa.
  for (const Case& c : std::initializer_list<Case>{
           {SnowMethod::kTemperature, 10, 3 * 5 / 4.0},
           {SnowMethod::kTemperatureAndWind, 10, 4 * 5 / 4.0},
           {SnowMethod::kCombination, 0.6, 2 * 1.2 * 5 / 4},
           {SnowMethod::kCombination, 10, (2.4 + 16 + 4 * 2.3406 / 0.662) / 4 + 0.24},
           {SnowMethod::kCombinationWithHumidity, 10, (2.4 + 16 + 4) / 4 + 0.24}}) {
    // The vapour pressure is 6.11 + 0.662 hPa, so the quotient in the last case is 1. The case
    // without humidity uses saturation instead, 8.4506 - 6.11 = 2.3406.
    const MeltWeather weather = {.temperature = 4,
                                 .precipitation = c.rain,
                                 .wind_speed = 6,
                                 .vapour_pressure = 6.772,
                                 .radiation_correction = 1.4};
    EXPECT_NEAR(MeltBy(c.method).PotentialMelt(weather), c.melt, 1e-3) << int(c.method);
  }
}

TEST(SnowMelt, OnlyTheCombinationMethodsRefreeze) {
  // Exactly at T0 there is no thaw.
  EXPECT_FALSE(MeltBy(SnowMethod::kCombination).Thaws(-1));
  EXPECT_DOUBLE_EQ(MeltBy(SnowMethod::kCombination).Refreezing(-9), 0.5 * 2 * 8 / 4);
  EXPECT_EQ(MeltBy(SnowMethod::kTemperatureAndWind).Refreezing(-9), 0);
}

TEST(SnowPack, ANegativeMeltFreezesNoMoreThanTheLiquidWater) {
  // Only 1 mm of liquid is there, so 1 and not 5 mm freezes, and the total stays at 21.
  SnowPack pack = {.solid = 20, .liquid = 1};
  EXPECT_EQ(MeltAndDrain(pack, -5, 0.1).water, 0);
  EXPECT_EQ(pack.solid, 21);
  EXPECT_EQ(pack.liquid, 0);
}

TEST(SeasonalFactor, FollowsItsOwnDayNumber) {
  // Both numbers are the months before times the length of the current month, plus the day: 11 *
  // 31 + 31 = 372 and 1 * 28 + 1 = 29, with February at 28 days also in a leap year.
  EXPECT_EQ(SeasonalDayNumber({2001, 12, 31, 24}), 372);
  EXPECT_EQ(SeasonalDayNumber({2004, 2, 1, 24}), 29);
  const SeasonalFactor factor = {.minimum = 1, .maximum = 5};
  EXPECT_DOUBLE_EQ(factor.On({2001, 3, 18, 24}), 3);
  EXPECT_NEAR(factor.On({2001, 6, 21, 24}), 5, 1e-4);
}

TEST(SnowAlbedo, HalvesItsExcessInFourteenDaysOfThawOrSixOfFrost) {
  NeighbourAlbedo albedo({.ALBsnow_min = 0.4, .ALBsnow_max = 0.9});
  EXPECT_NEAR(albedo.At(13.863, true), 0.65, 1e-4);
  // The same time under thaw removes less: 0.4 + 0.5 * 0.749 = 0.7746.
  EXPECT_NEAR(albedo.At(5.776, true), 0.7746, 1e-4);
  EXPECT_NEAR(albedo.At(5.776, false), 0.65, 1e-4);
}

}  // namespace
}  // namespace brumo
