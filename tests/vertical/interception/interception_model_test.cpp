/*
 * Runs the interception model on a single row of three cells and compares the grids and statistics
 * files it leaves behind. Forest prepares tables and grids; Build writes the control section and
 * constructs the model, so it must come before Step, which sets the rain and runs one time step.
 * Expect then reads a result grid by name. Grids with the suffix 0 hold values of the whole cell,
 * those from 1 on belong to the layers. The storage carries over, so a second Step starts from
 * what the first one left.
 */
#include "vertical/interception/interception_model.h"

#include "support/interception_model.h"
#include "support/test_run.h"

namespace brumo {
namespace {

using ::testing::DoubleNear;
using ::testing::HasSubstr;
using ::testing::Pointwise;

/// Three cells under layers that cover half the ground with a leaf area index of 4. Land use 1
/// holds 1 mm by the section's default, land use 2 holds 2 mm and land use 3 nothing.
class Forest : public TestRun {
 public:
  /// `landuse` has a row for every layer.
  explicit Forest(const Rows& landuse) : TestRun({{1, 1, 1}}) {
    // Land uses 1, 2 and 3 take these in order. The negative capacity stands for the section's
    // default, and 0.5 mm times the leaf area index of 4 gives the 2 mm of land use 2.
    for (const double capacity : {-1.0, 0.5, 0.0}) {
      LanduseEntry entry;
      entry.IntercepCap = capacity;
      tables_.landuse.Add(entry);
    }
    tables_.multilayer.emplace().Add({.LayerCodes = std::vector(landuse.size(), 1)});
    AddGrid("precipitation", 0);
    for (std::size_t k = 0; k <= landuse.size(); ++k) {
      // The cell's demand is the sum of its layers' demands, so three layers give 0.5 * 3 = 1.5.
      AddGrid(Concat("pot_transpiration", k), k == 0 ? 0.5 * landuse.size() : 0.5);
      AddGrid(Concat("potential_InterceptionEvap", k), 1.5);
      AddGrid(Concat("real_transpiration", k), 0);
      if (k == 0) continue;
      AddGrid(Concat("landuse", k), Rows{landuse[k - 1]});
      AddGrid(Concat("leaf_area_index", k), 4);
      AddGrid(Concat("vegetation_coverage_degree", k), 0.5);
    }
  }

  void Build(int method, bool reads_storage = false, const std::string& SIdicke = "") {
    std::string section = InterceptionSection(method, reads_storage, "1440");
    // The default capacity is found as the last 0.25 in the section's text, so no other 0.25 may
    // follow it there.
    if (!SIdicke.empty()) section.replace(section.rfind("0.25"), 4, SIdicke);
    SetControlFile("[interception_model]\n" + section);
    model_.emplace(context(), tables_);
  }
  void Step(double rain) {
    grid("precipitation").Fill(rain);
    model_->RunTimeStep({2001, 1, 1, 24});
    // Tests read the statistics files right after a step, so the buffered rows have to be written
    // out here.
    model_->FlushStatistics();
  }
  void Expect(const std::string& identifier, const std::vector<double>& cells) {
    EXPECT_THAT(CellsOf(grid(identifier)), Pointwise(DoubleNear(1e-12), cells)) << identifier;
  }

