/*
 * Runs the radiation correction on five sloping cells in one row and checks its factors,
 * temperatures, shadows and output files. Slopes holds the terrain and the settings; Build writes
 * the control section and constructs the model, after which RunTimeStep fills the grids that
 * Expect reads. Terrain and temperature grids may be changed between steps, and several tests do
 * so to see what the model takes up again. A few tests call the sunbeam functions directly,
 * without a model.
 */
#include "vertical/radiation/radiation_model.h"

#include "support/evapotranspiration_model.h"

namespace brumo {
namespace {

using ::testing::DoubleNear;
using ::testing::Each;
using ::testing::ElementsAre;
using ::testing::IsSupersetOf;
using ::testing::Pointwise;

/// At 11:30, the middle of this hour, the sun has cos Z = 0.91045 and an azimuth of 162.3°.
constexpr Date kNoon = {2001, 6, 21, 12};

/// Five cells at 47° north and 10 °C: level, 30° to the south, 30° and 60° to the north, and one
/// without an aspect.
class Slopes : public TestRun {
 public:
  Slopes() : TestRun({{1, 1, 1, 1, 1}}) {
    settings().position = {47, 15, 15, 0};
    settings().end = {2002, 1, 1, 24};
    AddGrid("[elevation_model]", 500);
    AddGrid("slope_angle", Rows{{0, 30, 30, 60, 45}});
    AddGrid("slope_aspect", Rows{{0, 180, 0, 0, kNo}});
    AddGrid("temperature", 10);
  }

  expokorrklasse& Build(const RadiationSection& section, const std::string& minutes = "60") {
    SetControlFile("[radiation_correction]\n" + section.Text(minutes));
    // A further Build destroys the model before it, so a reference returned earlier is no longer
    // valid.
    return model_.emplace(context());
  }
  void Expect(const std::string& identifier, const std::vector<double>& cells) {
    EXPECT_THAT(CellsOf(grid(identifier)), Pointwise(DoubleNear(1e-5), cells)) << identifier;
  }

