// The sub-models together, through winter and spring.
#include <algorithm>
#include <cmath>

#include "support/evapotranspiration_model.h"
#include "support/interception_model.h"
#include "support/routing_model.h"
#include "support/snow_model.h"
#include "support/soil_model.h"

namespace brumo {
namespace {

using ::testing::Contains;
using ::testing::DoubleNear;
using ::testing::Each;
using ::testing::Gt;

constexpr int kLastAndSum = 13;  // write code

// The tests fill this by position, so the order of the fields matters: Chain{180, 2, true} means
// steps of 180 minutes, snow method 2 and two vegetation layers.
struct Chain {
  int minutes = 0;
  int snow_method = 0;
  bool two_layers = false;
};

/// A ridge from 500 to 2500 m, from December to May. Only its cold side keeps snow to the end.
class Ridge : public Scenario {
 public:
  Ridge(int size, const Chain& chain)
      : Scenario(Rows(size, std::vector(size, 1.0)), {.cellsize = 500}) {
    Rows elevation = Uniform(0);
    Rows subbasins = Uniform(1);
    for (int row = 0; row < size; ++row) {
      for (int col = 0; col < size; ++col) {
        // The first row stays at 500; the height grows towards the middle row and the last column.
        // With size 6, row 3 and column 5 reach almost 2500.
        elevation[row][col] = 500 + 2000 * std::sin(3.14 * row / size) * (col + 1) / size;
        subbasins[row][col] = col < row ? 1 : 2;
      }
    }
    SetElevation(elevation);
    SetTimeStep(chain.minutes);
    SetPeriod({2000, 12, 1, 24}, {2001, 5, 31, 24});
    WriteExactGrids();
    SwitchOnRadiationCorrection(*this);
    SwitchOnEvapotranspiration(*this, {.write_code = kLastAndSum});
    SwitchOnSnowModel(*this, subbasins, {.method = chain.snow_method, .RMFMIN = 1, .RMFMAX = 4});
    SetSection("interception_model", InterceptionSection(2, false, "$time", kLastAndSum));
    SetSection("infiltration_model", InfiltrationSection(0.2));
    SwitchOnSoilModel(*this, subbasins);
    if (chain.two_layers) UseTwoVegetationLayers(*this);
    // This has to follow SetTimeStep and SetPeriod, as the series are computed from the step
    // dates.
    AddWeather();
  }