 private:
  ParameterTables tables_;
  std::optional<interzeptionsmodellklasse> model_;
};

TEST(Interception, FillsUpToItsCapacityAndEvaporatesInPlaceOfTranspiration) {
  Forest run({{1, 2, 3}});
  run.Build(1);
  run.Step(10);
  run.Expect("throughfall0", {9, 8, 10});
  // Method 1 is limited by the transpiration demand of 0.5 mm, not by the 1.5 mm of potential
  // interception evaporation, and what evaporates is taken off that demand.
  run.Expect("interception_evaporation0", {0.5, 0.5, 0});
  run.Expect("interception_storage0", {0.5, 1.5, 0});
  run.Expect("pot_transpiration0", {0, 0, 0.5});
  run.Step(2);
  // Evaporation freed 0.5 mm in the first two cells, so 2 - 0.5 = 1.5 falls through.
  run.Expect("throughfall1", {1.5, 1.5, 2});
  EXPECT_THAT(FileText("si_Layer_1.txt"),
              HasSubstr("interception_storage_in_mm_layer_1__submodel:interception_model"));
}

TEST(Interception, Method2HasItsOwnDemandAndOtherMethodsNone) {
  for (const int method : {2, 0}) {
    Forest run({{1, 2, 3}});
    run.Build(method);
    // The soil's demand is part of the total, but a single layer hands its own to the cell.
    run.grid("pot_transpiration0").Fill(0.8);
    run.Step(10);
    using Cells = std::vector<double>;
    // Method 2 evaporates up to 1.5 mm but no more than is stored, which is 1 mm in the first
    // cell.
    run.Expect("interception_evaporation0", method == 2 ? Cells{1, 1.5, 0} : Cells{0, 0, 0});
    const Cells transpiration = method == 2 ? Cells{0, 0, 0.5} : Cells{0.5, 0.5, 0.5};
    run.Expect("pot_transpiration1", transpiration);
    run.Expect("pot_transpiration0", transpiration);
  }
}

TEST(Interception, WaterFallsPastLayersWithoutLandUse) {
  Forest run({{2, kNo, kNo}, {kNo, 1, kNo}, {1, kNo, kNo}});
  run.Build(1);
  run.Step(10);
  // Layer 1 gets the rain first. In the first cell it keeps 2 of 10 mm, layer 2 is absent and
  // shows 0, and layer 3 still receives the 8 mm and passes on 7.
  run.Expect("throughfall1", {8, 0, 0});
  run.Expect("throughfall2", {0, 9, 0});
  run.Expect("throughfall3", {7, 0, 0});
  run.Expect("throughfall0", {7, 9, 10});
  run.Expect("interception_evaporation0", {1, 0.5, 0});
  run.Expect("interception_storage0", {2, 0.5, 0});
  // Each layer present takes its 0.5 mm off the total of 1.5.
  run.Expect("pot_transpiration0", {0.5, 1, 1.5});
  EXPECT_NEAR(TableColumn("throughfall_Layer_2.txt", 0).at(0), 3, 1e-5);
}

TEST(Interception, GlaciersCountAsZeroAndPassNothingOnWhereTheyCoverTheCell) {
  Forest run({{1, 1, 1}});
  run.AddGrid("ice_firn", 1);
  run.AddGrid("GlacierizedCells", {{kNo, 0.5, 2}});
  run.Build(1);
  run.Step(10);
  // The cell without a glacier value behaves like one without ice. A share of 0.5 leaves the
  // cell's own value at 9 and only halves its weight in the table below, while a share of 2 acts
  // as full cover.
  run.Expect("throughfall0", {9, 9, 0});
  run.Expect("pot_transpiration0", {0, 0, 0.5});
  EXPECT_NEAR(TableColumn("throughfall.txt", 0).at(0), (9 + 4.5 + 0) / 3, 1e-5);
}

TEST(Interception, RefusesANegativeSIdickeWhereALandUseFallsBackOnIt) {
  Forest run({{1, 2, 3}});
  EXPECT_EQ(FailureCode([&] { run.Build(1, false, "-0.1"); }), 17);
  EXPECT_THAT(run.console(), HasSubstr("SIdicke is -0.1 mm, but land use "));
}

TEST(Interception, WithoutEvapotranspirationMissesTheDemandOfTheWholeCellFirst) {
  TestRun run(Rows{{1}});
  for (const char* grid :
       {"precipitation", "landuse1", "leaf_area_index1", "vegetation_coverage_degree1"}) {
    run.AddGrid(grid, 1);
  }
  run.SetControlFile("[interception_model]\n" + InterceptionSection(1, false, "1440"));
  const ParameterTables tables;
  EXPECT_EQ(FailureCode([&] { interzeptionsmodellklasse model(run.context(), tables); }), 33);
  EXPECT_THAT(run.console(), HasSubstr("pot_transpiration0"));
}

TEST(Interception, PrefersTheOutflowOfTheSnowAndStartsFromItsFiles) {
  Forest run({{2, 2, 2}});
  run.AddGrid("snowcover_outflow", 2);
  for (const char* file : {"si.grd", "si_Layer_1.grd"}) {
    PutFile(file,
            "ncols 3\nnrows 1\nxllcorner 0\nyllcorner 0\ncellsize 100\nnodata_value -9999\n"
            "0 1.5 2\n");
  }
  run.Build(1, true);
  run.Step(50);
  // The 50 mm of rain are ignored for the 2 mm of outflow. Half the ground is covered, so at most
  // 2 * 0.5 = 1 mm is caught: the empty storage takes 1, the one at 1.5 takes the missing 0.5, and
  // the full one nothing.
  run.Expect("throughfall0", {1, 1.5, 2});
}

}  // namespace
}  // namespace brumo
