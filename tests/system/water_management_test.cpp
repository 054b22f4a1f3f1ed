/*
 * Runs small river networks with abstractions, transfers, reservoirs and lakes, and compares the
 * output files with amounts worked out by hand. The helpers below build the text of single items;
 * a test joins them into one routing description, sets the rule sections they refer to, runs the
 * model and reads the columns back. The order of the items matters, as they act on the water one
 * after the other. The first fixture works on plain rivers, the lake fixtures on a five-cell grid
 * where a reservoir is tied to lake cells. A run replaces the results of the one before, so these
 * must be read in between.
 */
#include <cmath>
#include <filesystem>

#include "support/evapotranspiration_model.h"
#include "support/routing_model.h"

namespace brumo {
namespace {

using ::testing::DoubleNear;
using ::testing::Each;
using ::testing::Gt;
using ::testing::HasSubstr;
using ::testing::StartsWith;

/// The value columns of a reservoir's file; the terms are those in m³.
enum Column { kW, kA, kV, kQin, kQout = 6, kETR = 15, kPREC = 18, kAbstr = 24, kErr = 27 };

// Blank lines in place of the optional settings that may follow a rule's table, such as TargetCap,
// WeekDays, start_hour and stop_hour. The table's last row needs its own line break before them.
const std::string kNoLimits = "\n\n\n\n";
// A single row with a release of 0, so the reservoir gives off nothing by rule and the other terms
// of its balance can be seen alone.
const std::string kClosed = "1\n1e12 0\n" + kNoLimits;

// On 36 km², 1 mm in an hour is 36000 m³ or 10 m³/s; the expected values below build on this.
std::string Outlet(int code) { return Concat("TG ", code, " (AE=36, factor=1)\n"); }

std::string Abstraction(int number, const std::string& mode) {
  return Concat("AL ", number, " (modus = ", mode, ")\n");
}

// Receives what the internal abstraction of the same number takes elsewhere.
std::string InternalInflow(int number) {
  return Concat("ZL ", number, " (modus = intern , ", ChannelValues(), ")\n");
}

// The code also selects the rule section and names the output file. `more` goes behind C0 because
// the items are expected in a fixed order.
std::string Reservoir(int code, double volume, const std::string& more = "") {
  return Concat("SP ", code, " (file = res", code, ".txt V0 = ", volume, ", C0 = 0 0 0 0 0 0 0 0 0",
                more, ")\n");
}

std::vector<double> Series(int reservoir, Column column) {
  return TableColumn(Concat("out/res", reservoir, ".txt"), column);
}

// Rules and input files have to be set before Run, which supplies the network. GoogleTest creates
// the fixture anew for each test, so no rule carries over within river_.
class WaterManagement : public ::testing::Test {
 protected:
  void SetReservoirRule(int code, const std::string& text) {
    river_.SetSection(Concat("abstraction_rule_reservoir_", code), text);
  }
  void SetAbstractionRule(int number, const std::string& text) {
    river_.SetSection(Concat("abstraction_rule_abstraction_", number), text);
  }
  ProgramResult Run(const std::string& descriptions) {
    river_.SetRouting({descriptions});
    return river_.Run();
  }

