/*
 * Runs the soil model hour by hour over five cells and compares its runoff, grids, statistics and
 * state file with values worked out by hand. A test first sets grids and section texts on a
 * Hillside, then calls Build, which writes the control file and constructs the model from it. Step
 * then feeds one hour of rain and returns a runoff depth averaged over the four cells of subbasin
 * 4, and Finish closes the run when the output files are wanted. The state tests pass the file
 * written by one run on to a second one, and one test drives FlowTimeDistribution without the
 * model.
 */
#include "support/soil_model.h"

#include <cmath>

#include "vertical/soil/infiltration_model.h"

namespace brumo {
namespace {

using ::testing::DoubleNear;
using ::testing::ElementsAre;
using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::Pointwise;
using ::testing::StartsWith;

/// One row of cells in hourly steps, with a full root zone of 100 mm and 10 mm/h of conductivity.
/// Subbasin 4 has four cells and subbasin 9 one.
class Hillside : public TestRun {
 public:
  inline static const Rows kSubbasins = {{4, 4, 4, 4, 9}};

  Hillside() : TestRun({{1, 1, 1, 1, 1}}) {
    AddGrid("[elevation_model]", 400);
    AddGrid("zonegrid_soilmodel", kSubbasins);
    // In m/s. Constructing the model rewrites this grid in mm, so it reads 10 after Build.
    AddGrid("hydraulic_conductivity", 10 / 3.6e6);
    AddGrid("topographic_faktor", 20);
    AddGrid("soil_storage", 1);
    AddGrid("available_soil_moisture", 100);
    AddGrid("root_depth1", 0.5);
    AddGrid("soil_types", 1);
    AddGrid("fillable_porosity", 0.2);
    AddGrid("precipitation", 0);
    tables_.soils.Add({.PoreFractionAboveFCap = 0.2, .suction = 150});
    // Soil type 2 in the soil_types grid. Its 0.05 is what fillable_porosity holds once a cell
    // changes to this type.
    tables_.soils.Add({.PoreFractionAboveFCap = 0.05, .suction = 10});
  }

  /// Replaces or adds a grid.
  void Set(const std::string& identifier, const std::vector<double>& row) {
    if (!context().grids.Find(identifier)) AddGrid(identifier, 0);
    // A row shorter than the grid changes just the leading cells, so {kNo} touches the first cell
    // alone. A longer one would write past the end.
    std::ranges::copy(row, grid(identifier).cells().begin());
  }

  // Makes the first cell a lake 0.5 m deep. Call it before Build, which reads lake_section and
  // converts the depths from metres to millimetres.
  void AddLake(int initialization = 1) {
    Set("lake_codes", {0, kNo, kNo, kNo, kNo});
    Set("max_ponding_storage", {0.5, 0.002, kNo, 0, 0});
    AddGrid("ponding_storage_top", 0);
    lake_section = Concat("[lake_model]\n1\n", initialization, "\n");
  }

  infiltrationsmodellklasse& Build(const SoilSection& soil = {}) {
    SetControlFile("[soil_model]\n" + soil.Text(kSubbasins, "60") + "[infiltration_model]\n" +
                   infiltration_section + lake_section);
    // Grids and sections must be complete here. A second call destroys the earlier model, and
    // references to it with it.
    model_.emplace(context(), tables_).SetInitialised(true);
    return *model_;
  }

  /// Returns the runoff of subbasin 4.
  double Step(double rain) {
    // Refilled for each step because the model takes the snow's direct share out of this grid.
    grid("precipitation").Fill(rain);
    model_->RunTimeStep({2001, 1, 1, ++hour_});
    // Zones count from 1 in the order of their codes, so 1 is subbasin 4 and 2 is subbasin 9.
    return model_->GetSubbasinRunoff()->at(1);
  }
  std::vector<double> Steps(const std::vector<double>& rain) {
    std::vector<double> runoff;
    runoff.reserve(rain.size());
    for (const double amount : rain) runoff.push_back(Step(amount));
    return runoff;
  }

  /// Returns the storage-content file.
  std::string Finish() {
    model_->Release();
    EXPECT_TRUE(context().storage_content.Write(diag(), settings(), context().warm_state));
    context().warm_state.Commit();
    return FileText("state.txt");
  }