 private:
  std::optional<expokorrklasse> model_;
};

TEST(RadiationCorrection, FollowsTheAngleOfIncidenceAndWarmsByItsLogarithm) {
  Slopes run;
  expokorrklasse& model = run.Build({});
  model.RunTimeStep(kNoon);
  // The factor is the cosine of the angle of incidence over cos Z. For 30° to the south that is
  // (0.866 * 0.91045 + 0.5 * 0.394) / 0.91045 = 1.0824, where 0.394 is the southward part of the
  // sun's direction; to the north the second term is subtracted.
  run.Expect("radiation_correction", {1, 1.082419, 0.649632, 0.125195, 1});
  // The change is ln(factor) * 5 * 0.5, so ln 1.082419 = 0.0792 adds 0.198 K. For the steepest
  // slope the logarithm stops at -1.6094, which is ln 0.2, though its factor is only 0.125.
  run.Expect("corr_temperature", {10, 10.197996, 8.921626, 10 - 1.6094 * 5 * 0.5, 10});
  EXPECT_NEAR(CellsOf(run.grid("Ieff_max"))[0], 1072.203, 1e-3);

  model.RunTimeStep({2001, 6, 21, 23});
  run.Expect("radiation_correction", {0, 0, 0, 0, 0});
  run.Expect("corr_temperature", {10, 10, 10, 10, 10});
}

TEST(RadiationCorrection, AnOvercastSkyLightsAllSlopesAlikeAndALowSunGivesFivefoldAtMost) {
  Slopes run;
  run.AddGrid("sunshine_duration", Rows{{1, 0.09, 0.1, 0, 1}});
  run.Build({}).RunTimeStep(kNoon);
  // Below a sunshine duration of 0.1 the factor is 1 on any slope; 0.1 itself still counts as
  // sunshine.
  run.Expect("radiation_correction", {1, 1, 0.649632, 1, 1});
  run.Expect("corr_temperature", {10, 10, 10 + std::log(0.649632) * 5 * 0.1, 10, 10});

  const Sunbeam dawn = {.direction = Direction::Of(1, std::acos(0.1)), .energy = 100};
  // A surface that faces this beam would get all 100, but level ground gets 100 * 0.1 = 10, and
  // five times that is the limit.
  EXPECT_NEAR(dawn.OnSlope(dawn.direction, false), 50, 1e-9);
  EXPECT_EQ(dawn.OnSlope(Direction::Of(1 + kPi, 1), true), 0);
}

TEST(RadiationCorrection, TheMethodChoosesShadowsAndTemperature) {
  for (const int method : {1, 2, 3, 4, 0, 5}) {
    Slopes run;
    // The easternmost cell becomes a wall 2,500 m above the others, which shades the first cell in
    // the morning.
    run.grid("[elevation_model]").cells()[4] = 3000;
    run.Build({.method = method}).RunTimeStep({2001, 6, 21, 8});  // The sun is in the east.
    // Methods 3 and 4 leave out the shadows, 1 and 3 the temperature. The values 0 and 5 behave as
    // method 2 does.
    const bool shades = method != 3 && method != 4;
    EXPECT_EQ(CellsOf(run.grid("Shadow"))[0], shades ? 1 : 0) << method;
    EXPECT_EQ(CellsOf(run.grid("radiation_correction"))[0], shades ? 0 : 1) << method;
    EXPECT_EQ(run.context().grids.Find("corr_temperature") != nullptr, method != 1 && method != 3);
  }
}

TEST(RadiationCorrection, FollowsTerrainThatChangesAfterItsSetUp) {
  Slopes run;
  expokorrklasse& model = run.Build({});
  // The first cell now lies 1,000 m below its neighbour to the east, so it alone is shaded in the
  // morning.
  run.grid("[elevation_model]").cells()[0] = -500;  // as the soil model does to a lake
  model.RunTimeStep({2001, 6, 21, 8});
  run.Expect("Shadow", {1, 0, 0, 0, 0});

  // As periodic grids do.
  run.grid("slope_aspect").Assign(Grid(run.domain(), 180));
  run.grid("slope_angle").Assign(Grid(run.domain(), 30));
  model.RunTimeStep(kNoon);
  run.Expect("radiation_correction", std::vector(5, 1.082419));
  run.grid("slope_aspect").Assign(Grid(run.domain(), kNo));
  model.RunTimeStep(kNoon);
  run.Expect("radiation_correction", {1, 1, 1, 1, 1});
}

TEST(RadiationCorrection, StandsStillBetweenComputationsButRefreshesTheNightTemperature) {
  Slopes run;
  expokorrklasse& model = run.Build({.correction_interval = 3, .splittings = 50}, "1440");
  std::vector<double> corrected;
  for (int day = 1; day <= 5; ++day) {
    run.grid("temperature").Fill(day);
    model.RunTimeStep({2001, 3, day, 24});
    corrected.push_back(CellsOf(run.grid("corr_temperature"))[0]);
    EXPECT_THAT(CellsOf(run.grid("temperature_night")), Each(day));
  }
  // The first cell is level with a factor of 1, so its value shows the day of the last
  // computation: day 1, then day 4, three steps later.
  EXPECT_THAT(corrected, Pointwise(DoubleNear(1e-12), {1, 1, 1, 4, 4}));
}

TEST(RadiationCorrection, TheSubIntervalsOfADayCoverItsDaylight) {
  // The sun rises at 4.182 h and sets at 19.868 h: in one piece, the day is 15.686 h of noon sun.
  const GeographicPosition place = {47, 15, 15, 0};
  const double cos_zenith = std::cos((47 - 23.399) * kRadiansPerDegree);
  // With a single sub-interval the beam covers only the daylight, not the 24 hours of the step.
  EXPECT_NEAR(SunbeamsOfStep(kNoon, place, 24, 24, 1).at(0).energy,
              1367 * std::pow(0.86, 0.9 / cos_zenith) * 15.6864, 0.1);

  std::string days_and_nights;
  for (const Sunbeam& beam : SunbeamsOfStep(kNoon, place, 24, 24, 12)) {
    days_and_nights += beam.is_night ? 'n' : 'd';
  }
  // Twelve sub-intervals last 2 hours each. Sunrise at 4.182 h falls into the third and sunset at
  // 19.868 h into the tenth, and both count as day.
  EXPECT_EQ(days_and_nights, "nnddddddddnn");
}

TEST(RadiationCorrection, WritesTheShadowsOfEverySubInterval) {
  Slopes run;
  run.Build({.splittings = 2, .write_code = 2, .shadow_write_code = 2}).RunTimeStep(kNoon);
  EXPECT_THAT(FilesIn("."), IsSupersetOf({"shadow_20010621.120", "shadow_20010621.121",
                                          "factor_20010621.012", "tcorr_20010621.012"}));
}

TEST(RadiationCorrection, HandsItsFactorOnOnlyWithFlowControl1) {
  std::vector<bool> handed_on;
  for (const int flow_control : {0, 1, 2}) {
    Slopes run;
    expokorrklasse& model = run.Build({.flow_control = flow_control}, "1440");
    model.RunTimeStep({2001, 3, 1, 24});
    handed_on.push_back(model.GetCorrectionGrid() != nullptr);
    run.Expect("temperature_night", {10, 10, 10, 10, 10});
  }
  EXPECT_THAT(handed_on, ElementsAre(false, true, false));
}

TEST(RadiationCorrection, RefusesAnImpossibleNumberOfSplittings) {
  for (const int splittings : {0, 1441}) {
    EXPECT_EQ(FailureCode([&] { Slopes().Build({.splittings = splittings}); }), 10);
  }
}

}  // namespace
}  // namespace brumo