  RiverScenario river_;
};

TEST_F(WaterManagement, EachModeTakesItsAmountFromTheRiver) {
  river_.SetRain({{1, 2, 4, 0.2}, {0}, {0}});  // 10, 20, 40 and 2 m³/s
  // Column 0 is a decoy, as the case below asks for column 1. Its missing and its negative value
  // both count as 0, and the 7 m³/s are cut to the 2 that the river has.
  PutFile("in.txt", SeriesText(river_.StepDates(), {{0, 3}, {0, kNo}, {0, -2}, {0, 7}}));
  // Interpolated between 5 and 25 m³/s: a flow of 10 gives 2.5, one of 20 gives 7.5, and 40 stays
  // at the last row's 10. TargetCap has no effect here, since there is no receiving river.
  SetAbstractionRule(1, "2 365\n5 0\n25 10\nTargetCap = 1\n" + kNoLimits);
  // The numbers of "extern" are threshold, fraction and maximum: from 20 m³/s it takes (20 - 4) *
  // 0.5 = 8, and from 40 the maximum of 12. In mm they mean the same on 36 km². A threshold of
  // -100 asks for more than there is and empties the river.
  const std::pair<std::string, std::vector<double>> kCases[] = {
      {"extern taken.txt 4 0.5 12 m^3/s", {3, 8, 12, 0}},
      {"extern taken.txt 0.4 0.5 1.2 mm", {3, 8, 12, 0}},
      {"extern taken.txt -100 1 100 m3s", {10, 20, 40, 2}},
      {"from_file input_file = in.txt column = 1 output_file = taken.txt", {3, 0, 0, 2}},
      {"extern_with_rule taken.txt", {2.5, 7.5, 10, 0}},
  };
  for (const auto& [mode, taken] : kCases) {
    SCOPED_TRACE(mode);
    ASSERT_TRUE(Succeeded(Run(Outlet(1) + Abstraction(1, mode))));
    EXPECT_THAT(TableColumn("out/taken.txt", 0), SeriesNear(taken));
    EXPECT_THAT(river_.Discharge(1),
                SeriesNear({10 - taken[0], 20 - taken[1], 40 - taken[2], 2 - taken[3]}));
  }
  // The file left by the last case, the one with a rule.
  EXPECT_THAT(FileText("out/taken.txt"),
              StartsWith("YY\tMM\tDD\tHH\tm^3/s\nabstraction_1\nYY\tMM\tDD\tHH\tm^3/s\n"
                         "2001\t 1\t 1\t 1\t2.5\n"));
}

TEST_F(WaterManagement, ThresholdsKeepTheirDischargeWhenTheAreaIsAdjusted) {
  // The true area is 36 km², so 2 mm are 20 m³/s. The first abstraction takes (20 - 4) * 0.5 = 8;
  // had its threshold been converted with the true area, it would be 8 m³/s and the amount 6.
  river_.SetRain({{2}, {0}, {0}});
  // 0.8 mm on the stated 18 km² are 4 m³/s. The second may take only what the first left above 10.
  ASSERT_TRUE(
      Succeeded(Run("TG 1 (AE=18, factor=1)\n" + Abstraction(1, "extern a.txt 0.8 0.5 9 mm") +
                    Abstraction(2, "extern b.txt 10 1 99 m3/s"))));
  EXPECT_THAT(TableColumn("out/a.txt", 0), Each(8));
  EXPECT_THAT(TableColumn("out/b.txt", 0), Each(2));
}

TEST_F(WaterManagement, ATransferArrivesInFullWhicheverDescriptionComesFirst) {
  river_.SetRain({{2}, {0}, {1}});
  // Takes (20 - 4) * 0.5 = 8 of 20 m³/s and leaves 12.
  const std::string giver = Outlet(1) + Abstraction(1, "intern 4 0.5 99 m3/s");
  // The river here has 10 m³/s of its own, so 18 means that the 8 arrive undiminished in spite of
  // factor=2.
  const std::string taker =
      "TG 3 (AE=72, factor=2) OL 2 (" + ChannelValues() + ")\n" + InternalInflow(1);
  ASSERT_TRUE(Succeeded(Run(giver + taker)));
  EXPECT_THAT(river_.Discharge(1), SeriesNear({12, 12, 12, 12}));
  EXPECT_THAT(river_.Discharge(3), SeriesNear({18, 18, 18, 18}));
  ASSERT_TRUE(Succeeded(Run(taker + giver)));
  // With the receiver described first, the transfer of a step is not known yet when the receiver
  // is worked out: it arrives one step late, and the first value is the river's own 10 m³/s.
  EXPECT_THAT(river_.Discharge(3), SeriesNear({10, 18, 18, 18}));
}

TEST_F(WaterManagement, ATransferByRuleFillsItsTargetUpToTheCapIfThereIsOne) {
  river_.SetRain({{2}, {0, 0.5, 1, 2}, {0}});
  const std::string network =
      Outlet(1) + Abstraction(1, "intern_with_rule") + Outlet(2) + InternalInflow(1);
  // A constant 6 m³/s, limited to what the target lacks up to 12. Its own flows of 0, 5, 10 and 20
  // therefore receive 6, 5 + 6 = 11 in total, then just 2, then nothing.
  SetAbstractionRule(1, "1\n0 6\nTargetCap = 12\n" + kNoLimits);
  ASSERT_TRUE(Succeeded(Run(network)));
  EXPECT_THAT(river_.Discharge(2), SeriesNear({6, 11, 12, 20}));
  SetAbstractionRule(1, "1\n0 6\n" + kNoLimits);
  ASSERT_TRUE(Succeeded(Run(network)));
  EXPECT_THAT(river_.Discharge(2), SeriesNear({6, 11, 16, 26}));
}

TEST_F(WaterManagement, AReservoirFollowsItsRuleAndSpillsWhenFull) {
  // In one sub-step per hour it releases half of what it holds; 1 mm of rain brings 36000 m³.
  river_.SetRain({{1, 0, 9, 0}, {0}, {0}});
  SetReservoirRule(1, "2\n0 0\n72000 10\n" + kNoLimits);
  ASSERT_TRUE(Succeeded(Run(Outlet(1) + Reservoir(1, 7200, ", dTmin = 3600"))));
  // The inflow is added before the release: 7200 + 36000 = 43200 m³ give 6 m³/s and leave 21600.
  // In the third hour 324000 m³ go far beyond the table's 72000, and the whole inflow of 90 m³/s
  // passes on while the volume stays at 10800.
  EXPECT_THAT(river_.Discharge(1), SeriesNear({6, 3, 90, 1.5}));
  EXPECT_THAT(Series(1, kV), SeriesNear({21600, 10800, 10800, 5400}));
  EXPECT_THAT(FileText("out/res1.txt"),
              HasSubstr("\tErr[m3s]\nreservoir_1\nYY\tMM\tDD\tHH\tW[m]\tA[m2]\tV[m3]\tQin[m3]\t"));
  EXPECT_THAT(FileText("out/res1.txt"),
              HasSubstr("\n2001\t 1\t 1\t 1\t0\t0\t21600\t36000\t0\t10\t21600\t0\t6\t0\t"));
}

TEST_F(WaterManagement, BeforeAReservoirTheAbstractionsSeeItsVolumeAsAFlow) {
  // 72000 m³ are 20 m³/s for an hour. Of that the threshold takes half of what lies above 4, and
  // the table 5 m³/s of what is left.
  river_.SetRain({{0}, {0}, {0}});
  SetReservoirRule(1, kClosed);
  PutFile("in.txt", SeriesText(river_.StepDates(), {{5}, {5}, {5}, {5}}));
  ASSERT_TRUE(
      Succeeded(Run(Outlet(1) + Abstraction(1, "extern a.txt 4 0.5 100 m3/s") +
                    Abstraction(2, "from_file input_file = in.txt column = 0 output_file = b.txt") +
                    Reservoir(1, 72000))));
  // First hour: 20 m³/s less 8 and 5 leaves 7, or 25200 m³. Second: 7 less 1.5 and 5 leaves 0.5.
  // Third: that is below the threshold, and the table gets the last 0.5 instead of its 5.
  EXPECT_THAT(TableColumn("out/a.txt", 0), SeriesNear({8, 1.5, 0, 0}));
  EXPECT_THAT(TableColumn("out/b.txt", 0), SeriesNear({5, 5, 0.5, 0}));
  EXPECT_THAT(Series(1, kV), SeriesNear({25200, 1800, 0, 0}));
  EXPECT_THAT(Series(1, kAbstr), SeriesNear({46800, 23400, 1800, 0}));
  EXPECT_THAT(river_.Discharge(1), SeriesNear({0, 0, 0, 0}));
}

TEST_F(WaterManagement, RulesGoBySeasonWeekdayAndHour) {
  river_.SetTimeStep(720);
  // Eight steps, one ending at noon and one at midnight on each of the four days.
  river_.SetPeriod({2001, 1, 4, 12}, {2001, 1, 7, 24});  // Thursday to Sunday
  // Two seasons, up to day 4 and up to day 365, with a release of 1 and 2 m³/s. Days count from
  // Monday as 1, so from 5 January on water is released on Friday and Sunday, and through
  // start_hour 13 just in the second half of the day.
  SetReservoirRule(1, "2 4 365\n0 1 2\n1e9 1 2\nWeekDays = 1234567 57\nstart_hour = 1 13\n\n");
  // 3 m³/s on Friday and Saturday until noon, which are the third and the fifth step.
  SetAbstractionRule(1, "1\n0 3\n\nWeekDays = 56\n\nstop_hour = 12");
  ASSERT_TRUE(Succeeded(Run(Outlet(1) + Abstraction(1, "intern_with_rule_from_reservoir") +
                            Reservoir(1, 1e8) + Outlet(2) + InternalInflow(1))));
  EXPECT_THAT(river_.Discharge(1), SeriesNear({1, 1, 0, 2, 0, 0, 0, 2}));
  EXPECT_THAT(river_.Discharge(2), SeriesNear({0, 0, 3, 0, 3, 0, 0, 0}));
}

TEST_F(WaterManagement, ATransferFromAReservoirHeedsTheRiverBelowItsTarget) {
  river_.SetRain({{0}, {0.8}, {0}});
  SetReservoirRule(1, kClosed);
  // In the first step the target gets the full 6 on top of its 8 m³/s; after that 12 - 8 = 4 are
  // enough.
  SetAbstractionRule(1, "1\n0 6\nTargetCap = 12\n" + kNoLimits);
  ASSERT_TRUE(Succeeded(Run(Outlet(1) + Abstraction(1, "intern_with_rule_from_reservoir") +
                            Reservoir(1, 1e6) + Outlet(2) + InternalInflow(1) +
                            "TG 3 (AE=72, factor=1) OL 2 (" + ChannelValues() + ")")));
  // It learns of the 8 m³/s in the river one step late.
  EXPECT_THAT(river_.Discharge(2), SeriesNear({14, 12, 12, 12}));
}

TEST_F(WaterManagement, ReservoirsKeepTheirBalanceAloneAndInSeriesUntilTheyRunDry) {
  river_.SetHours(1, 12);
  river_.SetRain({{2, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0.1, 0}, {0}, {0}});
  // The release is 1 m³/s even at a volume of 0, so the reservoirs run dry in a finite time and
  // the cut at zero is tested.
  for (const int code : {1, 2}) SetReservoirRule(code, "2\n0 1\n200000 9\n" + kNoLimits);
  SetAbstractionRule(1, "1\n0 2\n" + kNoLimits);
  constexpr double kStart = 20000;
  // Bounds the rounding of volumes printed with six digits, which for these sizes is at most 0.5
  // m³.
  constexpr double kDigits = 0.5;  // m³; the files have six digits
  // The second round puts another reservoir behind the first. The sub-steps of 700 s do not divide
  // the hour evenly.
  for (const int count : {1, 2}) {
    SCOPED_TRACE(count);
    ASSERT_TRUE(Succeeded(Run(
        Outlet(1) + Abstraction(1, "intern_with_rule_from_reservoir") +
        Abstraction(2, "extern taken.txt -9 1 1.5 m3/s") + Reservoir(1, kStart, ", dTmin = 700") +
        (count == 2 ? Reservoir(2, kStart) : "") + Outlet(2) + InternalInflow(1))));
    // The content that the system should have: its start plus the inflow to the first reservoir,
    // less what leaves by the outlet, the transfer and the abstraction. The factor 3600 turns m³/s
    // into m³ per step.
    double stored = count * kStart;
    for (int step = 0; step < 12; ++step) {
      stored +=
          Series(1, kQin)[step] - 3600 * (river_.Discharge(1)[step] + river_.Discharge(2)[step] +
                                          TableColumn("out/taken.txt", 0)[step]);
      double volumes = 0;
      for (int code = 1; code <= count; ++code) {
        const auto value = [&](Column column) { return Series(code, column)[step]; };
        // The file holds volumes at the end of a step, so the first step has to start from V0.
        const double before = step == 0 ? kStart : Series(code, kV)[step - 1];
        EXPECT_NEAR(value(kV) - before, value(kQin) - value(kQout) - value(kAbstr), kDigits);
        EXPECT_GE(std::min(value(kV), value(kQout)), 0);
        volumes += value(kV);
      }
      EXPECT_NEAR(volumes, stored, kDigits);
    }
    // The rule applies to each reservoir of the description, so two of them transfer about twice
    // as much: 3.92 instead of 1.96 m³/s.
    EXPECT_NEAR(river_.Discharge(2).front(), 2 * count * 0.98, 0.05);
    // After twelve hours the water must be used up; otherwise the dry state would not have been
    // tested.
    EXPECT_NEAR(stored, 0, kDigits);
  }
}

TEST_F(WaterManagement, AWarmStartRestoresTheVolumes) {
  river_.SetRain({{1}, {0}, {0}});
  // The same release in both rows makes 4 m³/s, or 14400 m³ an hour, whatever the volume.
  SetReservoirRule(1, "2\n0 4\n1e9 4\n" + kNoLimits);
  SetReservoirRule(2, kClosed);
  const std::string network = Outlet(1) + Reservoir(1, 100000) + Reservoir(2, 0);
  ASSERT_TRUE(Succeeded(Run(network)));
  // Four hours bring 4 * 36000 m³ and release 4 * 14400: 100000 + 144000 - 57600 = 186400. The
  // closed second reservoir has collected those 57600.
  EXPECT_THAT(FileText("out/state.txt"),
              HasSubstr("2 (number of reservoirs)\n186400  (reservoir 1)\n57600  (reservoir 2)\n"));
  river_.StartWarm();
  ASSERT_TRUE(Succeeded(Run(network)));
  // One more hour on top of the saved volumes: 36000 - 14400 = 21600 for the first and 14400 for
  // the second. Starting from V0 would miss both numbers.
  EXPECT_EQ(Series(1, kV).front(), 186400 + 21600);
  EXPECT_EQ(Series(2, kV).front(), 57600 + 14400);
}

TEST_F(WaterManagement, ALongRunWritesItsRowsInSeveralParts) {
  river_.SetPeriod({2001, 1, 1, 1}, {2001, 12, 31, 24});
  SetReservoirRule(1, kClosed);
  const ProgramResult result = Run(Outlet(1) + Reservoir(1, 0));
  // 365 days of 24 hours: no row may be lost or doubled where one part of the file ends and the
  // next begins.
  EXPECT_EQ(Series(1, kV).size(), 8760u);
  const std::string flush = "flushing to disk: out/res1.txt (2097152 buffersize)";
  // Shows that writing began before the end of the run. If the flush message is missing, find
  // returns npos, the largest value, and the check fails.
  EXPECT_LT(result.console.find(flush), result.console.find("end of simulation reached"));
}

TEST_F(WaterManagement, ReservoirsInOneDescriptionEachHaveTheirOwnSubSteps) {
  // Both release half of what they hold per hour, the first in sub-steps of 60 s, as it gives no
  // dTmin, and the second in one sub-step, as its own dTmin says. Neither is ever full.
  river_.SetRain({{1, 0, 1, 0}, {0}, {0}});
  SetReservoirRule(1, "2\n0 0\n72000 10\n" + kNoLimits);
  SetReservoirRule(2, "2\n0 0\n72000 10\n" + kNoLimits);
  ASSERT_TRUE(Succeeded(Run(Outlet(1) + Reservoir(1, 0) + Reservoir(2, 7200, ", dTmin = 3600"))));
  std::vector<double> first;
  std::vector<double> second;
  double held = 0;
  double held_below = 7200;
  // Repeats the model's arithmetic by hand, with 1 mm of rain as 10 m³/s. The first hour leaves
  // about 28,200 m³ in the upper reservoir, where a single sub-step would leave 18,000, so a
  // shared sub-step would be noticed.
  for (const double inflow : {10.0, 0.0, 10.0, 0.0}) {
    double released = 0;
    for (int sub_step = 0; sub_step < 60; ++sub_step) {
      const double volume = held + inflow * 60;
      // The release of volume / 7200 m³/s is averaged over the 60 sub-steps; the next line removes
      // it for 60 s.
      released += volume / 7200 / 60;
      held = volume - volume / 7200 * 60;
    }
    first.push_back(held);
    // The lower reservoir receives the upper one's mean release for the whole hour at once, then
    // gives off half.
    const double volume = held_below + released * 3600;
    held_below = volume / 2;
    second.push_back(volume / 7200);
  }
  EXPECT_THAT(Series(1, kV), SeriesNear(first, 0.1));
  EXPECT_THAT(river_.Discharge(1), SeriesNear(second, 1e-4));
}

TEST_F(WaterManagement, RefusesBadItemsAndLinks) {
  SetReservoirRule(1, kClosed);
  // Three rows for four steps, so that the file runs out at hour 4; late.txt begins after the run.
  PutFile("in.txt", SeriesText(river_.StepDates(), {{1}, {1}, {1}}));
  PutFile("late.txt", "2002 1 1 1 5.0\n");
  const std::string transfer = Abstraction(1, "intern 0 1 1 mm");
  const auto from = [](const std::string& file) {
    return Abstraction(1, "from_file input_file = " + file + " column = 0 out = taken.txt");
  };
  // The items to add behind outlet 1, the exit code and a part of the message.
  const std::tuple<std::string, int, std::string> kCases[] = {
      {Abstraction(1, "intern, 0 1 1 mm"), 44, "the modus \"intern,\" is not supported"},
      {Abstraction(1, "extern a.txt 0 1"), 17, "AL 1: expected a number for the maximum"},
      {Abstraction(1, "extern no/a.txt 0 1 1 mm"), 37, "out/no/a.txt for abstraction 1"},
      {Abstraction(4, "extern_with_rule a.txt"), 34, "[abstraction_rule_abstraction_4] not found"},
      {from("none.txt"), 37, "error opening none.txt for abstraction 1"},
      {from("late.txt"), 38, "starting date 1.1.2001, 1. h in late.txt not found."},
      {from("in.txt"), 39, "in.txt has no row left for abstraction 1 on 1.1.2001 4. h"},
      {Reservoir(2, 0), 34, "section [abstraction_rule_reservoir_2] not found"},
      {"SP 3 (file = a.txt C0 = 0)" + Reservoir(1, 0), 35, "for reservoir 3: no \"V0 =\" found!"},
      {Reservoir(1, 0, ", dTmin = 0"), 35, "SP 1: dTmin is 0 s"},
      {Reservoir(1, 0, ", dTmin = 1e-9"), 35, "expected at least 0.0036 s"},
      {"SP 1 (file = a dTmin = 9 V0 = 0 C0 = 0 0 0 0 0 0 0 0 0)", 35, "expected the order"},
      {transfer + transfer + Outlet(2) + InternalInflow(1), 300, "Inflow 1 is already connected"},
      {transfer + Outlet(2) + InternalInflow(1) + InternalInflow(1), 300, "already connected"},
      {transfer + InternalInflow(1), 301, "both defined for the same routing-subbasin TG 1"},
      {InternalInflow(1), 302, "Internal Inflow ZL 1 has no conenction"},
      {transfer, 303, "Internal abstraction AL 1 is not connected"},
  };
  for (const auto& [items, code, message] : kCases) {
    EXPECT_TRUE(FailedWith(Run(Outlet(1) + items), code, message)) << message;
  }
  // Opening succeeds here and writing fails, which has its own exit code, unlike the 37 for a file
  // that cannot be opened.
  PutOnFullDisk("out/full.txt");
  EXPECT_TRUE(FailedWith(Run(Outlet(1) + Abstraction(1, "extern full.txt 0 1 1 mm")), 18));
}

/// Lake 1 covers two of the four 1 km² cells of subbasin 1. Its top is at 500 m, and its bed 4 m
/// and 2 m below; at 5 million m³ its level is 499.5 m.
class LakeBasin : public ::testing::Test {
 protected:
  // Six daily steps in which the rain of 20, 0 and 5 mm occurs twice. On the lake's 2 km², 20 mm
  // are 40000 m³. The subclasses decide what evaporates, and tests replace single settings before
  // they run.
  LakeBasin() {
    scenario_.SetPeriod({2001, 7, 1, 24}, {2001, 7, 6, 24});
    SwitchOnSoilModel(scenario_, kSubbasins, soil_);
    scenario_.AddMeteo("precipitation", {20, 0, 5});
    scenario_.AddStandardGrid("lake_codes", {{1, 1, kNo, kNo, kNo}});
    scenario_.AddStandardGrid("max_ponding_storage", {{4, 2, 0, 0, 0}});
    scenario_.AddVariableGrid("ponding_storage", 0, /*write_code=*/3);
    scenario_.AddVariableGrid("ponding_storage_top", 0);
    SetReadGrids(0);
    SetItems(Reservoir(1, 5e6));
    // At the starting volume, halfway between the rows, the release is 0.5 m³/s.
    scenario_.SetSection("abstraction_rule_reservoir_1", "2\n4e6 0\n6e6 1\n" + kNoLimits);
  }