  // Build copies both texts into the control file, so a change made afterwards has no effect on
  // the model already built.
  std::string infiltration_section = "0\n";
  std::string lake_section;

 private:
  ParameterTables tables_;
  // Empty until Build, so Step and Finish need a Build first. Declared after tables_, from which
  // it is constructed, so that it is destroyed before them.
  std::optional<infiltrationsmodellklasse> model_;
  int hour_ = 0;
};

// Compares element by element with an absolute tolerance, and fails when the lengths differ.
auto Near(const std::vector<double>& values) { return Pointwise(DoubleNear(1e-9), values); }

TEST(SoilModel, StartsFromTheTableAndTheTopography) {
  Hillside run;
  run.Set("topographic_faktor", {19, 20, 20, 21, 22});
  auto& model = run.Build({.k_ELS_QI = 10, .SUZini = 10, .SDini = 0.5});
  // The mean deficit is 0.5 * 100 = 50 mm, the mean topographic factor of subbasin 4 is 20 and m
  // is 50 mm. The first cell gets 50 + 50 * (20 - 19) = 100 and the fourth 50 + 50 * (20 - 21) =
  // 0. The last cell is its own mean and stays at 50.
  EXPECT_THAT(CellsOf(run.grid("saturation_deficite")), Near({100, 50, 50, 0, 50}));
  EXPECT_THAT(CellsOf(run.grid("hydraulic_conductivity")), Near({10, 10, 10, 10, 10}));
  // Runoff is there before the first step: interflow of about 0.952 mm from the 10 mm store with a
  // constant of 10 h, plus base flow of about 0.273 mm, whose exponent is the mean factor 20 plus
  // 50 mm / m = 1.
  EXPECT_NEAR(model.GetSubbasinRunoff()->at(1),
              10 * (1 - std::exp(-0.1)) + 3.6e8 * std::exp(-20 - 1), 1e-9);
  EXPECT_EQ(model.water_grids().inaktive_soil_moisture, &run.grid("inaktive_soil_moisture"));
}

// Runoff is a depth, so a factor common to the areas of all cells must cancel out, also on the way
// through three flow time zones.
TEST(SoilModel, AUniformCellWeightChangesNoMillimetre) {
  const auto runoff = [](double weight) {
    Hillside run;
    run.domain().SetAreas(std::vector(5, weight));
    run.Set("topographic_faktor", {18, 20, 21, 23, 22});
    run.Set("flow_times", {1, 1, 4000, 8000, 1});
    run.Build({.method = 2, .alpha = 0.1, .SUZini = 5});
    return run.Steps({0, 20, 50, 0, 0, 0});
  };
  EXPECT_THAT(runoff(0.5), Near(runoff(1)));
}

TEST(SoilModel, AllRainLeavesAsRunoffOrIsStoredWhateverTheCellWeights) {
  Hillside run;
  const std::vector<double> weights = {0.5, 1, 1.5, 2, 1};
  run.domain().SetAreas(weights);
  run.Set("topographic_faktor", {18, 20, 21, 23, 22});
  run.Set("soil_storage", {0.2, 0.9, 0.5, 1, 1});
  run.Set("available_soil_moisture", {100, 0, 50, kNo, 100});
  run.Set("flow_times", {1, 1, 4000, 8000, 1});
  run.infiltration_section = InfiltrationSection(0.3, "60");
  run.Build({.k_ELS_QD = 2, .Pgrenz = 8, .Rrueck = 0.7});
  // Water held by subbasin 4 as a mean depth. The deficit is water that is lacking, so it counts
  // negatively. kNo is negative and becomes a capacity of 0, and 5 is the sum of the four weights.
  const auto stored = [&] {
    double sum = 0;
    for (const Cell cell : CellRange{0, 4}) {
      const double capacity = std::max(run.grid("available_soil_moisture")[cell], 0.0);
      sum += weights[cell.index] *
             (run.grid("soil_storage")[cell] * capacity + run.grid("interflow_storage")[cell] +
              run.grid("unsaturated_zone_storage")[cell] - run.grid("saturation_deficite")[cell]);
    }
    return sum / 5;
  };
  const double before = stored();
  double runoff = 0;
  // Five wet hours bring 225 mm. The long dry spell afterwards lets the water still under way in
  // the flow time zones reach the outlet, since stored() does not count it.
  for (int hour = 0; hour < 1000; ++hour) runoff += run.Step(hour < 5 ? 45 : 0);
  // The deficit grid shows the last step's base flow only in the next step.
  run.Step(0);
  EXPECT_NEAR(runoff + stored() - before, 5 * 45, 1e-6);
}

TEST(SoilModel, DirectRunoffArrivesAfterItsFlowTime) {
  Hillside run;
  run.Set("flow_times", {3600, 7201, 10800, 0, 1});
  // All rain becomes direct runoff without delay in a storage. Flow times are in seconds and round
  // up to whole steps, so 3600 gives zone 1 and 7201 gives zone 3. Of the three cells that count,
  // one lies in zone 1 and two in zone 3: 6 mm yields 2 mm at once and 4 mm two steps later, and
  // the third hour has 2 + 4 = 6.
  run.Build(SoilSection::PassThrough());
  // The cell of flow time 0 does not count.
  EXPECT_THAT(run.Steps({6, 6, 6, 0, 0, 0}), Near({2, 2, 6, 4, 4, 0}));
  // The model replaces the seconds in the grid with the zone numbers.
  EXPECT_THAT(CellsOf(run.grid("flow_times")), ElementsAre(1, 3, 3, 0, 1));
  EXPECT_EQ(FileText("modell.log"),
            "Fliesszeitverteilung:\nTG\t   4\t(  3\tZonen):\t0.333\t0.000\t0.667\n"
            "TG\t   9\t(  1\tZonen):\t1.000\n");
}

/// Without flow times, a subbasin's outlet gets the mean of its cells' direct runoff of the step,
/// weighted by their areas, over cells in several blocks.
TEST(FlowTimeDistribution, GathersTheStepsRunoffOfEveryBlock) {
  Rows codes(1);
  for (int col = 0; col < 1500; ++col) codes[0].push_back(col / 110 % 2 + 1);
  TestRun run(codes);
  // With a single block the test would not show that the sums of several blocks are put together.
  ASSERT_GT(run.domain().blocks().size(), 3u);
  std::vector<double> areas(1500);
  for (std::size_t i = 0; i < areas.size(); ++i) areas[i] = 0.5 + (i % 3) * 0.25;
  run.domain().SetAreas(areas);
  const modelobject module(run.context(), "soil_model");
  const ZoneTable& subbasins = *run.context().zones;
  FlowTimeDistribution flow_times(module, subbasins, 60);

  Grid runoff(run.domain(), 0);
  // The second step has half the runoff of the first, so a sum that Advance failed to clear would
  // show up.
  for (const double step : {1.0, 2.0}) {
    for (const Cell cell : run.domain().cells()) runoff[cell] = (cell.index % 7) / step;
    ForEachBlock(run.domain(), [&](CellRange block) { flow_times.AddRunoff(block, runoff); });
    flow_times.Advance();
    std::vector<double> volume(3), area(3);
    for (const Cell cell : run.domain().cells()) {
      volume[subbasins.ZoneOf(cell)] += areas[cell.index] * runoff[cell];
      area[subbasins.ZoneOf(cell)] += areas[cell.index];
    }
    for (int zone = 1; zone <= 2; ++zone) {
      EXPECT_NEAR(flow_times.AtOutlet(zone), volume[zone] / area[zone], 1e-12) << step;
    }
  }
}

TEST(SoilModel, DirectRunoffLeavesALinearStorageWhoseConstantIsInHours) {
  Hillside run;
  SoilSection soil = SoilSection::PassThrough();
  soil.k_ELS_QD = 2;
  run.Build(soil);
  const double a = std::exp(-0.5);  // a step of one hour against 2 h
  // Each hour the storage keeps a = 0.607 of its content and releases the rest: about 2.361, 1.432
  // and 0.869 mm.
  EXPECT_THAT(run.Steps({6, 0, 0}), Near({6 * (1 - a), 6 * (1 - a) * a, 6 * (1 - a) * a * a}));
}

TEST(SoilModel, SnowSendsItsShareOfTheWaterPastTheSoil) {
  Hillside run;
  // The share applies above 10 mm of snow: the cell with exactly 10 sends nothing, the one with
  // 10.1 does.
  run.Set("snowstorage_solid", {0, 10, 10.1, 50, 0});
  run.Build({.QDsnow = 0.25});
  run.Steps({8, 4});
  // A quarter of the last 4 mm is direct flow and 3 mm remain as precipitation, while peakflow
  // keeps the larger 2 mm from the first hour.
  EXPECT_THAT(CellsOf(run.grid("directflow")), Near({0, 0, 1, 1, 0}));
  EXPECT_THAT(CellsOf(run.grid("peakflow")), Near({0, 0, 2, 2, 0}));
  EXPECT_THAT(CellsOf(run.grid("precipitation")), Near({4, 4, 3, 3, 4}));
}

TEST(SoilModel, DelayedBaseFlowStartsAtQBBiniAndStatisticsStackTheFlows) {
  Hillside run;
  run.Build({.method = 2, .k_ELS_QI = 1, .k_ELS_QBB = 1, .alpha = 3, .QBBini = 2, .SUZini = 10});
  run.Step(0);
  run.Finish();
  const double kept = std::exp(-1);
  // One hour against a constant of 1 h keeps exp(-1) of the initial 2 mm and adds the rest from
  // alpha * exp(-deficit / m) = 3 * exp(-100 / 50), about 0.992 mm in all.
  const double QBB = kept * 2 + (1 - kept) * 3 * std::exp(-2);
  const double QB = 3.6e8 * std::exp(-20 - 2);
  // Each flow file includes the flows below it: qb holds QB + QBB, qi adds the interflow, and qg
  // equals qi because there is no direct runoff. The deficit grows by the full 3 * exp(-2), not by
  // the delayed QBB.
  const std::pair<const char*, double> kFiles[] = {
      {"qd.txt", 0},          {"qbb.txt", QBB},
      {"qb.txt", QB + QBB},   {"qi.txt", 10 * (1 - kept) + QB + QBB},
      {"sb.txt", 1},          {"qg.txt", 10 * (1 - kept) + QB + QBB},
      {"sif.txt", 10 * kept}, {"sd.txt", 100 + QB + 3 * std::exp(-2)}};
  for (const auto& [file, value] : kFiles)
    EXPECT_NEAR(TableColumn(file, 0).at(0), value, 1e-5) << file;
}

TEST(SoilModel, LeavesASubbasinWithIceToTheGlacierModelAndWarnsOfOneWithout) {
  Hillside run;
  run.Set("ice_firn", {1, kNo, kNo, kNo, kNo});
  run.Set("GlacierizedCells", {1, 0, 0, 0, 0.3});
  run.infiltration_section = InfiltrationSection(0, "60");
  // 7 is a marker. It must survive the step, because one ice cell is enough to leave the runoff of
  // the whole subbasin alone. The cells without ice are still computed.
  run.Build().GetSubbasinRunoff()->at(1) = 7;
  EXPECT_EQ(run.Step(40), 7);
  EXPECT_EQ(run.grid("infiltration_saturation").cells()[0], 0);
  EXPECT_EQ(run.grid("directflow").cells()[0], 0);
  EXPECT_GT(run.grid("directflow").cells()[1], 0);
  EXPECT_THAT(run.console(), HasSubstr("subbasin 9 has glacier cells"));
  EXPECT_THAT(run.console(), Not(HasSubstr("subbasin 4 has glacier cells")));
}

TEST(SoilModel, LakesAreLoweredByTheirDepthAndYieldNoRunoff) {
  // Method 2 lowers the lake cell by its depth, 400 - 0.5 = 399.5, and method 1 leaves the
  // elevation as it is.
  for (const auto& [initialization, elevation] : {std::pair{1, 400.0}, {2, 399.5}}) {
    Hillside run;
    run.AddLake(initialization);
    run.Build(SoilSection::PassThrough());
    EXPECT_THAT(CellsOf(run.grid("[elevation_model]")), ElementsAre(elevation, 400, 400, 400, 400));
    EXPECT_THAT(CellsOf(run.grid("max_ponding_storage")), ElementsAre(500, 2, kNo, 0, 0));
    // The lake cell gives nothing but still counts in the area: 3 * 8 / 4 = 6.
    EXPECT_NEAR(run.Step(8), 6, 1e-9);
  }
}

TEST(SoilModel, ALakeWithoutRootZoneLowersTheMeanDeficitOfAColdStart) {
  Hillside run;
  run.AddLake();
  run.Set("available_soil_moisture", {0, 100, 100, 100, 100});
  run.Set("topographic_faktor", {23, 19, 19, 19, 20});
  run.Build();
  // The mean is 75 mm, and m is 50 mm.
  EXPECT_THAT(CellsOf(run.grid("saturation_deficite")), Near({-75, 125, 125, 125, 100}));
}

TEST(SoilModel, FollowsASoilTypeThatChangesDuringTheRun) {
  const auto excess = [](bool change_after_start) {
    Hillside run;
    run.infiltration_section = InfiltrationSection(0, "60");
    if (!change_after_start) run.grid("soil_types").Fill(2);
    run.Build();
    run.grid("soil_types").Fill(2);
    run.Step(40);
    EXPECT_THAT(CellsOf(run.grid("fillable_porosity")), Near(std::vector(5, 0.05)));
    return CellsOf(run.grid("infiltration_excess"));
  };
  // A run that starts with type 1 and changes before the first step must match one that had type 2
  // from the start, so nothing derived from the old type may remain.
  EXPECT_EQ(excess(true), excess(false));
}

TEST(SoilModel, UpdatesSlopeStabilityExceptOnLakes) {
  Hillside run;
  run.AddLake();
  for (const char* zero : {"root_cohesion", "soil_cohesion"}) run.AddGrid(zero, 0);
  run.AddGrid("wet_soil_density", 1999.4);
  run.AddGrid("internal_friction_angle", std::atan(1));
  run.AddGrid("soil_depth", 1);
  run.Set("slope_angle", {45, 45, 0, 45, 45});
  // 9 is none of the expected results, so a cell that the model skipped would show.
  const Grid& index = run.AddGrid("soil_stability_index", 9);
  run.Build();
  run.Step(0);
  // The lake gets 0 and the flat cell -1. The 0.75 agrees with 1 - 0.5 / 2: a deficit of 100 mm at
  // a porosity of 0.2 puts the water 0.5 m down in 1 m of soil, which is about twice as dense as
  // water.
  EXPECT_THAT(CellsOf(index), Near({0, 0.75, -1, 0.75, 0.75}));

  run.grid("slope_angle").Assign(Grid(run.domain(), 0));  // as a periodic grid does
  run.Step(0);
  EXPECT_THAT(CellsOf(index), Near({0, -1, -1, -1, -1}));
}

TEST(SoilModel, RefusesCellsThatItCannotCompute) {
  // Grid row, expected exit code and part of the message. Zeros in the conductivity row pass, and
  // the complaint names the first kNo. A flow time of 0 does not count, which leaves subbasin 9
  // without cells, while 3601 puts its single cell in zone 2 and leaves zone 1 empty.
  const std::tuple<std::string, std::vector<double>, int, std::string> kCases[] = {
      {"zonegrid_soilmodel", {4, kNo, 4, 4, 9}, 3, "at row 1, column 2"},
      {"topographic_faktor", {9, 9, kNo, 9, 9}, 25, "column 3; soil_model expects a topographic"},
      {"hydraulic_conductivity", {0, 0, 0, kNo, 0}, 25, "column 4"},
      {"soil_types", {1, 1, 1, 1, kNo}, 25, "column 5"},
      {"soil_storage", {kNo, 1, 1, 1, 1}, 25, "column 1"},
      {"flow_times", {1, -1, 1, 1, 1}, 6, "holds -1 at row 1, column 2"},
      {"flow_times", {1, 1, 1, 1, 0}, 6, "sub basin 9 are NODATA!"},
      {"flow_times", {1, 1, 1, 1, 3601}, 61, "first time zone of subbasin 2 has no cells!"},
      {"lake_codes", {1, 1, 1, 1, 1}, 17, "[lake_model]"}};
  for (const auto& [identifier, row, code, message] : kCases) {
    Hillside run;
    run.Set(identifier, row);
    EXPECT_EQ(FailureCode([&] { run.Build(); }), code) << identifier;
    EXPECT_THAT(run.console(), HasSubstr(message));
  }
}

TEST(SoilModel, RefusesALakeWithoutMethodOrDepth) {
  for (const auto& [initialization, code] : {std::pair{3, 211}, {2, 25}}) {
    Hillside run;
    run.AddLake(initialization);
    // Only the lake cell loses its depth. Method 3 fails with 211 even so, which shows that the
    // method is checked before the depth.
    run.Set("max_ponding_storage", {kNo});
    EXPECT_EQ(FailureCode([&] { run.Build(); }), code);
  }
}

class SoilStateSection : public ::testing::Test {
 protected:
  // Puts the fourth cell in the second flow time zone, so a quarter of the direct runoff is still
  // under way after one step. Writer and reader need the same zones.
  static void Prepare(Hillside& run) { run.Set("flow_times", {1, 1, 1, 3601, 1}); }