 private:
  void AddWeather() {
    const double far = geometry().ncols * geometry().cellsize;
    TestStation valley = {0, 0};
    TestStation summit = {far, far / 2};
    const std::size_t steps = StepDates().size();
    for (std::size_t step = 0; step < steps; ++step) {
      const double day = step * time_step() / kMinutesPerDay;
      // The seasonal part is lowest on day 40, at -3 in the valley and -17 on the summit. By day
      // 181 it has risen to about 14.6 and 0.6, so the valley thaws well before the summit.
      valley.series.push_back(7 - 10 * std::cos((day - 40) / 58) + 5 * std::sin(day * 0.9));
      summit.series.push_back(valley.series.back() - 14);
    }
    AddStationMeteo("temperature", {valley, summit});
    valley.series = {0, 0, 7, 0.3, 0, 0, 12};
    summit.series = {0, 1, 15, 0, 0, 4, 20};
    // The amounts are meant per day: in hourly steps the 12 becomes 12 * 60 / 1440 = 0.5 a step.
    AddStationMeteo("precipitation", {valley, summit},
                    {.write_code = kLastAndSum, .scaling_factor = time_step() / kMinutesPerDay});
    AddFairWeather(*this);
  }
};

TEST(VerticalChain, EveryCellKeepsItsWaterBalance) {
  for (const Chain& chain :
       {Chain{1440, 1, false}, Chain{1440, 3, true}, Chain{180, 2, true}, Chain{60, 3, false}}) {
    SCOPED_TRACE(Concat(chain.minutes, " minutes, method ", chain.snow_method));
    const Ridge ridge(6, chain);
    ASSERT_TRUE(Succeeded(ridge.Run()));
    std::vector<double> rest = GridValues("out/precipitation.sum");
    for (const std::string file : {"throughfall.sum", "ei.sum", "etrs.sum", "si.grd", "snow.grd"}) {
      const std::vector<double> values = GridValues("out/" + file);
      // The other files must hold water somewhere, or the balance could close with a sub-model
      // that did nothing. This storage may be empty at the end.
      if (file != "si.grd") {
        EXPECT_THAT(values, Contains(Gt(0))) << file;
      }
      for (std::size_t i = 0; i < rest.size(); ++i) rest[i] -= values.at(i);
    }
    // The snow storage is written before the step's evaporation.
    const std::vector<double> last_evaporation = GridValues("out/etrs.grd");
    // Without this the last evaporation would be taken off twice. If a cell holds 10 and then
    // loses 0.2, snow.grd still says 10 while etrs.sum already includes the 0.2.
    for (std::size_t i = 0; i < rest.size(); ++i) rest[i] += last_evaporation.at(i);
    EXPECT_THAT(rest, Each(DoubleNear(0, 1e-8)));
    EXPECT_THAT(GridValues("out/snow.grd"), Contains(0));
  }
}

TEST(VerticalChain, SnowMeltsByTheSunOnItsSlopeAndAGlacierLosesWhatEvaporates) {
  Scenario scenario({{1, 2}});
  scenario.SetTimeStep(60);
  scenario.SetPeriod({2001, 3, 1, 11}, {2001, 3, 1, 13});
  scenario.WriteExactGrids();
  SwitchOnRadiationCorrection(scenario, {.spread = 0});
  SwitchOnEvapotranspiration(scenario, {.write_code = kLastAndSum});
  SwitchOnSnowModel(scenario, {{1, 2}}, {.method = 3});
  SwitchOnGlaciers(scenario, {{kNo, 1}}, {.method = 11});
  scenario.AddStandardGrid("slope_angle", 30);
  scenario.AddStandardGrid("slope_aspect", 180);
  AddFairWeather(scenario);
  // All 50 falls in the first hour, below zero, and only the third hour is warm enough to melt it.
  scenario.AddMeteo("temperature", {-2, -2, 6});
  scenario.AddMeteo("precipitation", {50, 0, 0});
  ASSERT_TRUE(Succeeded(scenario.Run()));

  const double factor = GridValues("out/factor.grd").at(0);
  EXPECT_GT(factor, 1.4);
  // Melt uses the mean of 1 and the factor, for one hour of a day at 6 degrees. A factor of 1.5
  // would give 2 * 1.25 * 6 / 24 = 0.625.
  EXPECT_NEAR(GridValues("out/liquid.grd").at(0), 2 * (1 + factor) / 2 * 6 / 24, 1e-9);
  // The glacier's balance does not yet contain the evaporation of the last step, so that is left
  // out here.
  const double earlier_evaporation =
      GridValues("out/etrs.sum").at(1) - GridValues("out/etrs.grd").at(1);
  EXPECT_GT(earlier_evaporation, 0);
  EXPECT_NEAR(GridValues("out/balance.grd").at(1), 50 - earlier_evaporation, 1e-9);
}

TEST(WholeChain, GivesTheSameBytesOnAnyNumberOfThreads) {
  for (const auto& [minutes, start] :
       {std::pair(1440, Date{2001, 4, 20, 24}), {60, Date{2001, 5, 14, 1}}}) {
    SCOPED_TRACE(Concat(minutes, " minutes"));
    Ridge ridge(48, {minutes, 3, true});
    // The constructor has already made the weather from the steps of the long period; the shorter
    // period does not recompute it.
    ridge.SetPeriod(start, {2001, 5, 17, 24});
    Rows glacier = ridge.Uniform(kNo);
    // Eight by eight cells near the top of the ridge, at about 2070 to 2420 m.
    for (int row = 20; row < 28; ++row) std::fill_n(glacier[row].begin() + 38, 8, 1);
    SwitchOnGlaciers(ridge, glacier, {.method = 12, .firn = "3 2200 1", .evaluation = "15 5"});
    SwitchOnPermafrost(ridge, ridge.Uniform(0.05));
    // AE is the area of the whole grid: 48 * 48 cells of 0.25 km2 make 576.
    const std::string river =
        "TG 2 (AE=576, factor=1)\nfrom OL 1 (" + ChannelValues(2e4, 1) + ")\n";
    ridge.SetSection("routing_model", RoutingSection{river}.Text());
    ASSERT_TRUE(Succeeded(ridge.Run(1)));
    // Equal bytes would prove little if no water reached the river.
    EXPECT_THAT(RiverScenario::Discharge(2), Contains(Gt(0)));
    const auto one_thread = Scenario::Outputs();
    for (const int threads : {3, 8}) {
      ASSERT_TRUE(Succeeded(ridge.Run(threads)));
      for (const auto& [name, bytes] : Scenario::Outputs()) {
        EXPECT_TRUE(bytes == one_thread.at(name)) << name << " on " << threads << " threads";
      }
    }
  }
}

}  // namespace
}  // namespace brumo
