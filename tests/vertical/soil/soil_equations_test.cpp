/*
 * Checks the equations of the soil column, infiltration and slope stability on single sites,
 * without grids. A SoilColumn is changed in place by the functions under test, and StepColumn also
 * returns the outflows of the step. Most expected values are worked out by hand from the round
 * numbers of kSite; one test instead draws random states and asks only that no water appears or
 * vanishes. Amounts of water are in mm, while SB and SBia are filled shares of their storages.
 */
#include <gtest/gtest.h>

#include <numbers>
#include <random>

#include "vertical/soil/green_ampt.h"
#include "vertical/soil/slope_stability.h"
#include "vertical/soil/soil_column.h"

namespace brumo {
namespace {

constexpr double kRounding = 1e-9;

// The water table leaves this root zone at a deficit of 100 mm.
constexpr SoilSite kSite = {.nFK = 80, .ksat = 30, .porosity = 0.2, .root_depth = 0.5};

TEST(SoilColumn, CapillaryRiseFollowsTheWaterTable) {
  struct Case {
    const char* name;
    SoilColumn before;
    double SB, SD, SSP, nFKia, SBia;
  };
  // SSP ends as 1 - SD / 100 with the deficit before the rise: 75 gives 0.25, 40 gives 0.6 and 150
  // gives -0.5. In the first case 0.5 * 80 = 40 mm move into the root zone, and the deficit grows
  // by the same 40.
  const Case kCases[] = {
      {"at the surface", {.SB = 0.5, .SD = 0.1, .SBia = 1}, 1, 40.1, 1, 0, 1},
      // A quarter of the 16 mm that the plants took.
      {"falling", {.SB = 0.6, .SB_old = 0.8, .SD = 75, .SSP = 0.5}, 0.65, 79, 0.25, 0, 1},
      // 0.2 * 16 = 3.2, then 0.4 / 0.8 * (32 - 3.2) = 14.4, and 5 into the inactive soil.
      {"rising",
       {.SB = 0.6, .SB_old = 0.8, .SD = 40, .SSP = 0.2, .nFKia = 10, .SBia = 0.5},
       0.82,
       62.6,
       0.6,
       0,
       1},
      // 140 - 40 mm of inactive capacity are flooded, of which a quarter was empty.
      {"into the inactive soil",
       {.SB = 0.6, .SD = 150, .nFKia = 140, .SBia = 0.75},
       0.6,
       175,
       -0.5,
       40,
       0.75},
      {"less than a root zone into it",
       {.SB = 0.6, .SD = 150, .nFKia = 110, .SBia = 0.75},
       0.6,
       150,
       -0.5,
       110,
       0.75}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // A copy, since the rise changes the column in place.
    SoilColumn soil = c.before;
    RiseFromWaterTable(soil, kSite, 1);
    EXPECT_NEAR(soil.SB, c.SB, kRounding);
    EXPECT_NEAR(soil.SD, c.SD, kRounding);
    EXPECT_NEAR(soil.SSP, c.SSP, kRounding);
    EXPECT_NEAR(soil.nFKia, c.nFKia, kRounding);
    EXPECT_NEAR(soil.SBia, c.SBia, kRounding);
  }
}

TEST(SoilColumn, WaterFillsRootZoneThenInactiveSoilAndPassesBothInMacropores) {
  SoilColumn soil = {.SB = 0.9, .nFKia = 20, .SBia = 0.5};
  // Of 15 mm the soil takes 12, and the other 3 pass straight to SUZ. The root zone needs 0.1 * 80
  // = 8, and the 4 left bring the inactive soil from 10 to 14 of its 20 mm.
  Absorb(soil, 80, 15, 12);
  EXPECT_DOUBLE_EQ(soil.SB, 1);
  EXPECT_NEAR(soil.SBia, 0.7, kRounding);
  EXPECT_DOUBLE_EQ(soil.SUZ, 3);

  // The root zone is full and the inactive soil lacks 6 mm, so the other 6 join the 3 in SUZ. Once
  // filled, the inactive soil is given up and its capacity becomes 0.
  Absorb(soil, 80, 12, 12);
  EXPECT_NEAR(soil.SUZ, 9, kRounding);
  EXPECT_EQ(soil.nFKia, 0);
}

TEST(SoilColumn, InterflowStorageRunsDryWithoutLosingWater) {
  const SubbasinParameters p = {.m = 30, .SHmax = 10, .kQI = 0.8};
  SoilColumn soil = {.SB = 1, .SD = 500, .SIF = 4, .SBia = 1};
  double interflow = 0;
  for (int step = 0; step < 400; ++step)
    interflow += StepColumn(soil, kSite, p, 0, false).interflow;
  // Compared exactly: the storage has to reach 0 rather than shrink for ever by a constant factor.
  EXPECT_EQ(soil.SIF, 0);
  EXPECT_NEAR(interflow, 4, kRounding);
}

TEST(SoilColumn, StormOnAFullRootZoneSplitsIntoTheFourOutflows) {
  const SubbasinParameters p = {
      .m = 30, .Kkorr = 0.5, .SHmax = 10, .kQI = 0.8, .alpha = 2, .Pgrenz = 100};
  SoilColumn soil = {.SB = 1, .SD = 30, .SIF = 4, .SBia = 1};
  // 20 of the 50 mm fit below the interflow storage, and 6 into it.
  const ColumnOutflow out = StepColumn(soil, kSite, p, 50, true);
  // What finds no room runs off: 50 - 20 - 6 = 24.
  EXPECT_NEAR(out.surface, 24, kRounding);
  // The storage is full at 10 mm and keeps the share 0.8, so 2 mm leave.
  EXPECT_NEAR(out.interflow, 2, kRounding);
  // The conductivity of 30 is halved by Kkorr and then falls with the deficit: 15 * exp(-30 / 30).
  EXPECT_NEAR(out.percolation, 15 / std::numbers::e, kRounding);
  EXPECT_NEAR(out.delayed_recharge, 2 / std::numbers::e, kRounding);
  EXPECT_NEAR(soil.SUZ, 20 - 15 / std::numbers::e, kRounding);
}

TEST(SoilColumn, InterflowStorageWetsADryRootZone) {
  const SubbasinParameters p = {.SHmax = 10, .Rrueck = 0.5};
  // The flow is the filled share 8 / 10 times the smaller of stored water and free room, times
  // Rrueck. At 0.5 the root zone has room for 40 mm and the 8 stored ones limit; at 0.95 its room
  // of 4 mm does.
  for (const auto& [SB, flow] : {std::pair{0.5, 0.8 * 8 * 0.5}, {0.95, 0.8 * 4 * 0.5}}) {
    SoilColumn soil = {.SB = SB, .SIF = 8};
    Reinfiltrate(soil, 80, p);
    EXPECT_NEAR(soil.SIF, 8 - flow, kRounding);
    EXPECT_NEAR(soil.SB, SB + flow / 80, kRounding);
  }
  // An interflow storage of 0.001 mm or less gives nothing back.
  SoilColumn soil = {.SB = 0.5, .SIF = 8};
  Reinfiltrate(soil, 80, {.SHmax = 0.001, .Rrueck = 0.5});
  EXPECT_EQ(soil.SIF, 8);
  EXPECT_EQ(soil.SB, 0.5);
}

TEST(SoilColumn, ConservesWaterInAnyStateAlsoWithoutARootZone) {
  std::mt19937 random(1);
  const auto up_to = [&](double most) { return std::uniform_real_distribution(0.0, most)(random); };
  const SubbasinParameters p = {
      .m = 40, .Kkorr = 1, .SHmax = 10, .kQI = 0.7, .Pgrenz = 20, .Rrueck = 0.8};
  for (int i = 0; i < 2000; ++i) {
    SoilSite site = kSite;
    // Every fourth site has no root zone, where a division by its capacity would spoil the result.
    if (i % 4 == 0) site.nFK = 0;
    SoilColumn soil = {.SB = up_to(1),
                       .SB_old = up_to(1),
                       .SD = up_to(200) - 20,
                       .SUZ = up_to(30),
                       .SIF = up_to(10),
                       .SSP = up_to(2) - 1,
                       .nFKia = up_to(60),
                       .SBia = up_to(1)};
    // Missing water counts as negative: the deficit and the empty parts of both soil storages are
    // subtracted. Water that moves between storages therefore leaves the sum unchanged, and
    // delayed_recharge is not a term of the balance.
    const auto held = [&] {
      return soil.SUZ + soil.SIF - soil.SD - (1 - soil.SB) * site.nFK -
             (1 - soil.SBia) * soil.nFKia;
    };
    const double before = held();
    const double water = up_to(40);
    const ColumnOutflow out = StepColumn(soil, site, p, water, false);
    ASSERT_NEAR(held() + out.surface + out.interflow + out.percolation, before + water, kRounding)
        << i;
  }
}

TEST(GreenAmpt, MatchesHandCalculations) {
  struct Case {
    double P;
    bool was_saturated;
    double amount;
    bool saturated;
  };
  // Ks = 10 mm and n_f * suction = 30 mm.
  const Case kCases[] = {
      {10, true, 10, false},                          // no more than Ks
      {20, false, 20, false},                         // would saturate after 1.5 steps
      {40, false, 3.75 + std::sqrt(639.0625), true},  // saturates after a quarter of the step
      {40, true, 30, true},                           // 5 + sqrt(25 + 600)
      {20, true, 20, true}};
  // Without earlier saturation, 30 / (P / 10 - 1) mm must soak in first: 30 mm for P = 20, which
  // is 1.5 steps, and 10 mm for P = 40, a quarter step. In the last case the soil could take 30
  // mm, so all 20 go in and it stays saturated.
  for (const Case& c : kCases) {
    const Infiltration infiltration = Infiltrate(c.P, 10, 0.1, 300, c.was_saturated);
    EXPECT_NEAR(infiltration.amount, c.amount, kRounding) << c.P;
    EXPECT_EQ(infiltration.saturated, c.saturated) << c.P;
  }
  // 0.2 * (1 - 10 / 40), and 40 mm missing in 500 mm of soil.
  EXPECT_NEAR(FillablePorosity(kSite, 0.5, 40, 10), 0.15 + 0.08, kRounding);
  // With a storage of no size the first term drops out instead of dividing by zero.
  EXPECT_NEAR(FillablePorosity(kSite, 0.5, 0, 10), 0.08, kRounding);
}

TEST(SlopeStability, FallsAsTheWaterTableRises) {
  Hillslope slope = {.incline = Incline::OfDegrees(30),
                     .depth = 2,
                     .density = 1999.4,
                     .friction_angle = std::numbers::pi / 6,
                     .porosity = 0.2};
  // Dry sand at its angle of repose is just stable; water of half its density halves that.
  EXPECT_NEAR(StabilityIndex(slope, 500), 1, kRounding);
  // The soil can lack 0.2 * 2,000 = 400 mm in all. A deficit of 200 puts half its depth under
  // water, which costs half of the loss of 0.5 at full saturation; 500 is more than the soil can
  // lack and counts as dry.
  EXPECT_NEAR(StabilityIndex(slope, 200), 0.75, kRounding);
  EXPECT_NEAR(StabilityIndex(slope, 0), 0.5, kRounding);
  // A tenth of the soil's weight as cohesion adds 0.1 / sin 30° = 0.2 to the index.
  slope.cohesion = 0.1 * 2 * 9.81 * 1999.4;
  EXPECT_NEAR(StabilityIndex(slope, 0), 0.7, kRounding);
  slope.incline = Incline::OfDegrees(0);
  // Level ground has no slope to divide by, and -1 marks that there is no index.
  EXPECT_EQ(StabilityIndex(slope, 0), -1);
}

}  // namespace
}  // namespace brumo
