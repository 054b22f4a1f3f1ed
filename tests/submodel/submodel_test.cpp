/*
 * Checks sun position and day length against values worked out by hand, then the start and the
 * progress output of a sub-model. The solar functions take the day before the month and are called
 * directly, with times in hours and declinations in degrees. The sub-model tests build a run, give
 * it a control file and settings, and only then construct the module, because the constructor
 * already checks them.
 */
#include "submodel/submodel.h"

#include "support/test_run.h"

namespace brumo {
namespace {

using ::testing::EndsWith;

constexpr GeographicPosition kGreenwich50 = {.latitude = 50};

TEST(SolarGeometry, FollowsTheSeasons) {
  EXPECT_NEAR(SolarDeclination(1, 1), -22.98, 0.005);
  EXPECT_NEAR(SolarDeclination(21, 6), 23.4, 0.002);
  EXPECT_DOUBLE_EQ(EquationOfTime(1, 11), 16.4 / 60);
  // The expected value weights two table values by 13/28 and 15/28, which gives -13.06 minutes,
  // and the division by 60 turns it into hours.
  EXPECT_NEAR(EquationOfTime(16, 2), (13 * -13.6 + 15 * -12.6) / 28 / 60, 1e-15);

  // cos(half day) = -tan 50° · tan 23.4° = -0.5157, which is 121.05° or 8.070 h.
  const SunTimes midsummer = SunriseSunset(21, 6, kGreenwich50);
  // The equation of time shifts sunrise and sunset alike and drops out of the difference, which
  // leaves twice the half day of 8.070 h.
  EXPECT_NEAR(midsummer.sunset - midsummer.sunrise, 16.14, 0.005);
  // 7.5° west of the zone's meridian the sun is half an hour late.
  const SunTimes equator = SunriseSunset(1, 11, {.longitude = 7.5, .reference_meridian = 15});
  // Sunrise at 6 h solar time, plus 0.5 h for the longitude, minus 16.4 minutes for the equation
  // of time, is about 6.227 h.
  EXPECT_NEAR(equator.sunrise, 6.5 - 16.4 / 60, 1e-12);
  const SunTimes polar = SunriseSunset(21, 6, {.latitude = 80});
  EXPECT_EQ(polar.sunrise, 24);
  EXPECT_EQ(polar.sunset, 0);
}

TEST(SolarGeometry, TheSunMovesFromEastOverSouthToWest) {
  const auto sun_at = [](double solar_time) {
    // Subtracting the equation of time turns the wanted solar time into clock time, so that 12
    // means the sun is exactly in the south.
    return SolarAzimuthElevation(21, 6, kGreenwich50, solar_time - EquationOfTime(21, 6));
  };
  EXPECT_NEAR(sun_at(12).azimuth * kDegreesPerRadian, 180, 1e-4);
  EXPECT_NEAR(sun_at(12).elevation * kDegreesPerRadian, 90 - 50 + 23.4, 0.002);
  EXPECT_NEAR(sun_at(0).elevation * kDegreesPerRadian, 50 - 90 + 23.4, 0.002);
  // At six, tan(90° - azimuth) = cos 50° · tan 23.4°, which gives 15.54°.
  EXPECT_NEAR(sun_at(6).azimuth * kDegreesPerRadian, 74.46, 0.01);
  EXPECT_NEAR(sun_at(18).azimuth * kDegreesPerRadian, 360 - 74.46, 0.01);
  EXPECT_NEAR(IncidenceCosine(1, 0.5, 1, 0.5), 1, 1e-15);
}

TEST(SolarGeometry, DividesAStepIntoDayAndNight) {
  // A step is given by its end and reaches back by its length. With the sun up from 6.25 to 17.5,
  // the step from 6 to 7 is dark for its first quarter, and the one from 17 to 18 for its second
  // half.
  const struct {
    double end, minutes, night_share;
  } kCases[] = {{24, 1440, (6.25 + 6.5) / 24},
                {3, 60, 1},
                {7, 60, 0.25},
                {12, 60, 0},
                {18, 60, 0.5},
                {22, 60, 1}};
  for (const auto& [end, minutes, night_share] : kCases) {
    const DayNight step = DayNightFractions({.sunrise = 6.25, .sunset = 17.5}, end, minutes);
    EXPECT_DOUBLE_EQ(step.night_share, night_share) << end;
    EXPECT_DOUBLE_EQ(step.day_share, 1 - night_share) << end;
    EXPECT_EQ(step.is_night, night_share == 1) << end;
  }
}

TEST(SubModel, ChecksTheHeadOfItsSection) {
  // The second line of the section must agree with the run's time step even if the first line
  // switches the model off. A step of 0 passes only for a model that is off. A missing line or
  // section ends with 17.
  const struct {
    const char* section;
    double min_to_int_end;
    int code;
  } kCases[] = {{"[snow]\n1\n1440\n", 1440, 0}, {"[snow]\n0\n60\n", 1440, 63},
                {"[snow]\n1\n0\n", 0, 63},      {"[snow]\n0\n0\n", 0, 0},
                {"[snow]\n1\n", 0, 17},         {"[rain]\n1\n60\n", 0, 17}};
  for (const auto& [section, min_to_int_end, code] : kCases) {
    TestRun run;
    run.SetControlFile(section);
    run.settings().min_to_int_end = min_to_int_end;
    EXPECT_EQ(FailureCode([&] { teilmodellklasse(run.context(), "snow"); }), code) << section;
  }
}

TEST(SubModel, WritesAProgressLineAtTheOutputInterval) {
  TestRun run;
  run.SetControlFile("[snow]\n1\n60\n");
  run.settings().min_to_int_end = 60;
  teilmodellklasse module(run.context(), "snow");
  module.RunTimeStep({2013, 3, 4, 23});
  run.settings().output_interval = 24;
  for (int hour = 0; hour < 24; ++hour) module.RunTimeStep({2013, 3, 5, hour});
  // The expected end has no text between the start message and the line for 23 h, so the step of 4
  // March and the hours 0 to 22 must print nothing.
  EXPECT_THAT(run.console(),
              EndsWith("initializing module snow\n"
                       "                snow 5.3.2013 23. h (time of meteo data)\n"));
}

}  // namespace
}  // namespace brumo
