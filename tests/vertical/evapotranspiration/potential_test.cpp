// The expected values were worked out apart from the program, with the equations of the manual.
// At midsummer a clear sky gives 7566.02 Wh/m², and 898.58 Wh/m² of them from 11 to 12 h.
#include "vertical/evapotranspiration/meadow.h"
#include "vertical/evapotranspiration/monthly_values.h"

namespace brumo {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Checks the potential demand that the model finds for a step against fixed figures, first for the
// daily formulas of methods 2 to 4, then for the default method with its layers, lakes and
// radiation correction. A test of the model gives the weather as Inputs, from which Meadow makes
// the grids; Build must come next, and a call for a date then fills the output grids. In their
// names the number is the layer, and 0 stands for the whole cell. Expect compares within 2e-6, so
// its figures need six decimals.
const Inputs kMeasured = {
    {"global_radiation", 600}, {"sunshine_duration", 0.6}, {"air_humidity", 0.7}};

// On a key that both sets hold the first one wins, because insert leaves existing entries alone.
// Meadow adds its defaults in the same way, so its 15 °C holds only where a test gives no
// temperature.
Inputs With(Inputs inputs, const Inputs& more) {
  inputs.insert(more.begin(), more.end());
  return inputs;
}

TEST(PotentialEvapotranspiration, TheDailyFormulasMatchHandCalculations) {
  struct Case {
    int method;
    Inputs inputs;
    double demand;
    double radiation = 0;
  };
  // In method 2 a corr_temperature of 15 replaces the -5 and gives the demand of the default 15
  // °C. In method 3 the factor turns a net radiation of 5000 into 5000 * (1 + 0.77 * 0.6 * 0.2) =
  // 5462, an input of 30000 is cut to 19764.84, and -30 °C gives 0 instead of a negative demand.
  // In method 4 a vapor pressure of 9 at -5 °C is above saturation and gives 0, and the hot, dry
  // last case is held at 7.
  const std::vector<Case> cases = {
      {2, {}, 3.549890},
      {2, {{"temperature", -5}, {"corr_temperature", 15}}, 3.549890},
      {3, {{"sunshine_duration", 0.6}}, 3.359235, 5656.96},
      {3, {{"sunshine_duration", 0.6}, {"factor", 1.2}}, 3.812900, 6440.32},
      {3, {{"global_radiation", 5000}}, 2.978768, 5000},
      {3, {{"global_radiation", 5000}, {"factor", 1.2}}, 3.153311, 5301.39},
      {3, {{"net_radiation", 5000}, {"sunshine_duration", 0.6}, {"factor", 1.2}}, 3.246326, 5462},
      {3, {{"global_radiation", 30000}}, 11.529537, 19764.84},
      {3, {{"global_radiation", 5000}, {"temperature", -30}}, 0, 5000},
      {4, {{"temperature_14", 20}, {"air_humidity_14", 0.6}, {"vapor_pressure_14", 3}}, 2.611653},
      {4, {{"temperature_14", -5}, {"vapor_pressure_14", 3}}, 0.284215},
      {4, {{"temperature_14", -5}, {"vapor_pressure_14", 9}}, 0},
      {4, {{"temperature_14", 35}, {"air_humidity_14", 0.1}}, 7},
  };
  for (const Case& known : cases) {
    SCOPED_TRACE(&known - cases.data());
    Meadow run(known.inputs);
    run.Build({.method = known.method}).PotentialEvapotranspiration(kMidsummer);
    // These formulas know one demand per cell, which must reach both the total and the wet canopy
    // of layer 1.
    run.Expect("pot_transpiration0", {known.demand});
    run.Expect("potential_InterceptionEvap1", {known.demand});
    EXPECT_NEAR(run.First("AspectCorrectedGlobalRadiation"), known.radiation, 0.01);
  }
}

TEST(PotentialEvapotranspiration, MonthlyValuesHoldInMidMonthAndWrapAroundTheYear) {
  const MonthlyValues monthly = {{40, 70, 0, 0, 0, 0, 0, 0, 0, 0, 0, 10}};
  const auto at = [&](int day, int month) {
    return monthly.InterpolatedAt({2001, month, day, 24}, -15, 16);
  };
  // 1 January is day 16 of the 30 from 16 December to 15 January, so the value has risen from 10
  // to 26. On 31 December it is 15/31 of the way, about 24.5, which needs January as the month
  // after December.
  EXPECT_DOUBLE_EQ(at(1, 1), 10 + 30 * 16 / 30.0);
  EXPECT_DOUBLE_EQ(at(15, 1), 40);
  EXPECT_DOUBLE_EQ(at(16, 1), 40);
  EXPECT_DOUBLE_EQ(at(31, 12), 10 + 30 * 15 / 31.0);
}

TEST(PotentialEvapotranspiration, AStepOfTwoDaysHasTwiceTheSun) {
  Meadow run({{"sunshine_duration", 0.6}});
  // The date names one day however long the step is, so the sum of that day has to be scaled by
  // 2880 / 1440.
  run.Build({.method = 3}, 2880).PotentialEvapotranspiration(kMidsummer);
  EXPECT_NEAR(run.First("AspectCorrectedGlobalRadiation"), 2 * 5656.963, 0.01);
}

TEST(PenmanMonteith, MatchesHandCalculationsWithEveryKindOfInput) {
  struct Case {
    int minutes;
    int hour;
    Inputs inputs;
    double transpiration, wet_canopy, soil;
  };
  const Inputs sunshine = {{"sunshine_duration", 0.6}, {"air_humidity", 0.7}};
  // The hour that ends at 2 lies before sunrise: transpiration nearly stops, while the wet canopy
  // and the soil still lose water to the air.
  const std::vector<Case> cases = {
      {60, 12, sunshine, 0.143177, 0.231608, 0.145708},
      {60, 12, {{"global_radiation", 600}, {"air_humidity", 0.7}}, 0.134530, 0.217620, 0.135876},
      {60, 12, With(kMeasured, {{"vapor_pressure", 10}, {"air_pressure", 900}}), 0.149913, 0.239148,
       0.148186},
      {60, 12, With(kMeasured, {{"net_radiation", 400}}), 0.138287, 0.223697, 0.140148},
      {60, 2, sunshine, 0.006261, 0.054290, 0.036923},
      {1440, 24, sunshine, 1.659238, 2.910245, 1.833576},
      // The day and the night share the net radiation.
      {1440, 24, With(sunshine, {{"net_radiation", 3000}}), 1.423601, 3.013141, 1.733332},
  };
  for (const Case& known : cases) {
    SCOPED_TRACE(&known - cases.data());
    Meadow run(known.inputs);
    run.Build({}, known.minutes).PotentialEvapotranspiration({2001, 6, 21, known.hour});
    run.Expect("pot_transpiration1", {known.transpiration});
    run.Expect("potential_InterceptionEvap0", {known.wet_canopy});
    run.Expect("potential_evaporation", {known.soil});
    // The total leaves out the wet canopy, which is an alternative to transpiration and not an
    // addition. Two figures rounded to six decimals are off by at most 1e-6 together, within the
    // tolerance.
    run.Expect("pot_transpiration0", {known.transpiration + known.soil});
  }
}

TEST(PenmanMonteith, LayersShadeAndShelterThoseBelowAlsoAcrossAnEmptyOne) {
  Meadow run(kMeasured, 3, 3);
  verdunstungsmodellklasse& model = run.Build({}, 60);
  model.PotentialEvapotranspiration(kMidsummerNoon);  // Nothing of this vegetation may stay.
  // A row is a layer and a column a cell, so the cells hold layers 1 and 2, 1 and 3, and 2 and 3.
  const Rows layers = {{1, 1, kNo}, {1, kNo, 1}, {kNo, 1, 1}};
  for (int k = 1; k <= 3; ++k) {
    run.Set(Concat("landuse", k), layers[k - 1]);
    for (int cell = 0; cell < 3; ++cell) {
      if (layers[k - 1][cell] == kNo) run.grid(Concat("leaf_area_index", k)).cells()[cell] = kNo;
    }
  }
  // Layer 3 keeps its 0.1 m. The lower layer is thus rough in the first cell and smooth in the
  // others, and can only reach the same rate in all three if it takes the roughness of the layer
  // above it.
  run.grid("RoughnessLength1").Fill(3);
  run.grid("RoughnessLength2").Fill(3);
  model.PotentialEvapotranspiration(kMidsummerNoon);

  const double upper = 0.130433;
  const double lower = 0.100807;
  // A layer's rate follows from its place among those present, not from its number: in the last
  // cell layer 2 is the top one. The zeros also prove that the first call left nothing behind.
  run.Expect("pot_transpiration1", {upper, upper, 0});
  run.Expect("pot_transpiration2", {lower, 0, upper});
  run.Expect("pot_transpiration3", {0, lower, lower});
  run.Expect("potential_InterceptionEvap0", std::vector(3, 0.511932 + 0.176580));
  run.Expect("potential_evaporation", std::vector(3, 0.076895));
  run.Expect("pot_transpiration0", std::vector(3, upper + lower + 0.076895));
}

TEST(PenmanMonteith, OpenWaterEvaporatesWithoutResistance) {
  Meadow run(With(kMeasured, {{"lake_codes", 1}, {"ponding_storage", 50}}), 1, 3);
  // Only the first cell has both a lake code and water on it. Water without a code and a code
  // without water must both be treated as land.
  run.Set("lake_codes", {1, 0, 1});
  run.Set("ponding_storage", {50, 50, 0});
  run.Build({}, 60).PotentialEvapotranspiration(kMidsummerNoon);
  EXPECT_NEAR(run.First("pot_transpiration0"), 0.432522, 1e-6);
  const auto land = ::testing::Gt(0.1);
  EXPECT_THAT(CellsOf(run.grid("potential_InterceptionEvap1")), ElementsAre(0, land, land));
  EXPECT_THAT(CellsOf(run.grid("potential_evaporation")), ElementsAre(0, land, land));
}

TEST(PenmanMonteith, ALakeUnderACanopyTakesThePlaceOfTheLowestLayer) {
  // The canopy keeps its own roughness and shades the water, which has the lake's albedo.
  Meadow run(With(kMeasured, {{"lake_codes", 1}, {"ponding_storage", 50}}), 2);
  run.Build({}, 60).PotentialEvapotranspiration(kMidsummerNoon);
  run.Expect("pot_transpiration1", {0.164902});
  run.Expect("potential_InterceptionEvap1", {0.266751});
  // The water's evaporation is entered as the transpiration of layer 2, whose wet canopy and soil
  // then have none. Shade and shelter bring it down from the 0.432522 of open water to 0.247338.
  run.Expect("pot_transpiration2", {0.247338});
  run.Expect("potential_InterceptionEvap2", {0});
  run.Expect("potential_evaporation", {0});
  run.Expect("pot_transpiration0", {0.164902 + 0.247338});
}

TEST(PenmanMonteith, ChangesTemperaturesAndRadiationForOneStepOnly) {
  Meadow run(With(kMeasured, {{"factor", 1.2}}));
  verdunstungsmodellklasse& model = run.Build({});
  // The second pass fails if anything is left of the first: a radiation of 655.44 corrected again
  // would become about 716.
  for (int step = 0; step < 2; ++step) {
    model.PotentialEvapotranspiration(kMidsummer);
    run.Expect("temperature", {17.877677});
    run.Expect("temperature_night", {12.360966});
    run.Expect("global_radiation", {600 * (1 + 0.77 * 0.6 * 0.2)});
    model.RestoreInputs();
  }
  run.Expect("temperature", {15});
}

TEST(PenmanMonteith, TheNightKeepsTheMeanSunshineOfTheDayBefore) {
  Meadow run(kMeasured);
  verdunstungsmodellklasse& model = run.Build({}, 60);
  for (const double afternoon : {0.8, 0.4}) {
    for (int hour = 1; hour <= 24; ++hour) {  // Those that end at 5 to 20 h have daylight.
      run.grid("sunshine_duration").Fill(hour <= 12 ? 0.2 : afternoon);
      model.PotentialEvapotranspiration({2001, 6, 21, hour});
    }
    // Eight hours of daylight have 0.2 and eight the afternoon's value, which gives 0.5 on the
    // first day and 0.3 on the second. The model is kept between the days, so a sum that was not
    // restarted would show on the second.
    run.Expect("SSDTemp", {(0.2 + afternoon) / 2});
  }
}

TEST(PotentialEvapotranspiration, TheStatisticsHaveTheirTitlesAndDecimals) {
  Meadow run({{"sunshine_duration", 0.6}});
  verdunstungsmodellklasse& model = run.Build({.method = 3});
  model.PotentialEvapotranspiration(kMidsummer);
  model.SnowEvaporation(kMidsummer);
  // The tables are read only after this call. No snow grid was set, so SnowEvaporation has run
  // without one and etrs.txt has no rows.
  model.Release();
  EXPECT_THAT(FileText("etp.txt"),
              HasSubstr("pot_transpiration0(WENDLING)__submodel:evapotranspiration"));
  EXPECT_THAT(FileText("evap.txt"), ::testing::ContainsRegex("potential_evaporation_submodel:\\s"));
  EXPECT_THAT(TableColumn("rgex.txt", 0), ElementsAre(5656.96));
  EXPECT_THAT(TableColumn("etp_Layer_1.txt", 0), ElementsAre(0));
  EXPECT_THAT(TableRows("etrs.txt"), ::testing::IsEmpty());
}

}  // namespace
}  // namespace brumo
