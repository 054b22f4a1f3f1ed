#include <cmath>

#include "tables/vegetation_run.h"

namespace brumo {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

constexpr double kMild = 18.4;  // °C; above a base of 0 it gives 14.2 forcing units a day

std::string Dynamic(int method, const std::string& keys = "") {
  const char* const kMethodKeys[] = {
      "JulDays = 50 -1 20 300; LAI = 1 2 5 3;",
      "JulDays = 50 -1 20 300; LAI = 1 2 5 3; DP2_t0_dorm = 244; DP2_t1_dorm = 100;"
      "DP2_T_Bf = 0; DP2_T_Bc = 5; DP2_Par_a = 300; DP2_Par_b = -0.01;",
      "JulDays = 1 120 200 366; ForcingThreshold = -1 100 2000 -1; LAI = 1 2 6 1; DP1_T_Bf = 5;",
      "JulDays = 50 -1 20 280 300; LAI = 1 2 5 5 1; DP4_t0_dorm = 305; DP4_t1_dorm = 60;"
      "DP4_T0 = 5; DP4_T1 = 5; DP4_Par_a = 200; DP4_Par_b = -20; DP4_T_xylstop = 10;"
      "DP4_t_xs1 = 200; DP4_SPSLF = 4;"};
  return LanduseBlock(
      1,
      Concat(
          keys, kMethodKeys[method - 1],
          "F* = 100; DP1_t1_dorm = 60; DP1_T_Bf = 0; JDReset_TStart = 1; maxStartJDforDP1 = 150;"),
      Concat("DynamicPhenology_", method));
}

class Phenology : public ::testing::Test, protected VegetationRun {
 protected:
  void ExpectLeafAreas(double temperature, const std::vector<std::pair<int, double>>& by_day) {
    for (const auto& [day, leaf_area] : by_day) {
      RunThrough(day, temperature);
      EXPECT_NEAR(Value("leaf_area_index1"), leaf_area, 1e-9) << "day " << day;
    }
  }

