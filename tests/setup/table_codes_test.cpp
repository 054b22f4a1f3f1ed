/*
 * Checks how the codes in land use and soil grids become indices into their tables, and how
 * further grids follow from them. The fixture holds a scenario that a test may change until
 * SetUpModel writes it and runs the set-up steps. Tests then look at grids, files and console
 * text, or drive rereading and the daily update by hand. The refusal tests use Scenario::Run
 * instead and compare its exit code and message.
 */
#include <sstream>

#include "setup/setup_module.h"
#include "support/landuse_text.h"
#include "support/scenario.h"

namespace brumo {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

/// Three cells, the last outside the catchment. The codes 2 and 1 stand at each other's index.
class TableCodes : public ::testing::Test {
 protected:
  TableCodes() {
    // The order in the table sets the index: land use 2, 1 and 30 become 1, 2 and 3, and soils 7
    // and 9 become 1 and 2. Soil 5 in the last cell is in no table, which is accepted outside the
    // catchment.
    scenario_.SetSection("landuse_table", "3\n" + LanduseBlock(2, "RootDepth = 2 2 2;") +
                                              LanduseBlock(1, "RootDepth = .5 .5 .5;") +
                                              LanduseBlock(30, "RootDepth = 3 3 3;"));
    scenario_.SetSection("soil_table", "2\n7 sand 10 30 1e-4 100\n9 clay 30 50 1e-6 400");
    scenario_.AddStandardGrid("landuse", {{1, 2, 30}});
    scenario_.AddStandardGrid("soil_types", {{9, 7, 5}});
    scenario_.AddVariableGrid("albedo", 0.9);
  }

  void UseLayers(const std::string& first_entry_layers) {
    // Codes 50 and 60 get the indices 1 and 2 of the layer table. Their layers are codes of
    // landuse_table, and -9999 stands for no layer.
    scenario_.SetSection("multilayer_landuse", "2\n50 a { Landuse_Layers = " + first_entry_layers +
                                                   "; }\n60 b { Landuse_Layers = 1, -9999; }");
    scenario_.AddStandardGrid("landuse", {{60, 50, kNo}});
  }

  void SetUpModel() {
    scenario_.Write();
    while (!setup_.InitNextStep()) {
    }
  }
  std::vector<double> Cells(std::string_view name) { return CellsOf(setup_.GetGrid(name)); }