  // With 1 the lake starts from the ponding grid, with 0 from V0 or the saved state.
  void SetReadGrids(int flag) {
    scenario_.SetSection("lake_model", Concat("1\n2\n0.1\n0.01\n", flag));
  }
  // Replaces the whole routing section, so `items` must contain everything that belongs behind
  // outlet 1.
  void SetItems(const std::string& items) {
    scenario_.SetSection("routing_model", RoutingSection{"TG 1 (AE=4, factor=1)\n" + items}.Text());
  }

  // Has to be declared before scenario_, which is initialised from it. The fifth cell lies in
  // another subbasin so that a lake can be made to cross the border.
  const Rows kSubbasins = {{1, 1, 1, 1, 2}};
  Scenario scenario_{kSubbasins, {.cellsize = 1000}};
  SoilSection soil_ = SoilSection::PassThrough();
};

// Evaporation is fixed at zero, which leaves rain, runoff and release as the terms of the balance.
class Lakes : public LakeBasin {
 protected:
  Lakes() { scenario_.AddStandardGrid("real_transpiration1", 0); }
};

// Here the model computes the evaporation from the weather, so the tests compare terms with each
// other and with the grids instead of fixed numbers.
class EvaporatingLake : public LakeBasin {
 protected:
  EvaporatingLake() {
    SwitchOnEvapotranspiration(scenario_);
    AddFairWeather(scenario_);
    scenario_.AddMeteo("temperature", {14, 22, 18});
  }

