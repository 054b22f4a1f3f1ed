#include <cmath>
#include <filesystem>
#include <functional>
#include <regex>

#include "support/routing_model.h"

namespace brumo {
namespace {

using ::testing::AllOf;
using ::testing::ContainsRegex;
using ::testing::DoubleNear;
using ::testing::Each;
using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

constexpr double kTwoHours = 11300;  // m; 2.5 h, of which whole steps count
const std::string kQuick = " (" + ChannelValues() + ")\n";
const std::string kSlow = " (" + ChannelValues(kTwoHours, 1) + ")\n";
const std::string kOutlet2 = "TG 2 (AE=72, factor=1)\n";
const std::string kOutlet3 = "TG 3 (AE=108, factor=1)\n";

std::string InflowItem(int number, const std::string& mode, double length = 1) {
  return Concat("ZL ", number, " (modus = ", mode, " , ", ChannelValues(length), ")\n");
}

std::string Replaced(std::string text, const std::string& old_part, const std::string& new_part) {
  return text.replace(text.find(old_part), old_part.size(), new_part);
}

/// A measure of fit of subbasin 1, from the end of the discharge file.
double Fit(const std::string& label, int lag) {
  const std::string text = FileText("out/discharge.txt");
  const std::string start = Concat("\n", label, "\t", lag, "\t");
  return std::stod(text.substr(text.find(start) + start.size()));
}

TEST(Routing, SteadyRainAndAConstantInflowArriveInFull) {
  // Subbasins 1, 2 and 3 yield 10, 20 and 40 m³/s, and 5 m³/s flow in.
  const std::string inflow = InflowItem(1, "constant 5", kTwoHours);
  const std::string kNetworks[] = {
      kOutlet2 + "from OL 1" + kSlow + kOutlet3 + "from OL 2" + kSlow + inflow,
      kOutlet3 + inflow + "from SUMTRIB 1&2" + kSlow,
      "TG 2 (AE=1, factor of this TG=2) OL 1" + kSlow + inflow + "TG 3 (AE=0, factor=0.8) OL 2" +
          kSlow,
      "TG 1 (AE=36, factor=2)\n" + inflow + "TG 3 (AE=108, factor=0.5) SUMTRIB 2&1" + kSlow,
  };
  for (const std::string& network : kNetworks) {
    SCOPED_TRACE(network);
    RiverScenario river;
    river.SetPeriod({2001, 1, 1, 1}, {2001, 1, 2, 24});
    river.SetRain({{1}, {2}, {4}});
    river.SetRouting({.descriptions = network, .resolution = "10 2000 20 3"});
    ASSERT_TRUE(Succeeded(river.Run()));
    EXPECT_NEAR(river.Discharge(3).back(), 75, 1e-4);
  }
}

TEST(Routing, AChannelDelaysAndRetainsAPulse) {
  RiverScenario river(5);
  river.SetRain({{1, 0, 0, 0, 0}, {0}, {0}});
  river.SetRouting({kOutlet2 + "OL 1" + kSlow});
  const ProgramResult result = river.Run();
  ASSERT_TRUE(Succeeded(result));
  const double a = std::exp(-1);
  const double peak = 10 * (1 - a);
  EXPECT_THAT(river.Discharge(1), SeriesNear({10, 0, 0, 0, 0}));
  EXPECT_THAT(river.Discharge(2), SeriesNear({0, 0, peak, peak * a, peak * a * a}));
  EXPECT_THAT(result.console, HasSubstr("routing the initialization discharges (2 times)\n..\n"));
  EXPECT_THAT(FileText("wq_table.001"),
              AllOf(StartsWith("waterlevel-discharge-table for the channel of subbasin 1 to the "
                               "outlet of subbasin 2\n"),
                    HasSubstr("total number of storage elements  :       4  \n"),
                    HasSubstr("\n  1  0.360  100.0    3.60   0.29  0.00  1.2"),
                    EndsWith("    2   0.000\n")));
}

TEST(Routing, DownstreamChannelsTakeTheSubIntervalsOfAnOutletAndNotItsMean) {
  // Two half hours per step, and 0.75 h in each channel: a delay of one half hour.
  const std::string half_hour = " (" + ChannelValues(3400) + ")\n";
  RiverScenario river;
  river.SetRain({{1, 0, 0, 0}, {0}, {0}});
  river.SetRouting({.descriptions = kOutlet2 + "OL 1" + half_hour + kOutlet3 + "OL 2" + half_hour,
                    .resolution = "100 101 1 2"});
  ASSERT_TRUE(Succeeded(river.Run()));
  // The hour of 10 m³/s leaves the first channel as 0 and 10 in step 1 and as 10 and 0 in step 2.
  EXPECT_THAT(river.Discharge(2), SeriesNear({5, 5, 0, 0}));
  // Shifted by a further half hour, both halves fall into step 2. Had the second channel been fed
  // the means of 5 m³/s, it would give 2.5, 5 and 2.5.
  EXPECT_THAT(river.Discharge(3), SeriesNear({0, 10, 0, 0}));
}

TEST(Routing, ChannelsWithOneSourceDoNotDisturbEachOther) {
  RiverScenario river;
  river.SetRain({{1, 0, 0, 0}, {0, 2, 0, 0}, {0}});
  const std::string delayed = " (" + ChannelValues(kTwoHours) + ")\n";
  river.SetRouting({kOutlet3 + "SUMTRIB 1&2" + kQuick + "SUMTRIB 1" + delayed});
  ASSERT_TRUE(Succeeded(river.Run()));
  EXPECT_THAT(river.Discharge(3), SeriesNear({10, 20, 10, 0}));
}

TEST(Routing, GivesDepthsOverTheWholeCatchmentAsTheGridMeasuresIt) {
  const std::pair<int, std::string> kUnits[] = {{0, "[mm per subbasin] "},
                                                {2, "(unknown measure)"}};
  for (const auto& [unit, title] : kUnits) {
    RiverScenario river(1);
    river.SetDischargeUnit(unit);
    river.SetRain({{1}, {2}, {4}});
    river.SetRouting({"TG 2 (AE=70, factor=1) OL 1" + kQuick});
    const ProgramResult result = river.Run();
    EXPECT_THAT(result.console, HasSubstr("Basin 2: area in contr.file: 70 <-> zone-grid 72"));
    EXPECT_EQ(FileText("out/discharge.txt"),
              "YY\tMM\tDD\tHH\t\"1\"\t\"2\"\t\"3\"\nrouted discharge " + title +
                  "_submodel:routing_model\n--\t--\t--\t--\t0.3333333\t0.6666667\t0.3333333\n"
                  "2001\t 1\t 1\t 1\t1.00000\t1.50000\t4.00000\n");
  }
}

TEST(Routing, AnInflowFileIsReadFromTheStartDateAndMissingValuesAreZero) {
  RiverScenario river(6);
  PutFile("in.txt",
          SeriesText(river.StepDates(), {{9, 9}, {9, kNo}, {9, 3}, {9, NAN}, {9, 5}, {9, 6}}));
  river.SetHours(2, 6);
  river.SetRouting({"TG 1 (AE=36, factor=1)\n" + InflowItem(1, "extern in.txt 1 6") +
                    "TG 2 (AE=36, factor=1)\n" + InflowItem(2, "extern in.txt 3 6", kTwoHours)});
  ASSERT_TRUE(Succeeded(river.Run()));
  EXPECT_THAT(river.Discharge(1), SeriesNear({0, 3, 0, 5, 6}));
  EXPECT_THAT(river.Discharge(2), SeriesNear({0, 0, 0, 3, 0}));
}

// 122 rows of 100 values fill the 100 kB in which an inflow's rows are held. The step after the
// last row finds the end of the file, not the first row of the block once more.
TEST(Routing, AnInflowFileThatFillsItsBlockExactlyEndsAfterItsLastRow) {
  constexpr int kRows = 122;
  RiverScenario river;
  river.SetPeriod({2001, 1, 1, 1}, {2001, 1, 6, 2});  // 122 hours
  const std::vector<Date> dates = river.StepDates();
  ASSERT_EQ(dates.size(), kRows);
  Rows rows(kRows, std::vector<double>(100, 0.0));
  std::vector<double> expected(kRows);
  for (int row = 0; row < kRows; ++row) expected[row] = rows[row][0] = row + 1;
  PutFile("in.txt", SeriesText(dates, rows));
  river.SetRouting({"TG 1 (AE=36, factor=1)\n" + InflowItem(1, "extern in.txt 1 5")});
  ASSERT_TRUE(Succeeded(river.Run()));
  EXPECT_THAT(river.Discharge(1), SeriesNear(expected));

  river.SetPeriod({2001, 1, 1, 1}, {2001, 1, 6, 3});
  EXPECT_TRUE(FailedWith(river.Run(), 39, "for inflow 1\nreached end of file!"));
}

TEST(Routing, RefusesAnInflowFileThatDoesNotFitTheRun) {
  const std::string two_rows = "title\n2001 1 1 1 5.0\n2001 1 1 2 5.0\n";
  const std::tuple<std::string, std::string, int, std::string> kCases[] = {
      {"none.txt 1 5", two_rows, 37, "error opening none.txt for inflow 1"},
      {"in.txt 9 5", two_rows, 38, "for row 9\nactual reached row: 3"},
      {"in.txt 3 5", two_rows, 38, "starting date 1.1.2001, 1. h in in.txt not found"},
      {"in.txt 1 6", two_rows, 38, "not the required number of columns"},
      {"in.txt 1 4", two_rows, 38, "column 4 of in.txt for ZL[1] is not a value column"},
      {"in.txt 1 5", two_rows, 39, "for inflow 1\nreached end of file!"},
      {"in.txt 1 5", two_rows + "2001 1 1 3 five\n", 39, "numbers in in.txt, line 4"},
      {"in.txt 1 5", two_rows + "2001 1 1 4 5.0\n", 36,
       "read: 2001.1.1, 4. h,\nshould be: 2001.1.1, 3. h."},
      {"in.txt 1 5", two_rows + "2001 1 1 3 1e308\n", 103,
       "discharge of subbasin 1 is not finite on 1.1.2001 3. h"},
  };
  for (const auto& [source, file, code, message] : kCases) {
    RiverScenario river;
    PutFile("in.txt", file);
    river.SetRouting({"TG 1 (AE=36, factor=1)\n" + InflowItem(1, "extern " + source)});
    EXPECT_TRUE(FailedWith(river.Run(), code, message)) << message;
  }
}

TEST(Routing, GoodnessOfFitMatchesAHandCalculationAtItsLags) {
  RiverScenario river(16);
  Rows observed = {{50}, {10}, {20}, {40}, {30}, {kNo}, {20}};
  observed.resize(16, {0});
  PutFile("observed.txt", SeriesText(river.StepDates(), observed));
  // The simulation is one step early, and its first step is left out.
  river.SetHours(1, 6);
  river.SetRain({{1, 2, 4, 3, 1, 2}, {0}, {0}});
  river.SetRouting({.gauges = {{1, 1}, {2, 7}}, .start_offset = 1});
  ASSERT_TRUE(Succeeded(river.Run()));

  EXPECT_EQ(Fit("lin. R-square", 1), 1);
  EXPECT_EQ(Fit("log. R-square", 1), 1);
  // 20 40 30 10 against 10 20 40 30, whose squares about the mean add up to 500.
  EXPECT_NEAR(Fit("LIN. R-SQUARE", 0), 1 - 1000 / 500.0, 1e-4);
  // 20 40 30 10 20 against 50 10 20 40 30 (1000): the errors have a mean of -6.
  EXPECT_NEAR(Fit("lin. R-square", -1), 1 - 2900 / 1000.0, 1e-4);
  EXPECT_NEAR(Fit("coeff.var.lin", -1), 1 - (2900 - 5 * 36) / 1000.0, 1e-4);
  // ln 2, ln 2, ln 3/4 and ln 1/3 give 2.25062; the logarithms of 1 to 4 give 1.08421.
  EXPECT_NEAR(Fit("LOG. R-SQUARE", 0), 1 - 2.25062 / 1.08421, 1e-4);
}

TEST(Routing, ObservationsReplaceTheSimulatedInflowWhileThereAreAny) {
  const std::string network = kOutlet2 + "OL 1" + kQuick;
  for (const int unit : {0, 1}) {
    RiverScenario river(15);
    river.SetDischargeUnit(unit);
    const double per_mm = unit == 1 ? 10 : 1;
    PutFile("observed.txt",
            SeriesText(river.StepDates(), {{3 * per_mm}, {kNo}, {0}, {5 * per_mm}}));
    river.SetRain({{1}, {0}, {0}});
    river.SetRouting({.descriptions = network, .flow_control = 2, .gauges = {{1, 1}}});
    const ProgramResult result = river.Run();
    ASSERT_TRUE(Succeeded(result));
    std::vector<double> expected = {3, 1, 0, 5};
    expected.resize(15, 1);
    for (double& flow : expected) flow *= unit == 1 ? 10 : 0.5;
    EXPECT_THAT(river.Discharge(2), SeriesNear(expected));
    EXPECT_THAT(result.console, HasSubstr("actual date 1.1.2001 15h not found (end of discharge "
                                          "file at 1.1.2001, 4h)"));
  }
}

TEST(Routing, RunsWithoutObservationsButNotWithBrokenOnes) {
  RiverScenario river;
  river.SetRouting({.flow_control = 2, .resolution = "0 0 0 0", .gauges = {{1, 1}}});
  EXPECT_TRUE(FailedWith(river.Run(), 0, "Routing will be done without comparison"));
  EXPECT_THAT(FileText("out/discharge.txt"), Not(HasSubstr("R-square")));
  PutFile("observed.txt", "2001 1 1 1 5.0\n2001 1 1 2 high\n");
  EXPECT_TRUE(FailedWith(river.Run(), 203, "error analysing or reading observed.txt at row 2"));
}

TEST(Routing, RefusesADischargeThatWouldOverflowTheGoodnessOfFit) {
  RiverScenario river;
  river.SetRouting({.gauges = {{1, 1}}});
  PutFile("observed.txt", SeriesText(river.StepDates(), {{1}, {2}, {1e200}, {4}}));
  EXPECT_TRUE(FailedWith(river.Run(), 203, "observed.txt, column 1, is 1e+200 on 1.1.2001 3. h"));

  PutFile("observed.txt", SeriesText(river.StepDates(), {{1}, {2}, {3}, {4}}));
  river.SetRouting({.descriptions = "TG 1 (AE=36, factor=1)\n" + InflowItem(1, "constant 1e200"),
                    .gauges = {{1, 1}}});
  EXPECT_TRUE(FailedWith(river.Run(), 103, "gauge of column 1 is 1e+200 on 1.1.2001 1. h"));
}

TEST(Routing, RefusesOnlyChannelsThatCannotBeHeld) {
  // At 1.256 m/s, 5e9 m take about 1.1 million hours: as many passes and storage elements.
  const auto channel = [](double length) {
    return kOutlet2 + "OL 1 (" + ChannelValues(length) + ")\n";
  };
  const std::string inflow = "TG 1 (AE=36, factor=1)\n" + InflowItem(1, "constant 5");
  RiverScenario river(1);
  // Without water in it the channel costs nothing in the passes.
  river.SetRouting({channel(5e9)});
  EXPECT_TRUE(Succeeded(river.Run()));
  // 6.8e12 m take 1.5e9 hours: 12 GB for each channel, and 50 of them are beyond any machine.
  std::string wide = kOutlet2;
  for (int i = 0; i < 50; ++i) wide += "OL 1 (" + ChannelValues(6.8e12) + ")\n";
  river.SetRouting({wide});
  const ProgramResult too_many = river.Run();
  EXPECT_EQ(too_many.exit_code, 81);
  // 50 delay lines of 12.07 GB, and two copies of the description, which the filling compares.
  EXPECT_THAT(
      too_many.console,
      ContainsRegex("memory allocation error in routing_model: the channels need 18[0-9]{5} "
                    "MB for their storage elements, and [0-9]+ MB can still be held; the "
                    "largest, OL 1 in TG 2, has 150[0-9]{7} storage elements"));
  // 4.5e13 m in one channel are more storage elements than its positions can count.
  river.SetRouting({inflow + channel(4.5e13)});
  const ProgramResult too_long = river.Run();
  EXPECT_EQ(too_long.exit_code, 81);
  EXPECT_THAT(too_long.console,
              ContainsRegex("has 99[0-9]{8} storage elements, of at most 2147473647 in one "
                            "channel"));
  // Three channels of 3.8 million hours in a line take over 11 million passes. Dry, they settle
  // at once, and the row of dots counts them all, though it shows only its first 4 KB.
  river.SetRouting({"TG 3 (AE=108, factor=1) OL 2 (" + ChannelValues(1.7e10) + ")\n" +
                    channel(1.7e10) + "TG 1 (AE=36, factor=1) ZL 1 (modus = constant 0 , " +
                    ChannelValues(1.7e10) + ")\n"});
  const ProgramResult dry = river.Run();
  ASSERT_TRUE(Succeeded(dry));
  std::smatch passes;
  ASSERT_TRUE(std::regex_search(dry.console, passes,
                                std::regex("routing the initialization discharges \\(([0-9]+) "
                                           "times\\)\n(\\.+) \\[([0-9]+) more bytes\\]\n")));
  EXPECT_GT(std::stoll(passes[1]), 11'000'000);
  EXPECT_EQ(passes[2].length() + std::stoll(passes[3]), std::stoll(passes[1]));
}

TEST(Routing, ALargeNetworkOfLongReachesFillsUp) {
  // 501 subbasins and 500 reaches of 30 km, sized for the area above them, in hourly steps: a
  // chain, and a binary tree whose root is the last subbasin. Each outlet has an inflow of 1 m³/s,
  // and the passes before the first step must carry all of them to the root.
  constexpr int kSubbasins = 501;
  const auto chain = [](int code) { return code + 1; };
  const auto tree = [](int code) { return kSubbasins + 1 - (kSubbasins + 1 - code) / 2; };
  for (const auto& downstream : {std::function<int(int)>(chain), std::function<int(int)>(tree)}) {
    std::vector<std::vector<int>> sources(kSubbasins + 1);
    std::vector<int> cells(kSubbasins + 1, 1);
    for (int code = 1; code < kSubbasins; ++code) {
      sources[downstream(code)].push_back(code);
      cells[downstream(code)] += cells[code];
    }
    std::string descriptions;
    int inflows = 0;
    for (int outlet = 1; outlet <= kSubbasins; ++outlet) {
      if (sources[outlet].empty()) continue;
      descriptions += Concat("TG ", outlet, " (AE=", 36 * cells[outlet], ", factor=1)\n",
                             InflowItem(++inflows, "constant 1"));
      for (const int source : sources[outlet]) {
        const double area = 36.0 * cells[source];  // km²
        const double width = 1.2 * std::pow(area, 0.45);
        descriptions += Concat(" OL ", source, " (kh=1.2, kv=6, Bh=", width, ", Bv=", 6 * width,
                               ", Th=", 0.35 * std::pow(area, 0.28),
                               ", Mh=25, Mv=12, I=0.002, L=30000, AE=", area, ")\n");
      }
    }
    RiverScenario river(2, kSubbasins);
    river.SetRouting({.descriptions = descriptions, .resolution = "2 2000 40 6"});
    ASSERT_TRUE(Succeeded(river.Run()));
    // The storages of the chain still hold a little of the water from the top, as the passes are
    // as many as the travel times ask for, and retention makes the way longer.
    EXPECT_THAT(river.Discharge(kSubbasins),
                SeriesNear({1.0 * inflows, 1.0 * inflows}, 1e-3 * inflows));
  }
}

TEST(Routing, AReachThatStartsFullSettlesAtOnceInMinuteSteps) {
  // A length with zeros too many: 250,000 km take 55,300 h at 1.256 m/s, which asks for 3.3 million
  // passes of a minute over as many storage elements. The inflow fills the channel from the start,
  // so the second pass changes nothing and the filling ends.
  RiverScenario river(2, 2);
  river.SetTimeStep(1);
  river.SetRouting({kOutlet2 + InflowItem(1, "constant 1", 2.5e8)});
  const ProgramResult result = river.Run();
  ASSERT_TRUE(Succeeded(result));
  EXPECT_THAT(result.console, ContainsRegex("initialization discharges \\(33[0-9]{5} times\\)"));
  EXPECT_THAT(river.Discharge(2), Each(DoubleNear(1, 1e-5)));
}

TEST(Routing, TheFirstStepFindsEveryChannelFullOfTheSteadyFlow) {
  // Without rain only constant inflows carry water. Outlet 1 gives the same from the second pass
  // on, and in the first network outlet 2 too, while channels below them are still filling.
  const double kFiveHours = 24900;  // m; 5.5 h
  const std::string kGiveHalf = "AL 1 (modus = intern 0 0.5 99 m3/s)\n";
  const std::string kOutlet1 = "TG 1 (AE=36, factor=1)\n" + InflowItem(3, "constant 4", kTwoHours);
  const std::pair<std::string, std::vector<double>> kCases[] = {
      // 5 m³/s flow from outlet 2 to outlet 3, and outlet 1 sends half of its 4 m³/s there.
      {"TG 2 (AE=36, factor=1)\n" + InflowItem(2, "constant 5", kTwoHours) +
           "TG 3 (AE=72, factor=1) OL 2 (" + ChannelValues(kFiveHours) + ")\n" +
           InflowItem(1, "intern", kTwoHours) + kOutlet1 + kGiveHalf,
       {2, 5, 7}},
      // Outlet 1 sends half of its 4 m³/s to outlet 2, which passes half of them on to outlet 3.
      // They reach it after the sixth pass.
      {kOutlet1 + kGiveHalf + "TG 2 (AE=36, factor=1)\n" + InflowItem(1, "intern", kFiveHours) +
           "AL 2 (modus = intern 0 0.5 99 m3/s)\nTG 3 (AE=36, factor=1)\n" +
           InflowItem(2, "intern", kTwoHours),
       {2, 1, 1}},
  };
  for (const auto& [network, flows] : kCases) {
    SCOPED_TRACE(network);
    RiverScenario river(3);
    river.SetRouting({network});
    const ProgramResult result = river.Run();
    ASSERT_TRUE(Succeeded(result));
    EXPECT_THAT(result.console, HasSubstr("routing the initialization discharges (9 times)"));
    for (const int outlet : {1, 2, 3}) {
      EXPECT_THAT(river.Discharge(outlet), SeriesNear(std::vector(3, flows[outlet - 1])));
    }
  }
}

TEST(Routing, RefusesABadSection) {
  const std::string channel = kOutlet2 + "OL 1" + kQuick;
  const std::tuple<RoutingSection, int, std::string> kCases[] = {
      {{"TG 9 (AE=1, factor=1)"}, 41, "there is no subbasin with code 9"},
      {{kOutlet2 + "OL -1" + kQuick}, 41, "cant be a tributary with code -1"},
      {{kOutlet2 + "OL 2" + kQuick}, 41, "code of tributary 1 (2) is equal to subbasin code"},
      {{kOutlet3 + "SUMTRIB 1&2&40000" + kQuick}, 41, "cant be a tributary with code 40000"},
      {{.gauges = {{7, 1}}}, 41, "no subbasin with the gauge's code 7"},
      {{kOutlet2 + InflowItem(2, "constant 1")}, 42, "there is/are only 1 inflow(s)"},
      {{kOutlet2 + InflowItem(0, "constant 1")}, 42, "ZL 0: inflows are numbered from 1"},
      {{kOutlet2 + InflowItem(1, "steady 1")}, 42, "the modus \"steady\" is not supported"},
      {{"TG 2 (AE=72, factor=0)"}, 17, "TG 2: the area factor is 0"},
      {{Replaced(channel, "Bh=10", "Bh=wide")}, 17, "OL 1: expected a number for Bh"},
      {{Replaced(channel, "Bh=10", "") + "SUMTRIB 1&3" + kQuick},
       17,
       "OL 1: expected \"=\" and AE"},
      {{Replaced(channel, "Bh=", "CANAL=")}, 17, "OL 1: expected \"=\" and Bh"},
      {{kOutlet2 + InflowItem(1, "extern ALPS.txt 1 5")}, 17, "also inside a word or a file name"},
      {{"TG 2 (AE=72, factor=1)" + std::string(1177, '.')}, 40, "string is too long"},
      {{.descriptions = channel, .resolution = "1 1000 3"}, 17, "values for min/max specific"},
      {{.descriptions = channel, .resolution = "0 1000 3 1"}, 17, "run from 0 to 1000"},
      {{.descriptions = channel, .resolution = "5 5 3 1"}, 17, "run from 5 to 5"},
      {{.descriptions = channel, .resolution = "1 9 0.5 1"}, 17, "there are 0 table intervals"},
      {{.descriptions = channel, .resolution = "1 9 1e9 1"}, 17, "expected 1 to 10000"},
      {{.descriptions = kOutlet2, .resolution = "1 9 3 0"}, 17, "there are 0 sub-intervals"},
      {{.descriptions = kOutlet2, .resolution = "1 9 3 10001"}, 17, "expected 1 to 10000"},
  };
  RiverScenario river;
  for (const auto& [section, code, message] : kCases) {
    river.SetRouting(section);
    EXPECT_TRUE(FailedWith(river.Run(), code, message)) << message;
  }

  river.RemoveSection("routing_model");
  river.SetRouting({channel});
  river.Write();
  PutFile(river.kControlFile, Concat(Trim(FileText(river.kControlFile)), "\n"));
  EXPECT_TRUE(FailedWith(RunBrumo({river.kControlFile}), 38, "(eof reached)"));
  river.SetSection("soil_model", "0\n$time");
  EXPECT_TRUE(FailedWith(river.Run(), 43, "No valid discharges for discharge routing!"));
}

TEST(Routing, AFullDiskEndsTheRunUnlessOnlyAStageTableIsLost) {
  RiverScenario river;
  river.SetRouting({kOutlet2 + "OL 1" + kQuick});
  PutOnFullDisk("wq_table.001");
  EXPECT_TRUE(FailedWith(river.Run(), 0, "error opening file wq_table.001 (check user rights"));
  std::filesystem::remove("out/discharge.txt");
  PutOnFullDisk("out/discharge.txt");
  EXPECT_TRUE(FailedWith(river.Run(), 16, "out/discharge.txt"));
}

TEST(RoutingState, HasItsLayout) {
  RiverScenario river(1);
  river.SetRain({{1}, {2}, {0}});
  river.SetRouting({kOutlet3 + "SUMTRIB 1&2" + kQuick + InflowItem(1, "constant 5")});
  ASSERT_TRUE(Succeeded(river.Run()));
  const std::string storages =
      "1.5  (wqtab[local tributary 1].Qaus[subchannel 1][1..1])\n"
      "0 (wqtab[local tributary 1].qvzuq[subchannel 1])\n";
  EXPECT_THAT(FileText("out/state.txt"),
              StartsWith("[routing_model]\n3 (routing subbasin with tributaries\n"
                         "0 2 (tracer/flow index and tributary subbasin)\n0 0 \n" +
                         storages + "0 1 (tracer/flow index and tributary subbasin)\n1.5 1.5 \n" +
                         storages + "0 4 (tracer/flow index and external inflow)\n0.5 0.5 \n" +
                         storages + "0 (number of reservoirs)\n\n\n\n[soil_model]\n"));
}

TEST(RoutingState, ASplitRunFollowsTheUnbrokenRun) {
  RiverScenario river(12);
  const std::vector<double> storm = {0, 3, 7, 2, 1, 4};
  river.SetRain({storm, storm, storm});
  river.SetRouting({.descriptions = kOutlet2 + "OL 1" + kSlow + kOutlet3 + "OL 2" + kSlow,
                    .resolution = "100 101 1 4"});
  ASSERT_TRUE(Succeeded(river.Run()));
  const std::vector<double> unbroken = river.Discharge(3);

  river.SetHours(1, 6);
  ASSERT_TRUE(Succeeded(river.Run()));
  river.SetHours(7, 12);
  river.StartWarm();
  ASSERT_TRUE(Succeeded(river.Run()));
  EXPECT_THAT(river.Discharge(3), SeriesNear({unbroken.begin() + 6, unbroken.end()}, 2e-4));

  river.StartWarm(/*read_mode=*/2);  // the soil alone
  ASSERT_TRUE(Succeeded(river.Run()));
  EXPECT_EQ(river.Discharge(3).front(), 0);
}

TEST(RoutingState, MustBeWholeAndOfThisNetwork) {
  RiverScenario river;
  river.SetRouting({kOutlet2 + "OL 1" + kSlow});
  ASSERT_TRUE(Succeeded(river.Run()));
  river.StartWarm();
  const std::string file = FileText("state.txt");
  const std::string soil = file.substr(file.find("[soil_model]"));
  const std::string state = file.substr(0, file.size() - soil.size());
  const std::pair<std::string, std::string> kCases[] = {
      {"", "error looking for the section routing_model in state.txt"},
      {Replaced(state, "2 (routing", "3 (routing"), "subbasin code in file state.txt (position 1)"},
      {Replaced(state, "0 1 (", "0 3 ("), "tributary index in file state.txt (position 2)"},
      {Replaced(state, "0 (number", "1 (number"), "reservoir code in file state.txt (position 4)"},
      {Replaced(state, "0 0 0 0 \n", "0 nan 0 0 \n"), "expected a number for the delay line"},
      {Replaced(state, "0 0 0 0 \n", "0 0 0 \n"), "expected the end of the delay line"},
      {Replaced(state, "0 0 0 0 \n", "0 0 0 0 0 \n"), "expected the end of the delay line"},
      {state.substr(0, state.find("qvzuq")), "expected the rest of the line"},
  };
  for (const auto& [damaged, message] : kCases) {
    PutFile("state.txt", soil + damaged);
    EXPECT_TRUE(FailedWith(river.Run(), 71, message)) << message;
  }
}

}  // namespace
}  // namespace brumo