  Scenario scenario_{{{1, 1, kNo}}};
  // Members are built in this order and destroyed in reverse. Each of the next three is handed the
  // one before it, so they must not be reordered.
  std::ostringstream console_;
  DiagStream diag_{"setup.xml", Level::kDebug, console_};
  RunContext context_{diag_};
  defaultini setup_{context_, Scenario::kControlFile};
};

TEST_F(TableCodes, BecomeIndicesAndGiveTheStartGrids) {
  scenario_.AddStandardGrid("hydraulic_conductivity", 1);
  SetUpModel();
  // Without a layer table the grid is found as landuse1 only.
  EXPECT_EQ(setup_.FindGrid("landuse"), nullptr);
  EXPECT_THAT(Cells("landuse1"), ElementsAre(2, 1));
  // Cells leaves out cells beyond the catchment, so this one is read by position: it is renumbered
  // as well, from 30 to 3.
  EXPECT_EQ(setup_.GetGrid("landuse1").At({1, 3}), 3);
  EXPECT_THAT(console_.str(),
              HasSubstr("2 replaced by 1 ...\n1 replaced by 2 ...\n30 replaced by 3"));
  // Codes 1 and 2 must be swapped, not replaced one after the other: turning 2 into 1 and then 1
  // into 2 would give both cells the same root depth.
  EXPECT_THAT(GridValues("out/root_depth1"), ElementsAre(0.5, 2, kNo));
  EXPECT_THAT(GridValues("out/SurfaceEvaporationResistance"), ElementsAre(200, 200, kNo));
  // The first number of the soil line times ten times the root depth: 30 * 10 * 0.5 = 150 for clay
  // and 10 * 10 * 2 = 200 for sand.
  EXPECT_THAT(GridValues("out/soil_types.$fk"), ElementsAre(150, 200, 0));
  EXPECT_THAT(GridValues("out/soil_types.$na"), ElementsAre(0.5, 0.3, 0));
  EXPECT_FALSE(std::filesystem::exists("out/soil_types.$k"));
}

TEST_F(TableCodes, RereadGridsAreRenumberedAndRestoredWithTheirLayers) {
  UseLayers("30, 2");
  const std::string kTemporary = "periodicity = 1 M 1 persistent = 0 1";
  scenario_.AddStandardGrid("landuse", {{60, 50, kNo}}, kTemporary);
  scenario_.AddStandardGrid("soil_types", {{9, 7, 5}}, kTemporary);
  scenario_.PutGrid("landuse_2001010124", {{50, 60, kNo}});
  scenario_.PutGrid("soil_types_2001010124", {{7, 7, 7}});
  SetUpModel();
  const auto expect_grids_of_the_start = [&] {
    EXPECT_THAT(Cells("landuse"), ElementsAre(2, 1));
    // Cell 1 has code 60, whose only layer 1 has index 2. Cell 2 has code 50, whose layers 30 and
    // 2 have the indices 3 and 1.
    EXPECT_THAT(Cells("landuse1"), ElementsAre(2, 3));
    EXPECT_THAT(Cells("landuse2"), ElementsAre(kNo, 1));
    EXPECT_THAT(Cells("soil_types"), ElementsAre(2, 1));
  };
  expect_grids_of_the_start();
  EXPECT_THAT(GridValues("out/root_depth2"), ElementsAre(kNo, 2, kNo));

  setup_.ReadPeriodicGrids({2001, 1, 1, 24});
  EXPECT_THAT(Cells("landuse1"), ElementsAre(3, 2));
  EXPECT_THAT(Cells("landuse2"), ElementsAre(1, kNo));
  EXPECT_THAT(Cells("soil_types"), ElementsAre(1, 1));
  EXPECT_EQ(Cells("root_depth2")[0], 2);

  // The reread grids last for one step, so the layers and soils of the start must be back on the
  // second day.
  setup_.ReadPeriodicGrids({2001, 1, 2, 24});
  expect_grids_of_the_start();

  // Code 2 is in landuse_table but not in multilayer_landuse, so it is refused here.
  scenario_.PutGrid("landuse_2001020124", {{50, 2, kNo}});
  EXPECT_EQ(FailureCode([&] { setup_.ReadPeriodicGrids({2001, 2, 1, 24}); }), 311);
}

TEST_F(TableCodes, DailyUpdateFollowsARereadLanduse) {
  scenario_.AddStandardGrid("landuse", {{1, 2, 30}}, "periodicity = 1 M 2");
  scenario_.PutGrid("landuse_2001010224", {{30, 2, 30}});
  scenario_.AddVariableGrid("soil_storage", 0.5);
  SetUpModel();
  std::vector<Grid> soil(4, Grid(setup_.domain(), 0));
  for (const int day : {1, 2}) {
    // Rereading comes first, so that the update of day 2 sees code 30 in cell 1: root depth 3, and
    // 30 * 10 * 3 = 900.
    setup_.ReadPeriodicGrids({2001, 1, day, 24});
    setup_.UpdateActualParameters({2001, 1, day, 24}, 1440,
                                  {&soil[0], &soil[1], &soil[2], &soil[3]});
  }
  EXPECT_THAT(Cells("root_depth1"), ElementsAre(3, 2));
  EXPECT_THAT(Cells("available_soil_moisture"), ElementsAre(900, 200));
  // ksat_topmodel of clay and of sand; the cell beyond the catchment's rows holds 0.
  EXPECT_THAT(GridValues("out/soil_types.$k"), ElementsAre(1e-6, 1e-4, 0));
}

TEST_F(TableCodes, UnknownCodesEndTheRun) {
  scenario_.AddStandardGrid("soil_types", {{9, 7.5, 5}});
  EXPECT_TRUE(FailedWith(scenario_.Run(), 32,
                         "soil type 7.5 in grid soil_types (soil_types)\nis not present in the "
                         "control file"));
  // The soil code 7.5 is still in the scenario, so this and the later cases also show that land
  // use faults are reported before soil faults.
  scenario_.AddStandardGrid("landuse", {{1, kNo, 1}});
  EXPECT_TRUE(FailedWith(scenario_.Run(), 31, "land use -9999 in grid landuse (landuse)"));
  UseLayers("30, 4");
  EXPECT_TRUE(FailedWith(scenario_.Run(), 312, "Here, code 4 is missing."));
  UseLayers("-9999, 2");
  EXPECT_TRUE(FailedWith(scenario_.Run(), 312, "line 1 contains -9999 as first layer code"));
  UseLayers("30, 2");
  scenario_.AddStandardGrid("landuse2", 30);
  EXPECT_TRUE(FailedWith(scenario_.Run(), 31, "landuse2 is made from the grid landuse"));
}

TEST_F(TableCodes, LanduseNeedsAnAlbedoGrid) {
  // This replaces the section in which the fixture had put the albedo grid.
  scenario_.SetSection("variable_grids", "0");
  EXPECT_TRUE(FailedWith(scenario_.Run(), 12, "Albedo Grid not found"));
}

}  // namespace
}  // namespace brumo
