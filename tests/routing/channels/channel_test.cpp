#include "routing/channels/channel.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "support/test_run.h"

namespace brumo {
namespace {

using ::testing::DoubleNear;
using ::testing::HasSubstr;
using ::testing::Pointwise;

/// Without retention or flood plains. By Manning-Strickler it carries 10 l/s/km² (0.36 m³/s) at
/// 0.509 m/s, and 100 l/s/km² at 1.256 m/s and a depth of 0.287 m.
ChannelParams Flume(double length) {
  return {.Bh = 10, .Th = 100, .Mh = 30, .slope = 0.01, .L = length, .AE = 36};
}

ChannelResolution Hourly(int sub_intervals) { return {{10, 100, 1}, 60, sub_intervals}; }

std::vector<double> Routed(Channel& channel, std::vector<double> series) {
  channel.Route(series);
  return series;
}

auto Near(const std::vector<double>& expected) { return Pointwise(DoubleNear(1e-12), expected); }

TEST(StageTable, SolvesManningStrickler) {
  const wqtab table(Flume(2200).WithDefaults(), {10, 100, 1}, 60);
  const StageRow& high = table.rows()[1];
  EXPECT_NEAR(high.Q, 3.6, 1e-12);
  EXPECT_NEAR(high.q_mm, 0.36, 1e-12);
  EXPECT_NEAR(high.velocity, 1.256, 0.004);
  EXPECT_NEAR(high.main.depth, 0.287, 0.002);
  EXPECT_NEAR(high.travel_time, 0.487, 0.002);
  EXPECT_EQ(high.plain_share, 0);
  EXPECT_NEAR(table.rows()[0].velocity, 0.509, 0.004);
}

TEST(StageTable, FindsTheRowBelowAFlow) {
  const wqtab table(Flume(1).WithDefaults(), {1, 1000, 3}, 60);
  const std::pair<double, int> kCases[] = {{-3, 0}, {0, 0},   {0.5, 0},  {5, 0},
                                           {50, 1}, {500, 2}, {2000, 3}, {1e308, 3}};
  for (const auto& [specific_discharge, row] : kCases) {
    EXPECT_EQ(table.TableIndex(specific_discharge * 0.0036), row) << specific_discharge;
  }
}

TEST(StageTable, FindsTheRowOfTheLogarithmEvenNextToTheRowsDischarges) {
  // The row as the routing defines it. At the table's own discharges, where the logarithm's
  // rounding decides, a search would most easily be off by one.
  const auto logarithm_row = [](const DischargeRange& range, double interval, double flow) {
    const double q = std::max(1e-7, 16666.668 / interval * flow);
    const double rows_below =
        std::ceil(std::log(q / range.qmin) / (std::log(range.qmax / range.qmin) / range.intervals));
    return static_cast<int>(std::clamp(rows_below, 1.0, range.intervals + 1.0)) - 1;
  };
  // Many intervals; rows so close that several change at one flow; rows below the least
  // discharge that the routing tells apart (1e-7 l/s/km²).
  const std::pair<DischargeRange, double> kTables[] = {
      {{2, 2000, 40}, 1},      {{1, 1000, 3}, 60},         {{1e-9, 1e9, 7}, 1440},
      {{0.5, 0.6, 1000}, 5},   {{0.01, 5000, 10'000}, 1},  {{1, 1 + 1e-12, 10'000}, 60},
      {{1e-12, 1e-6, 50}, 15}, {{1e-150, 1e150, 9999}, 10}};
  for (const auto& [range, interval] : kTables) {
    const wqtab table(Flume(1).WithDefaults(), range, interval);
    const double log_step = std::log(range.qmax / range.qmin) / range.intervals;
    int checked = 0;
    for (int i = 0; i <= range.intervals; ++i) {
      // The flow in mm per step at which the row changes, from the definition, and the table's.
      const double change = range.qmin * std::exp(i * log_step) / (16666.668 / interval);
      for (const double around : {change, table.rows()[i].q_mm}) {
        double flow = std::nextafter(around, 0.0);
        for (int step = 0; step < 10; ++step) flow = std::nextafter(flow, 0.0);
        for (int step = 0; step < 24; ++step, flow = std::nextafter(flow, 1e308)) {
          ASSERT_EQ(table.TableIndex(flow), logarithm_row(range, interval, flow))
              << range.qmin << " to " << range.qmax << " l/s/km2, flow " << flow;
          ++checked;
        }
      }
      for (const double scale : {1 - 1e-9, 1 + 3e-9, 0.999, 1.5}) {
        const double flow = change * scale;
        ASSERT_EQ(table.TableIndex(flow), logarithm_row(range, interval, flow)) << flow;
        ++checked;
      }
    }
    for (const double flow :
         {-1.0, 0.0, 1e-300, std::numeric_limits<double>::max(),
          std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
          std::numeric_limits<double>::quiet_NaN()}) {
      EXPECT_EQ(table.TableIndex(flow), logarithm_row(range, interval, flow)) << flow;
    }
    EXPECT_EQ(checked, (2 * 24 + 4) * (range.intervals + 1));
  }
}

TEST(Channel, TakesItsDefaultsInPlaceOfValuesThatAreNotPositive) {
  const double kNaN = std::numeric_limits<double>::quiet_NaN();
  for (const double given : {0.0, -2.0, kNaN}) {
    SCOPED_TRACE(given);
    const ChannelParams p =
        ChannelParams{given, given, given, given, given, given, given, given, given, given}
            .WithDefaults();
    EXPECT_EQ((std::vector{p.kh, p.kv, p.Bh, p.Bv, p.Th, p.Mh, p.Mv, p.L, p.AE}),
              (std::vector{0.01, 0.01, 0.1, 0.1, 0.1, 1.0, 1.0, 1.0, 1e-6}));
    EXPECT_NEAR(std::sqrt(p.slope), 0.0316, 1e-15);
  }
  // The storage constants count steps, whatever their length.
  TestRun run;
  for (const double interval : {60.0, 1440.0}) {
    ChannelParams params = Flume(1);
    params.kh = 1;
    const Channel channel(run.diag(), "test", params, {{10, 100, 1}, interval, 1});
    EXPECT_DOUBLE_EQ(channel.main_recession(), std::exp(-1));
    EXPECT_DOUBLE_EQ(channel.plain_recession(), std::exp(-100));
  }
}

TEST(Channel, SharesAFloodWithItsPlainsAndRetainsThatPartLonger) {
  TestRun run;
  const ChannelParams params = {
      .kv = 2, .Bh = 10, .Bv = 50, .Th = 1, .Mh = 30, .Mv = 15, .slope = 0.01, .L = 1, .AE = 600};
  Channel channel(run.diag(), "test", params, Hourly(1));
  channel.Allocate();

  // At a common level of 1.32 m the channel carries 40.6 m³/s and the plains 11.1; at 1.40 m they
  // carry 44.6 and 16.1. So of 60 m³/s the plains take 26 %, at 1.394 m.
  const StageRow& flood = channel.table().rows()[1];
  EXPECT_NEAR(flood.main.depth, 1.394, 0.01);
  EXPECT_NEAR(flood.plain.depth, 0.394, 0.01);
  EXPECT_NEAR(flood.plain_share, 0.26, 0.01);

  channel.InitDelayLines(0, 0);
  const double f = flood.plain_share;
  const double b = std::exp(-0.5);
  const double first = (1 - f) + (1 - b) * f;
  EXPECT_THAT(Routed(channel, {1}), Near({first}));
  EXPECT_THAT(Routed(channel, {0}), Near({b * f * first}));
}

TEST(Channel, FastWaterReplacesWhatItOvertakesAndSlowWaterFillsTheGap) {
  TestRun run;
  // 1.2 h at low flow and 0.49 h above 0.36 mm: two half hours and none.
  Channel channel(run.diag(), "test", Flume(2200), Hourly(2));
  channel.Allocate();
  ASSERT_EQ(channel.sub_channels().size(), 1u);
  channel.InitDelayLines(0.1, 0.1);
  EXPECT_THAT(Routed(channel, {0.2, 0.2}), Near({0.1, 0.1}));
  EXPECT_THAT(Routed(channel, {1, 2}), Near({1, 2}));
  EXPECT_THAT(Routed(channel, {0.3, 0.25}), Near({0.3, 0.3}));
  EXPECT_THAT(Routed(channel, {0, 0}), Near({0.3, 0.25}));
}

TEST(Channel, AChainOfSubChannelsDelaysAWaveAndKeepsItsVolume) {
  TestRun run;
  // 4.2 h against 1.7 h: a spread of 2.5 steps. Each third delays low flow by two half hours.
  Channel channel(run.diag(), "test", Flume(7700), Hourly(2));
  channel.Allocate();
  ASSERT_EQ(channel.sub_channels().size(), 3u);
  channel.InitDelayLines(0, 0);
  EXPECT_THAT(Routed(channel, {0.1, 0.2}), Near({0, 0}));
  EXPECT_THAT(Routed(channel, {0.3, 0}), Near({0, 0}));
  EXPECT_THAT(Routed(channel, {0, 0}), Near({0, 0}));
  EXPECT_THAT(Routed(channel, {0, 0}), Near({0.1, 0.2}));
  EXPECT_THAT(Routed(channel, {0, 0}), Near({0.3, 0}));
  EXPECT_THAT(Routed(channel, {0, 0}), Near({0, 0}));
}

TEST(Channel, AFloodThatIsSlowerThanLowWaterStillArrives) {
  TestRun run;
  const ChannelParams marsh = {
      .Bh = 10, .Bv = 2000, .Th = 0.08, .Mh = 30, .Mv = 3, .slope = 0.01, .L = 2200, .AE = 36};
  Channel channel(run.diag(), "test", marsh, Hourly(2));
  channel.Allocate();
  ASSERT_GT(channel.delay(1), channel.delay(0));
  channel.InitDelayLines(0, 0);
  EXPECT_THAT(Routed(channel, {1, 2}), Near({0, 0}));
  EXPECT_THAT(Routed(channel, {3, 4}), Near({1, 2}));
  EXPECT_THAT(Routed(channel, {3, 4}), Near({3, 4}));
}

TEST(Channel, RefusesWaterThatNeverArrives) {
  TestRun run;
  ChannelParams stagnant = Flume(1e308);
  stagnant.Mh = 0.01;
  EXPECT_EQ(FailureCode([&] { Channel(run.diag(), "OL 1", stagnant, Hourly(1)); }), 17);
  EXPECT_THAT(run.console(), HasSubstr("the channel of OL 1 has no finite travel time"));
  // What cannot be held is for the routing to refuse, before it makes any channel's storages.
  const Channel endless(run.diag(), "OL 2", Flume(1e30), Hourly(1));
  EXPECT_GT(endless.storage_elements(), Channel::kMostStorageElements);
  EXPECT_GT(endless.StorageBytes(), 8 * Channel::kMostStorageElements);
}

}  // namespace
}  // namespace brumo