  /// In m³, from a grid file in mm.
  static double OnTheLake(const std::string& path) {
    // The lake is the first two cells; 1 mm on a cell of 1 km² is 1000 m³.
    const std::vector<double> depths = GridValues(path);
    return 1000 * (depths.at(0) + depths.at(1));
  }
};

TEST_F(EvaporatingLake, BalancesRainEvaporationAndOutflow) {
  for (const int method : {1, 2}) {
    SCOPED_TRACE(method);
    scenario_.SetSection("evapotranspiration", EvapotranspirationSection{.method = method}.Text());
    ASSERT_TRUE(Succeeded(scenario_.Run()));
    EXPECT_THAT(Series(1, kErr), Each(DoubleNear(0, 1e-5)));
    EXPECT_THAT(Series(1, kPREC), SeriesNear({40000, 0, 10000, 40000, 0, 10000}));
    EXPECT_THAT(Series(1, kETR), Each(Gt(2000)));  // 1 mm a day
    EXPECT_THAT(Series(1, kQout), Each(Gt(0)));
    // Open water meets the whole demand.
    EXPECT_NEAR(Series(1, kETR).back(), OnTheLake("out/etp.grd"), 0.1);

    // Adds up the terms of the reservoir's file and compares the result with the water that the
    // grid shows on the lake. The two come from different outputs, so the check ties them
    // together.
    double volume = 5e6;
    for (int step = 0; step < 6; ++step) {
      const auto value = [&](Column column) { return Series(1, column).at(step); };
      volume += value(kQin) + value(kPREC) - value(kETR) - value(kQout);
    }
    EXPECT_NEAR(OnTheLake("out/ponding_storage.asc"), volume, 10);
  }
}

TEST_F(EvaporatingLake, ShowsTheEvaporationOfLowerLayersAsItsError) {
  UseTwoVegetationLayers(scenario_);
  ASSERT_TRUE(Succeeded(scenario_.Run()));
  EXPECT_LT(Series(1, kErr).back(), -1000);
  // The error is negative by what the reservoir's own evaporation term leaves out: a term of 3000
  // and an error of -1200 m³ would stand for 4200 in the grid.
  EXPECT_NEAR(Series(1, kETR).back() - Series(1, kErr).back(), OnTheLake("out/etr.grd"), 0.1);
}

TEST_F(Lakes, RainOnTheLakeAndItsShoresRaisesOneLevel) {
  scenario_.SetSection("abstraction_rule_reservoir_1", kClosed);
  const ProgramResult result = scenario_.Run();
  ASSERT_TRUE(Succeeded(result));
  EXPECT_THAT(result.console, HasSubstr("lakeCellsPerMPIRank[0] 2\n"));
  EXPECT_THAT(Series(1, kA), Each(2e6));
  EXPECT_THAT(Series(1, kPREC), SeriesNear({40000, 0, 10000, 40000, 0, 10000}));
  // The first day brings 40000 m³ onto the lake and as much from the two shore cells: 80000 m³ on
  // 2 km² raise it by 4 cm. The days with 5 mm add 1 cm.
  EXPECT_THAT(Series(1, kW), SeriesNear({499.54, 499.54, 499.55, 499.59, 499.59, 499.6}));
  EXPECT_THAT(Series(1, kErr), Each(DoubleNear(0, 1e-5)));
  // At 499.6 m the water stands 3.6 m above the bed at 496 m and 1.6 m above the one at 498 m.
  EXPECT_THAT(GridValues("out/ponding_storage.asc"), SeriesNear({3600, 1600, 0, 0, 0}, 0.01));
  // The table goes down from the top in steps of 1 cm, which is 20000 m³ while both cells are
  // under water.
  EXPECT_THAT(FileText("W_V_Table_01.dat"),
              StartsWith("waterlevel-volume-table lake 1\nLevel[m a.s.l.]\tVolume[m^3]\n"
                         "500\t6e+06\n499.99\t5.98e+06\n"));
}

TEST_F(Lakes, HalfAMetreAboveItsTopALakeReleasesAtLeastItsInflow) {
  // Above its top at 500 m the lake gains 2 million m³ a metre: 7 million m³ reach 500.5 m. The
  // rule's last segment releases nothing, and the rain of the six days adds 0.2 million m³ at most.
  scenario_.SetSection("abstraction_rule_reservoir_1", "2\n0 0\n1e6 0\n" + kNoLimits);
  // Even with all the rain the first volume ends at 6.95 million m³, below the limit, and releases
  // nothing. The second starts above it and passes its inflow on.
  for (const double volume : {6.75e6, 7.05e6}) {
    SCOPED_TRACE(volume);
    SetItems(Reservoir(1, volume));
    ASSERT_TRUE(Succeeded(scenario_.Run()));
    const std::vector<double> inflow = Series(1, kQin);
    EXPECT_GT(inflow.front(), 10000);
    EXPECT_THAT(Series(1, kQout),
                SeriesNear(volume > 7e6 ? inflow : std::vector<double>(inflow.size(), 0)));
  }
}

TEST_F(Lakes, ASubbasinWithALakeRunsDryWithoutRain) {
  // SDini = 0 starts the groundwater without a deficit, so there is base flow to recede.
  SwitchOnSoilModel(scenario_, kSubbasins, {.m = 0.005, .Tkorr = 0.01, .SDini = 0});
  scenario_.AddMeteo("precipitation", 0);
  scenario_.SetPeriod({2001, 1, 1, 24}, {2002, 12, 31, 24});
  ASSERT_TRUE(Succeeded(scenario_.Run()));
  // The base flow falls as 1/t in the end.
  const std::vector<double> inflow = Series(1, kQin);
  // The last days of the first and of the second year. A recession as 1/t halves when the time
  // doubles, so 0.6 leaves some room.
  EXPECT_GT(inflow[364], 0);
  EXPECT_LT(inflow[729], 0.6 * inflow[364]);
}

TEST_F(Lakes, AWarmStartTakesTheVolumeFromTheStateOrFromTheGrid) {
  ASSERT_TRUE(Succeeded(scenario_.Run()));
  // The end of the unbroken six days is the reference for both ways of continuing after three.
  const double unbroken = Series(1, kV).back();
  scenario_.SetPeriod({2001, 7, 1, 24}, {2001, 7, 3, 24});
  ASSERT_TRUE(Succeeded(scenario_.Run()));
  PutFile("state.txt", FileText("out/state.txt"));
  // Read now, because the next run writes this grid again.
  const Rows ponding = {GridValues("out/ponding_storage.asc")};

  scenario_.SetPeriod({2001, 7, 4, 24}, {2001, 7, 6, 24});
  // Makes the run start from state.txt, the copy saved above.
  soil_.read_mode = 3;
  SwitchOnSoilModel(scenario_, kSubbasins, soil_);
  ASSERT_TRUE(Succeeded(scenario_.Run()));
  EXPECT_NEAR(Series(1, kV).back(), unbroken, 20);
  EXPECT_THAT(Series(1, kErr), Each(DoubleNear(0, 1e-5)));

  // Back to a soil that does not read the state. V0 still says 5 million m³, so the end matches
  // only if the ponding grid supplies the volume.
  SwitchOnSoilModel(scenario_, kSubbasins, SoilSection::PassThrough());
  scenario_.AddVariableGrid("ponding_storage", ponding);
  SetReadGrids(1);
  ASSERT_TRUE(Succeeded(scenario_.Run()));
  EXPECT_NEAR(Series(1, kV).back(), unbroken, 20);
}

TEST_F(Lakes, RefusesALakeThatDoesNotFitItsGrids) {
  // Top levels less than 1 cm apart pass, and the table starts at the highest of them.
  scenario_.SetElevation({{500.004, 500.012, 500, 500, 500}});
  ASSERT_TRUE(Succeeded(scenario_.Run()));
  // Measured from the common top at 500.012 m, the beds at 496.004 and 498.012 m lie 4.008 and 2 m
  // deep, which gives 6.008 million m³.
  EXPECT_THAT(FileText("W_V_Table_01.dat"), HasSubstr("Volume[m^3]\n500.012\t6.008e+06\n"));
  scenario_.SetElevation(500);

  PutOnFullDisk("W_V_Table_01.dat");
  EXPECT_TRUE(FailedWith(scenario_.Run(), 18, "W_V_Table_01.dat"));
  std::filesystem::remove("W_V_Table_01.dat");
  // A directory in the place of the file makes opening fail, not writing. It stays there, so the
  // cases below have to fail before the table is opened.
  std::filesystem::create_directory("W_V_Table_01.dat");
  EXPECT_TRUE(FailedWith(scenario_.Run(), 225, "error opening W_V_Table_01.dat"));

  // From here on the faults pile up, and the one added last is reported first. This pins the order
  // of the checks: the lake has cells, their tops agree, they lie in one subbasin, and they have a
  // depth.
  scenario_.AddStandardGrid("max_ponding_storage", 0);
  EXPECT_TRUE(FailedWith(scenario_.Run(), 224, "lake 1 is 0 m deep"));
  scenario_.AddStandardGrid("lake_codes", {{1, kNo, kNo, kNo, 1}});
  EXPECT_TRUE(FailedWith(scenario_.Run(), 224, "must be located completely within subbasin 1."));
  scenario_.SetElevation({{500, 500, 500, 500, 500.02}});
  EXPECT_TRUE(FailedWith(scenario_.Run(), 213, "Value at row 1, col 5 is 500.02"));
  SetItems(Reservoir(7, 0));
  EXPECT_TRUE(FailedWith(scenario_.Run(), 224, "lake 7 of subbasin 1 has no cell"));
}

}  // namespace
}  // namespace brumo
