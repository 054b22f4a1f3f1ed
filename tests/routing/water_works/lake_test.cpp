/*
 * Checks how the routing model reads its lake settings and how it keeps the water balance of a
 * lake from day to day. The fixture plays the part of the other modules: Start writes the control
 * file and then builds the routing from it, and Step changes the evaporation and ponding grids
 * before it routes a day. The tests compare the last row of lake.txt with volumes worked out by
 * hand.
 */
#include <string>
#include <tuple>

#include "routing/description/routing_settings.h"
#include "routing/routing_model.h"
#include "support/test_run.h"

namespace brumo {
namespace {

enum Column { kV = 2, kQGW = 12, kETR = 15, kAbstr = 24, kErr = 27 };

TEST(LakeSettings, SkipTheLinesOfTheOtherModulesWhateverTheyHold) {
  TestRun run;
  run.AddGrid("lake_codes", 1);
  const modelobject module(run.context(), "routing_model");
  // The first line switches the lake on, for 2 as for 1, and readgrids stands on the fifth, read
  // even when the lake is off. A section that ends before it fails with 17.
  const std::tuple<std::string, bool, bool> kCases[] = {
      {"0\n\n\n\n1\n", false, true},
      {"1 lakes\n2\n0.1 albedo\n0.01\n0 readgrids\n", true, false},
      {"2\n\n0.1\n\n\n\n7\n", true, true},
  };
  for (const auto& [text, on, readgrids] : kCases) {
    run.SetControlFile("[lake_model]\n" + text);
    const RoutingLakeSettings settings = ReadLakeSettings(module);
    EXPECT_EQ(settings.on, on) << text;
    EXPECT_EQ(settings.readgrids, readgrids) << text;
  }
  run.SetControlFile("[lake_model]\n1\n2\n0.1\n");
  EXPECT_EQ(FailureCode([&] { ReadLakeSettings(module); }), 17);
}

/// A lake on two cells of 1 ha with beds at 98 and 99 m, whose grids the test drives by hand.
class LakeStep : public ::testing::Test {
 protected:
  // Each bed plus its ponding storage in mm reaches 100 m. The 99 mm of precipitation must not
  // show up in a balance, because the lake takes its rain from throughfall0.
  LakeStep() {
    run_.AddGrid("lake_codes", 1);
    run_.AddGrid("[elevation_model]", {{98, 99}});
    run_.AddGrid("max_ponding_storage", {{2000, 1000}});
    run_.AddGrid("precipitation", 99);
    run_.AddGrid("throughfall0", 0);
  }

  void Start(double volume, const std::string& more_items = "") {
    run_.SetControlFile(
        Concat("[output_interval]\n24\n0\n1\n[lake_model]\n1\n1\n0.1\n0.01\n0\n"
               "[abstraction_rule_reservoir_1]\n1\n1e9 0\n\n\n\n"
               "[routing_model]\n1\n1440\n1 10 1 1\nq.txt 0\nnone\n0\n0\nTG 1 (AE=0.02, f=1)\n"
               "SP 1 (file = lake.txt V0 = ",
               volume, " C0 = 0 0 0 0 0 0 0 0 0) ", more_items, "\n\n"));
    routing_.emplace(run_.context(), &*run_.context().zones);
    routing_->SetRunoffInputs(&runoff_);
    routing_->InitializeRouting();
  }

  /// Evaporates `depth` mm from both cells, routes a day and returns the lake's row.
  std::vector<double> Step(double depth) {
    evaporation_.Fill(depth);
    // A cell with less water than the depth ends up empty, not negative.
    for (double& water : ponding_.cells()) water = std::max(water - depth, 0.0);
    routing_->RunTimeStep({2001, 1, 1, 24});
    routing_->FlushStatistics();
    return TableRows("lake.txt").back().values;
  }

  // The order of the members counts: the two references come from run_, and routing_, which is
  // given a pointer to runoff_, is destroyed first.
  TestRun run_{{{1, 1}}};
  Grid& ponding_ = run_.AddGrid("ponding_storage", 0);
  Grid& evaporation_ = run_.AddGrid("real_transpiration1", 0);
  ZoneValues runoff_ = {0, 0};
  std::optional<abflussmodellklasse> routing_;
};

TEST_F(LakeStep, BalancesRainAndEvaporationWhileItsBedIsSubmerged) {
  double volume = 20000;
  Start(volume);
  const std::pair<double, double> kDays[] = {{12, 1}, {0, 5.5}, {0.3, 4}, {700, 0}, {0, 3}};
  for (const auto& [rain, evaporation] : kDays) {
    run_.grid("throughfall0").Fill(rain);
    // 1 mm on 2 ha is 20 m³. The 700 mm add 14000 m³ and lift the volume to 34036, above the 30000
    // that fit below 100 m.
    volume += (rain - evaporation) * 20;
    const std::vector<double> row = Step(evaporation);
    EXPECT_NEAR(row[kV], volume, 1e-6);
    EXPECT_NEAR(row[kETR], evaporation * 20, 1e-6);
    EXPECT_NEAR(row[kErr], 0, 1e-8);
  }
}

TEST_F(LakeStep, AnAbstractionGetsOnlyWhatEvaporationHasLeft) {
  // 100 m³ cover just the lower cell, 10 mm deep, so 4 mm of evaporation take 40 m³ and leave 60
  // for a demand of 99 m³/s.
  Start(100, "AL 1 (modus = extern taken.txt 0 1 99 m3/s)");
  const std::vector<double> row = Step(4);
  EXPECT_NEAR(row[kETR], 40, 1e-6);  // of the one wet cell
  EXPECT_NEAR(row[kAbstr], 60, 1e-6);
  EXPECT_NEAR(TableColumn("taken.txt", 0).front() * 86400, 60, 1e-3);
  EXPECT_NEAR(row[kV], 0, 1e-6);
  EXPECT_NEAR(row[kErr], 0, 1e-6);
}

TEST_F(LakeStep, GroundwaterExchangeIsReportedButMovesNoWater) {
  run_.AddGrid("baseflow", 1e-7);
  const Grid percolation(run_.domain(), MatrixOf({{3e-7, 0}}));
  // The 9 in the first layer would swamp the expected 172.8 m³ if it were read.
  run_.context().grids.Add({"q_down"}, percolation, {Grid(run_.domain(), 9), percolation});
  Start(20000);
  const std::vector<double> row = Step(0);
  EXPECT_NEAR(row[kQGW], (3e-7 - 1e-7) * 1e4 * 86400, 1e-6);
  EXPECT_NEAR(row[kV], 20000, 1e-6);
  EXPECT_NEAR(row[kErr], -row[kQGW], 1e-6);
}

}  // namespace
}  // namespace brumo
