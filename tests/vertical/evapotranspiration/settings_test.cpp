/*
 * Checks what Build accepts of the control file and the input grids, and how it ends the run
 * otherwise. Each refusal is known by its exit code and by a part of the console text, matched to
 * the letter. The threshold of sunshine is tested directly, as a function of four polynomial
 * coefficients.
 */
#include <filesystem>

#include "vertical/evapotranspiration/meadow.h"
#include "vertical/evapotranspiration/sky.h"

namespace brumo {
namespace {

TEST(EvapotranspirationSettings, TheSunshineThresholdIsATurningPointOrARoot) {
  // With a cubic term the result is where the slope is zero: -0.808 + 3.498 s - 0.717 s² vanishes
  // near 0.243.
  EXPECT_NEAR(SunshineThreshold({0.072, -0.808, 1.749, -0.239}).value(), 0.243, 1e-3);
  EXPECT_EQ(SunshineThreshold({0.125, -0.75, 1, 0}), 0.5);  // The other root is 0.25.
  EXPECT_EQ(SunshineThreshold({0.25, -1, 1, 0}), 0.5);
  EXPECT_EQ(SunshineThreshold({-1, 1, 0, 0}), 1);
  // The slope 1 + 3 s² has no zero, so there is no result, although the polynomial itself is 0 at
  // s = 0.
  EXPECT_EQ(SunshineThreshold({0, 1, 0, 1}), std::nullopt);
}

TEST(EvapotranspirationSettings, AreRefusedWithACodeAndAReason) {
  struct Case {
    EvapotranspirationSection section;
    int code;
    std::string message;
    int minutes = 1440;
    int layers = 1;
    Inputs inputs = {{"sunshine_duration", 0.6}, {"air_humidity", 0.7}};
  };
  // A first radiation coefficient of 0.05 or 0.5 passes, and so does a sum of 1.005, but not 1.02.
  // The sunshine polynomial 0.5 + s is zero only at -0.5, which is no duration. The last case is
  // accepted: an elevation scale of 0 is refused at 1440 minutes but not at 720.
  const std::vector<Case> cases = {
      {{.method = 2}, 44, "number of layers: 2", 1440, 2},
      {{.method = 3}, 44, "timestep: 60 minutes", 60},
      {{.method = 5}, 46, "erlative sunshine duration"},
      {{.method = 0}, 46, "erlative sunshine duration"},
      {{}, 46, "erlative sunshine duration", 1440, 1, {{"air_humidity", 0.7}}},
      {{}, 46, "vapor pressure", 1440, 1, {{"net_radiation", 100}}},
      {{.method = 4}, 46, "vapor pressure"},
      {{.PEC = "1 2 3 months"}, 45, "PEC-parameter"},
      {{.fh = "1 2 3 months"}, 45, "fh-parameter"},
      {{.radiation = "0.04 0.96 0 0"}, 10, "too small: 0.04"},
      {{.radiation = "0.51 0.49 0 0"}, 10, "too large: 0.51"},
      {{.radiation = "0.5 0.52 0 0"}, 10, "0.5 + 0.52 + 0 + 0 = 1.02"},
      {{.radiation = "0.5 0.5"}, 10, "expected the radiation coefficients"},
      {{.sunshine = "1 0 0 0"}, 10, "at minimum a linear relationship"},
      {{.sunshine = "0.5 1 0 0"}, 10, "No null point"},
      {{.transmissivity = "0.1 0.2"}, 10, "becomes negative"},
      {{.elevation_scale = "0"}, 10, "elevation scale"},
      {{.amplitude_split = "0.5"}, 10, "error reading fraction"},
      {{.amplitude_split = "1.5 0"}, 10, "amplitude_fraction_day: 1.5"},
      {{.radiation = "0.05 0.955 0 0", .elevation_scale = "0"}, 0, "", 720},
  };
  for (const Case& known : cases) {
    Meadow run(known.inputs, known.layers);
    // A code of 0 means that Build went through; the empty message then matches any console text.
    EXPECT_EQ(FailureCode([&] { run.Build(known.section, known.minutes); }), known.code)
        << known.message;
    EXPECT_THAT(run.console(), ::testing::HasSubstr(known.message));
  }
}

TEST(EvapotranspirationSettings, AMissingInputEndsTheRunBeforeAnyOutputIsMade) {
  Meadow run({{"sunshine_duration", 0.6}, {"air_humidity", 0.7}});
  for (const char* name : {"wind_speed", "albedo"}) {
    // Meadow adds both grids whatever the test gives, so they can only go missing by a new name.
    run.context().grids.Find(name)->identifier += "_unused";
  }
  EXPECT_EQ(FailureCode([&] { run.Build({}); }), 33);
  EXPECT_THAT(run.console(), ::testing::HasSubstr("wind_speed not found"));
  EXPECT_FALSE(std::filesystem::exists("etp.txt"));
}

}  // namespace
}  // namespace brumo
