/*
 * Checks the operating rules of abstractions and reservoirs, from the text of a rule section to
 * the water released. A rule column turns a key into a value by interpolation; a rule table picks
 * the column for a date, and the column tells at which hours it applies. GetOutflow then applies
 * such columns in sub-steps, in which the outlet is served before the withdrawals.
 */
#include "routing/water_works/abstraction.h"
#include "routing/water_works/reservoir_outflow.h"
#include "routing/water_works/rule_section.h"
#include "support/test_run.h"

namespace brumo {
namespace {

using ::testing::HasSubstr;

RuleColumn ColumnOf(const std::vector<std::pair<double, double>>& points) {
  RuleColumn column;
  for (const auto& [key, value] : points) column.AddPoint(key, value);
  return column;
}

class RuleSection : public ::testing::Test {
 protected:
  RuleTable Read(const std::string& text) {
    run_.SetControlFile("[abstraction_rule_abstraction_7]\n" + text);
    return ReadRuleTable(module_, RuleOwner::kAbstraction, 7);
  }

  TestRun run_;
  modelobject module_{run_.context(), "routingmodel"};
};

TEST(Rule, IsZeroUpToItsFirstKeyAndLevelAboveItsLast) {
  // Between keys the value is interpolated: 60 lies halfway from 10 to 110 and gives 7. A key
  // given twice makes a jump: 110 itself still gives 12, while 160 is interpolated from 20 and
  // gives 30.
  const RuleColumn rule = ColumnOf({{10, 2}, {110, 12}, {110, 20}, {210, 40}});
  const std::pair<double, double> kCases[] = {{5, 0},    {10, 0},   {60, 7},
                                              {110, 12}, {160, 30}, {999, 40}};
  for (const auto& [key, value] : kCases) EXPECT_DOUBLE_EQ(rule.Lookup(key), value) << key;
}

TEST(Rule, CountsHour24ToItsDayAndHour0ToTheDayBefore) {
  // Monday is 1 and Sunday 7. The two first of March tell the leap year 2000 from the common year
  // 1900.
  EXPECT_EQ(Weekday({2001, 1, 1, 1}), 1);
  EXPECT_EQ(Weekday({2001, 1, 1, 0}), 7);
  EXPECT_EQ(Weekday({2024, 7, 14, 24}), 7);
  EXPECT_EQ(Weekday({2000, 3, 1, 12}), 3);
  EXPECT_EQ(Weekday({1900, 3, 1, 12}), 4);
}

TEST_F(RuleSection, ChoosesTheSeasonWithoutALeapDay) {
  // The first line holds the number of rows and the last day of each season. 29 February and 1
  // March both count as day 60, 2 March as day 61. After day 300 the last column stays in force.
  const RuleTable table = Read("1 59 60 300\n0 1 2 3 a remark\n\n\n\n\n");
  const std::pair<Date, double> kCases[] = {{{2004, 2, 28, 24}, 1},
                                            {{2004, 2, 29, 24}, 2},
                                            {{2004, 3, 1, 24}, 2},
                                            {{2004, 3, 2, 24}, 3},
                                            {{2004, 12, 31, 24}, 3}};
  for (const auto& [date, value] : kCases) EXPECT_EQ(table.ColumnFor(date).Lookup(1), value);
}

TEST_F(RuleSection, AMissingLineSetsNoLimit) {
  struct Case {
    std::string lines;
    std::string at_7_8_18_19;  // on a Monday
  };
  // The lines are known by their place, so a stop_hour on the line of start_hour sets nothing.
  // Both hours are included, as 8 and 18 show. Without WeekDays the hours do not limit the rule
  // either.
  const Case kCases[] = {
      {"WeekDays = 12345\nstart_hour = 8\nstop_hour = 18\n", "-xx-"},
      {"WeekDays = 67\nstart_hour = 1\nstop_hour = 24\n", "----"},
      {"WeekDays = 1\n\n\n", "xxxx"},
      {"WeekDays = 1\nstart_hour = 8\n\n", "-xxx"},
      {"WeekDays = 1\nstart_hour = -1\nstop_hour = 8\n", "xx--"},
      {"WeekDays = 1\nstop_hour = 8\n\n", "xxxx"},  // in the place of start_hour
      {"\nstart_hour = 8\nstop_hour = 18\n", "xxxx"},
  };
  for (const auto& [lines, expected] : kCases) {
    const RuleColumn rule = Read("1\n0 1\n\n" + lines).columns.front();
    EXPECT_FALSE(rule.TargetCap);
    std::string applies;
    for (const int hour : {7, 8, 18, 19}) applies += rule.AppliesAt({2001, 1, 1, hour}) ? 'x' : '-';
    EXPECT_EQ(applies, expected) << lines;
  }
}

TEST_F(RuleSection, RefusesWhatIsNoRule) {
  // A rule needs four lines after its rows, even if they are blank; the last case has three. Keys
  // may repeat but not fall, and TargetCap takes one number for each season.
  const std::tuple<std::string, int, std::string> kCases[] = {
      {"0 365\n\n\n\n\n", 17, "line 2): expected the number of rows"},
      {"1 summer\n0 1\n\n\n\n\n", 17, "line 2): expected the number of rows"},
      {"1 90 365\n0 1 x\n\n\n\n\n", 17, "line 3): expected a key and 2 value(s)"},
      {"2\n5 1\n4 1\n\n\n\n\n", 17, "the key 4 is below the one before it"},
      {"1 90 365\n0 1 1\nTargetCap = 3\n\n\n\n", 17, "2 number(s) after TargetCap"},
      {"1\n0 1\n\n\n\n", 103, "the control file ends within the rule"},
  };
  for (const auto& [text, code, message] : kCases) {
    EXPECT_EQ(FailureCode([&, &text = text] { Read(text); }), code) << text;
    EXPECT_THAT(run_.console(), HasSubstr(message));
  }
}

TEST(ThresholdRule, TakesItsFractionButLeavesTheThreshold) {
  // Of 10 with a threshold of 4, half of the 6 above it is 3, which the limit of 2 cuts in the
  // first case.
  EXPECT_EQ(ThresholdAmount({4, 0.5, 2}, 10, 0), 2);
  EXPECT_EQ(ThresholdAmount({4, 0.5, 5}, 10, 0), 3);
  // The fraction would give 0.8 · 6 = 4.8, but with 3 already gone just 7 - 4 = 3 lie above the
  // threshold.
  EXPECT_EQ(ThresholdAmount({4, 0.8, 5}, 10, 3), 3);
  EXPECT_EQ(ThresholdAmount({4, 0.8, 5}, 10, 7), 0);
  EXPECT_EQ(ThresholdAmount({4, 0.8, 5}, 3, 0), 0);
}

TEST(ReservoirOutflow, FollowsTheRuleThroughItsSubSteps) {
  const RuleColumn rule = ColumnOf({{0, 0}, {10000, 10}});
  // Each 100 s release a tenth: of 1000 + 100, and then of 990 + 100.
  EXPECT_NEAR(GetOutflow({rule, true}, 1000, 1, {2, 100}, {}), (1.1 + 1.09) / 2, 1e-12);
  EXPECT_EQ(GetOutflow({rule, false}, 1000, 1, {2, 100}, {}), 0);
  EXPECT_EQ(GetOutflow({rule, true}, 1000, 1, {0, 7200}, {}), 0);
}

TEST(ReservoirOutflow, AboveItsRuleAReservoirSpillsAndALakeRises) {
  const RuleColumn rule = ColumnOf({{0, 0}, {1000, 10}});
  const OutflowRule lake = {.column = rule, .lake_flood_volume = 3000};
  // Beyond the last key the reservoir passes on the 50 it is given. The lake extends the slope of
  // its rule, to 20 at 2000 and 40 at 4000; above its flood volume it releases the larger of that
  // and the second argument. A single row has no slope to extend, so its 10 stays.
  EXPECT_EQ((OutflowRule{rule}.Release(2000, 50)), 50);
  EXPECT_EQ(lake.Release(2000, 50), 20);
  EXPECT_EQ(lake.Release(4000, 50), 50);
  EXPECT_EQ(lake.Release(4000, 5), 40);
  const RuleColumn one_row = ColumnOf({{1000, 10}});
  EXPECT_EQ((OutflowRule{.column = one_row, .lake_flood_volume = 3000}.Release(2000, 50)), 10);
}

TEST(ReservoirOutflow, NeverGivesMoreThanIsThere) {
  const RuleColumn outlet = ColumnOf({{0, 6}, {1e9, 6}});
  const RuleColumn pump = ColumnOf({{0, 9}});
  Withdrawal withdrawal = {.rule = &pump};
  // Of 1000 + 100 m³ the outlet gets 600 and the pump the rest; then the outlet gets the inflow.
  EXPECT_DOUBLE_EQ(GetOutflow({outlet, true}, 1000, 1, {2, 100}, {&withdrawal, 1}), 3.5);
  // The withdrawal is a sum over the sub-steps, 500 + 0, whereas the outflow is their mean, (6 +
  // 1) / 2.
  EXPECT_DOUBLE_EQ(withdrawal.volume, 500);
}

}  // namespace
}  // namespace brumo
