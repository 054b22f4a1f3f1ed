/*
 * Checks how a profile of value against elevation is fitted to stations in up to three layers, and
 * how it is fitted anew once a factor has changed it. Fit turns pairs of elevation and value into
 * stations, and ExpectProfile compares the resulting curve at chosen elevations instead of the
 * parameters behind it.
 */
#include "meteo/interpolation/regression.h"

#include "meteo/gauge_correction.h"
#include "support/test_run.h"

namespace brumo {
namespace {

using Profile = std::vector<std::pair<double, double>>;  // elevation and value

/// The stations stand on one line, so there is no trend plane.
RegressionParameters Fit(const Profile& measured, const InversionSettings& settings) {
  Stations stations;
  std::vector<double> values;
  for (const auto& [z, value] : measured) {
    stations.places.push_back({4.5e6 + 300.1 * values.size(), 5.2e6 + 700.3 * values.size()});
    stations.altitudes.push_back(z);
    values.push_back(value);
  }
  return CalcStationRegression(stations, {values, {9998}}, settings);
}

void ExpectProfile(const RegressionParameters& regression, const Profile& expected) {
  for (const auto& [z, value] : expected) {
    EXPECT_NEAR(RegressionValue(regression, {0, 0}, z), value, 1e-8) << "at " << z << " m";
  }
}

TEST(StationRegression, GivesTheProfile) {
  // Up to 500 m the value is z / 100.
  const Profile crossing_at_800 = {{100, 1}, {300, 3}, {1000, 6}, {1400, 2}};
  // The upper line is 6 - z / 100 and meets z / 100 at 300 m, below the limits of 500 and 1500 m.
  // With a tolerance of 100 a middle layer runs from 5 at 500 m to -9 at 1500 m, so -2 at 1000 m.
  // With 250 the crossing is accepted, and 500 m gets 1.
  const Profile crossing_at_300 = {{100, 1}, {300, 3}, {1000, -4}, {1400, -8}};
  // A group at a single altitude has no slope of its own and is joined to the other line at 500 m:
  // in "a point above" from 5 there to the mean 1 at 900 m. If it stands at 500 m itself, the
  // other line holds throughout. The fixed slope of -0.005 starts at the crossing, with 8 at 800 m
  // and 7 at 1000 m.
  const struct {
    const char* name;
    Profile measured;
    InversionSettings settings;
    Profile expected;
  } cases[] = {
      {"two layers", crossing_at_800, {500, 1500, 100}, {{-50, 0}, {700, 7}, {800, 8}, {900, 7}}},
      {"three layers", crossing_at_300, {500, 1500, 100}, {{-50, -0.5}, {1000, -2}, {1600, -10}}},
      {"within tolerance", crossing_at_300, {500, 1500, 250}, {{200, 2}, {500, 1}}},
      {"no room between", crossing_at_300, {500, 500, 0}, {{400, 4}, {500, 5}, {600, 0}}},
      {"fixed top", crossing_at_800, {500, 1500, 0, false, 0, -0.005}, {{800, 8}, {1000, 7}}},
      {"one station", {{700, 4}, {900, kNo}}, {500, 1500, 0}, {{0, 4}, {3000, 4}}},
      {"one station in both groups", {{300, 4}}, {500, 1500, 0, true}, {{0, 4}, {3000, 4}}},
      {"two stations", {{300, 4}, {700, 2}}, {500, 1500, 0}, {{100, 5}, {2100, -5}}},
      {"one altitude", {{0.1, 1}, {0.1, 2}, {0.1, 6}}, {500, 1500, 0}, {{0, 3}, {900, 3}}},
      {"a cluster", {{100, 1}, {120, 3}}, {500, 1500, 0, false, 50}, {{0, 2}, {900, 2}}},
      // The lone upper station takes the highest lower one, for the line 1 + z / 150. It crosses
      // z / 100 at 300 m, so a middle layer runs from 5 at 500 m to 11 at 1500 m.
      {"a lone station takes its neighbour",
       {{100, 1}, {300, 3}, {900, 7}},
       {500, 1500, 0},
       {{400, 4}, {1000, 8}, {2000, 1 + 2000 / 150.}}},
      {"a point above",
       {{100, 1}, {300, 3}, {900, 0}, {900, 2}},
       {500, 1500, 1},
       {{400, 4}, {900, 1}, {1000, 0}}},
      {"a point below",
       {{100, 0}, {100, 2}, {900, 1}, {1000, 0}},
       {500, 1500, 1},
       {{100, 1}, {500, 5}, {700, 3}}},
      {"a point on the inversion",
       {{500, 0}, {500, 2}, {900, 1}, {1000, 0}},
       {500, 1500, 0},
       {{100, 9}, {700, 3}}},
      // With the neighbours, the lines are 5/3 + (z - 400) / 100 and 2/3 - (z - 600) / 100.
      {"overlap",
       {{200, 0}, {400, 1}, {600, 4}, {800, -3}},
       {500, 1500, 500, true},
       {{100, 5 / 3. - 3}, {1000, 2 / 3. - 4}}},
  };
  for (const auto& [name, measured, settings, expected] : cases) {
    SCOPED_TRACE(name);
    const RegressionParameters regression = Fit(measured, settings);
    EXPECT_FALSE(regression.trend);
    ExpectProfile(regression, expected);
  }
  // Here -9998 counts as missing just like kNo, so nothing is left to fit.
  EXPECT_FALSE(Fit({{100, kNo}, {200, -9998}}, {500, 1500}).Exists({9998}));
}

TEST(StationRegression, KeepsTheDigitsOfATrendFarFromTheOrigin) {
  // The plane's value at the origin of the map is far below the missing marker.
  const auto plane = [](MapPoint at) { return 7 + 0.02 * (at.x - 32.5e6) - 0.01 * (at.y - 5.6e6); };
  Stations stations;
  std::vector<double> values;
  for (const MapPoint offset : {MapPoint{0, 0}, {103, 7}, {11, 95}, {88, 120}}) {
    stations.places.push_back({32.5e6 + offset.x, 5.6e6 + offset.y});
    stations.altitudes.push_back(400);
    values.push_back(plane(stations.places.back()));
  }
  // 1000 m further in x and 1000 m back in y from the first station, the plane gives 7 + 20 + 10 =
  // 37. All altitudes are 400, so asking for 800 must add nothing.
  const MapPoint far = {32.501e6, 5.599e6};
  const auto fit = [&] { return CalcStationRegression(stations, {values, {999}}, {500, 1500}); };
  EXPECT_NEAR(RegressionValue(fit(), far, 800), plane(far), 1e-8);
  // Three stations fix a plane exactly whatever their values, and no trend is expected from them.
  values.back() = kNo;
  EXPECT_FALSE(fit().trend);
}

TEST(RefitRegression, SamplesElevenElevationsPerLayerAndMovesTheCrossing) {
  std::vector<double> sampled;
  // The count of calls tells the layers apart, which works because the lower one is sampled first.
  const auto doubled_above = [&](double z) {
    sampled.push_back(z);
    return sampled.size() > 11 ? 2 : 1;
  };
  const RegressionParameters measured = {{0, 0}, 0, {0, 0.01}, 1200, {24, -0.01}};
  const RegressionParameters refitted = RefitRegression(measured, 3000, doubled_above);
  ASSERT_EQ(sampled.size(), 22);
  // The steps are 120 m from 0 to 1200 and 180 m from there to 3000, with the crossing sampled
  // once for each layer.
  EXPECT_EQ(sampled[10], 1200);
  EXPECT_EQ(sampled[12], 1380);
  // The doubled upper line is 48 - 0.02 z, which meets 0.01 z at 1600 m.
  EXPECT_NEAR(refitted.z_up, 1600, 1e-8);
  ExpectProfile(refitted, {{1000, 10}, {2000, 8}});
}

TEST(RefitRegression, CarriesTheTrendPlaneAlongAndRejoinsTheLayers) {
  RegressionParameters measured = {{4, 0.01}, 500, {9, 0}, 1000, {-1, 0.01}, TrendPlane{4, 0, 0}};
  const auto doubled = [](double) { return 2; };
  ExpectProfile(RefitRegression(measured, 2000, doubled), {{100, 10}, {700, 18}, {1500, 28}});
  // This empties the middle layer. 500 m still belongs to the lower one, where twice 9 is 18.
  measured.z_up = 500;
  ExpectProfile(RefitRegression(measured, 2000, doubled), {{500, 18}, {1500, 28}});
}

TEST(RefitRegression, AlwaysEnds) {
  int samples = 0;
  const auto doubled = [&](double) { return ++samples, 2; };
  for (const double z_up : {0, -100}) {
    const ElevationLine line = {3, 0.01};
    // With the top at z_up and not above 0 nothing is sampled, and the line stays as it was: 3 - 2
    // = 1 at -200 m.
    ExpectProfile(RefitRegression({line, -500, line, z_up, line}, z_up, doubled), {{-200, 1}});
  }
  EXPECT_EQ(samples, 0);
  const RegressionParameters just_below_top = {{3, 0}, 0, {3, 0.01}, 1000, {3, 0.01}};
  ExpectProfile(RefitRegression(just_below_top, 1000 + 1e-10, doubled), {{1500, 36}});
  // The layer up to 1000 m gets its 11 samples. In the one that is only 1e-10 m thick the count
  // ends at 1000.
  EXPECT_EQ(samples, 11 + 1000);
}

}  // namespace
}  // namespace brumo