  std::vector<double> StartTimes() {
    std::vector<double> times;
    for (const Grid& layer : module.grids().Find("MultipleStartTimes1")->stack) {
      times.push_back(layer[Cell{0}]);
    }
    return times;
  }
};

TEST_F(Phenology, ForcingStartsTheSeasonEachYearAnew) {
  Start({Dynamic(1)});
  // The eighth day of forcing, day 67, brings the sum to 113.6.
  ExpectLeafAreas(kMild, {{66, 1}, {67, 1}, {77, 3.5}, {87, 5}, {300, 3}, {358, 2}});
  EXPECT_EQ(Value("Pheno_start1"), 67);
  EXPECT_NEAR(Value("SumOfForcingUnits1"), 113.6, 1e-9);
  ExpectLeafAreas(0, {{365 + 200, 1}});
  EXPECT_EQ(Value("Pheno_start1"), -1);
}

TEST_F(Phenology, DailyStepsAreCountedUnderTheDayBefore) {
  Start({Dynamic(1, "DP1_t1_dorm = 3; F* = 14.2;")});
  grid("temperature").Fill(kMild);
  for (int day = 1; day <= 5; ++day) Step({2001, 1, day, 24}, 1440);
  EXPECT_EQ(Value("Pheno_start1"), 4);  // Day 3 only reaches the threshold.
}

TEST_F(Phenology, ChillingUnitsSetTheThreshold) {
  Start({Dynamic(2)});
  EXPECT_THAT(console(),
              HasSubstr("\"DP2_Offset_1\" not found for land use 1; Using default of -3.4"));
  RunThrough(99, 5);
  EXPECT_NEAR(Value("FStar_ForcingThreshold1"), 300 * std::exp(-0.99), 1e-9);  // 111.5
  ExpectLeafAreas(kMild, {{107, 1}, {117, 3.5}, {243, 5 - 2 * 116 / 173.0}});
  RunThrough(303, 8.5);  // Half a unit a day on either flank,
  RunThrough(363, 0.8);
  RunThrough(365, -3.4);  // and none at the foot.
  EXPECT_NEAR(Value("SumOfChillingUnits1"), 60, 1e-9);
}

TEST_F(Phenology, WithoutAChillingSumForcingAloneHoldsUntilDormancy) {
  AddGrid("SumOfChillingUnits1", -1);
  Start({Dynamic(2)});
  RunThrough(59, 5);
  RunThrough(243, kMild);
  EXPECT_EQ(Value("Pheno_start1"), 67);
  EXPECT_EQ(Value("SumOfChillingUnits1"), 0);
  RunThrough(245, 5);
  EXPECT_EQ(Value("SumOfChillingUnits1"), 2);
}

TEST_F(Phenology, EachFixPointComesWithItsDegreeDaysOrOnItsNominalDay) {
  Start({Dynamic(3, "StartVegetationPeriodForBalance = 2; StopVegetationPeriodForBalance = 3;")});
  // Ten degree days a day from day 2: 100 on day 11, but only 1990 on day 200.
  ExpectLeafAreas(15, {{6, 1.5}, {11, 2}, {106, 4}, {200, 6}, {283, 3.5}});
  EXPECT_THAT(StartTimes(), ElementsAre(2000, 1, 11, 200, 366, 0));
  EXPECT_EQ(std::pair(Value("VegetationStart1"), Value("VegetationStop1")), std::pair(11.0, 200.0));
  RunThrough(365 + 1, 15);
  EXPECT_THAT(StartTimes(), ElementsAre(0, 1, -1, -1, 366, 0));
}

TEST_F(Phenology, ChillingDaysStartTheSeasonAndFiveColdDaysEndIt) {
  Start({Dynamic(4)});
  // The 58 chilling days after the reset need 118.8 degree days, which day 71 exceeds.
  ExpectLeafAreas(0, {{59, 1}});
  EXPECT_NEAR(Value("FStar_ForcingThreshold1"), 200 - 20 * std::log(58), 1e-9);
  ExpectLeafAreas(15, {{70, 1}, {81, 3.5}, {219, 5}});
  // The weekly mean falls by 2 K a day, below 10 °C on day 222.
  ExpectLeafAreas(1, {{226, 5}, {236, 3}, {246, 1}, {365, 0}});
  EXPECT_EQ(Value("StartDayOfLeaveFall"), 226);
  EXPECT_THAT(StartTimes(), ElementsAre(0, 50, 71, 91, 226, 246, 0));

  parameters.WriteFinalStartTimes();
  EndRun();
  EXPECT_EQ(module.ReadStack("MultipleStartTimes1_Start").at(2)[Cell{0}], -1);
  EXPECT_EQ(module.ReadStack("MultipleStartTimes1_End").at(2)[Cell{0}], 71);
}

TEST_F(Phenology, AWarmDayRestartsTheCountTowardsLeafFall) {
  Start({Dynamic(4)});
  RunThrough(199, 10);
  RunThrough(203, 9);
  RunThrough(204, 15);  // The weekly mean is just above 10 °C.
  RunThrough(208, 0);
  EXPECT_EQ(Value("StartDayOfLeaveFall"), 0);
  RunThrough(209, 0);
  EXPECT_EQ(Value("StartDayOfLeaveFall"), 209);
}

TEST_F(Phenology, LayersOfACellShareTheCountTowardsLeafFallAndItsDay) {
  AddGrid("landuse2", 1);
  Start({Dynamic(4)}, 2);
  // Without chilling days the threshold is 200 degree days, which day 80 exceeds.
  RunThrough(219, 15);
  // From day 222 on, the count rises by one for each of the two layers: the first layer reaches
  // five on day 224, and the second finds the leaves fallen.
  RunThrough(223, 1);
  EXPECT_EQ(Value("StartDayOfLeaveFall"), 0);
  RunThrough(224, 1);
  EXPECT_EQ(Value("StartDayOfLeaveFall"), 224);
  const auto start_times = [&](int layer) {
    std::vector<double> times;
    for (const Grid& position : module.grids().Find(Concat("MultipleStartTimes", layer))->stack) {
      times.push_back(position[Cell{0}]);
    }
    return times;
  };
  EXPECT_THAT(start_times(1), ElementsAre(0, 50, 80, 100, 224, 244, 0));
  EXPECT_THAT(start_times(2), ElementsAre(0, 50, 80, 100, 280, 300, 0));
}

TEST(PhenologyLimits, OddFixPointsStayWithinTheStartTimes) {
  // Keys given first take precedence over those of the entry. It is never cold, the season starts
  // on day 80, and the leaves may fall from day 200. A fix point of leaf fall that the entry does
  // not have lets them fall at once and moves nothing; one whose day has passed, too, but moves it
  // and the next. The state shown is that of the second year, after its reset on day 1.
  struct Case {
    const char* keys;
    double leaf_fall;
    std::vector<double> start_times;
  };
  const Case kCases[] = {{"DP4_SPSLF = -5;", 200, {0, 50, 80, 100, 280, 300, 0}},
                         {"DP4_SPSLF = 0;", 200, {200, 50, 80, 100, 280, 300, 0}},
                         {"DP4_SPSLF = 5;", 300, {0, 50, 80, 100, 280, 300, 0}},
                         {"DP4_SPSLF = 9;", 200, {0, 50, 80, 100, 280, 300, 0}},
                         {"JulDays = 10 20;", 200, {0, 10, 20, 80}},
                         {"JulDays = 10; DP4_SPSLF = 1;", 200, {0, 200, 80 + 200 - 10}}};
  for (const auto& [keys, leaf_fall, start_times] : kCases) {
    SCOPED_TRACE(keys);
    VegetationRun run;
    run.Start({Dynamic(4, keys)});
    run.RunThrough(2 * 365, 15);
    EXPECT_TRUE(std::isfinite(run.Value("leaf_area_index1")));
    EXPECT_EQ(run.Value("StartDayOfLeaveFall"), leaf_fall);
    std::vector<double> times;
    for (const Grid& position : run.module.grids().Find("MultipleStartTimes1")->stack) {
      times.push_back(position[Cell{0}]);
    }
    EXPECT_EQ(times, start_times);
  }
}

TEST_F(Phenology, ALateRunFindsTheLeavesOut) {
  settings().start = {2001, 7, 1, 24};
  AddGrid("Pheno_start1", -1);
  Start({Dynamic(1)});
  EXPECT_EQ(Value("Pheno_start1"), 150 - 20);
}

TEST_F(Phenology, ASeasonThatStartsTooLateEndsTheRun) {
  Start({Dynamic(1)});
  RunThrough(342, 0);
  EXPECT_EQ(FailureCode([&] { RunThrough(365, kMild); }), 152);
  EXPECT_THAT(console(),
              HasSubstr("after TStart) resulted in a Julian day of 370 for fix point 3"));
}

TEST_F(Phenology, ASuppliedWeeklyMeanGetsAHistory) {
  AddGrid("TemperatureMOVAVG7", 99);
  Start({Dynamic(1)});
  RunThrough(1, 2);
  RunThrough(2, 9);
  EXPECT_EQ(Value("TemperatureMOVAVG7"), 5.5);
  RunThrough(8, 2);
  EXPECT_EQ(Value("TemperatureMOVAVG7"), 3);
}

TEST_F(Phenology, TheLeafFallDayTakesTheEntryBetweenTheTwoTemperatureMeans) {
  Start({Dynamic(1)});
  const GridTable& grids = module.grids();
  EXPECT_EQ(grids.IndexOf("StartDayOfLeaveFall"), grids.IndexOf("TemperatureAVG") + 1);
  EXPECT_EQ(grids.IndexOf("TemperatureMOVAVG7"), grids.IndexOf("StartDayOfLeaveFall") + 1);
}

TEST_F(Phenology, NeedsATemperature) {
  Start({Dynamic(1)});
  module.grids().Find("temperature")->identifier = "other";
  EXPECT_EQ(FailureCode([&] { Step({2001, 1, 1, 1}, 60); }), 33);
}

TEST_F(Phenology, ALayerThatAppearsLaterGetsAState) {
  Grid& understorey = AddGrid("landuse2", kNo);
  Start({Dynamic(1)}, 2);
  RunThrough(100, kMild);
  EXPECT_EQ(Value("Pheno_start2"), kNo);
  understorey.Fill(1);
  parameters.FollowLanduse({2001, 4, 11, 12});
  RunThrough(365 + 77, kMild);
  EXPECT_NEAR(Value("leaf_area_index2"), 3.5, 1e-9);
}

}  // namespace
}  // namespace brumo