  static std::string StateAfterAShower() {
    Hillside run;
    Prepare(run);
    run.Build(SoilSection::PassThrough());
    run.Step(8);
    return run.Finish();
  }

  // The default Pgrenz has to equal the value in PassThrough, because loading compares the stored
  // parameters with those of the control file.
  static void BuildFrom(Hillside& run, const std::string& state, double Pgrenz = 100) {
    Prepare(run);
    PutFile("state.txt", state);
    SoilSection soil = SoilSection::PassThrough();
    soil.Pgrenz = Pgrenz;
    soil.read_mode = 2;
    run.Build(soil);
  }

  const std::string state_ = StateAfterAShower();
};

TEST_F(SoilStateSection, CarriesTheRunoffThatIsOnItsWay) {
  EXPECT_THAT(state_, StartsWith("[soil_model]\n2 (number of subasins)\n4\t9\t(code)\n"
                                 "50\t50\t(m:\trecession constant)\n"));
  // Of 8 mm of rain, three cells deliver 3 * 8 / 4 = 6 mm in the first step, stored as QD[1]. The
  // other 2 mm wait in zone 2 and come out in the first step after the restart.
  EXPECT_THAT(
      state_,
      EndsWith("0\t0\t(SR_Anteil:\tsurface runoff fraction of snowmelt)\n1 2 (zone 1 and maxzeit)\n"
               "4.000000 24.000000 1.000000 0.750000 4.000000 "
               "(zoneFZT.n/.sx/.zonenwert/.rel/.RelCellSum)\n"
               "1.000000 8.000000 2.000000 0.250000 1.000000 "
               "(zoneFZT.n/.sx/.zonenwert/.rel/.RelCellSum)\n"
               "6.000000 (QD[1])\n2 1 (zone 2 and maxzeit)\n"
               "1.000000 8.000000 1.000000 1.000000 1.000000 "
               "(zoneFZT.n/.sx/.zonenwert/.rel/.RelCellSum)\n8.000000 (QD[2])\n\n"));
  Hillside run;
  BuildFrom(run, state_);
  EXPECT_THAT(run.Steps({0, 0}), Near({2, 0}));
}

TEST_F(SoilStateSection, IsRefusedWithOtherParametersOrWhenCutShort) {
  {
    Hillside run;
    EXPECT_EQ(FailureCode([&] { BuildFrom(run, state_, 100.01); }), 71);
    EXPECT_THAT(run.console(), HasSubstr("reading Pgrenz:\nvalue in actual control is:   100.01"));
  }
  // Tries every seventh length, starting with an empty file, and stops short of the text that
  // lacks just its last newline.
  for (std::size_t length = 0; length < state_.size() - 1; length += 7) {
    Hillside run;
    ASSERT_EQ(FailureCode([&] { BuildFrom(run, state_.substr(0, length)); }), 71) << length;
  }
  Hillside run;
  // No state was put in place for this run, which has its own code, 64, apart from the 71 for
  // content that does not fit.
  EXPECT_EQ(FailureCode([&] { run.Build({.read_mode = 2}); }), 64);
}

}  // namespace
}  // namespace brumo
