/*
 * Compares Insolation, which keeps shadows for later use, with a plain calculation that casts
 * every shadow afresh. Hills supplies a random but repeatable terrain and sums the light beam by
 * beam; BitsOf and BytesOf bring the two forms of shadow mask to one comparable type. The tests
 * cover two years of daily steps, the memory budget, and an elevation grid that changes between
 * two calls. After each Add, shadows(k) is expected to answer for beam k of that call.
 */
#include "vertical/radiation/insolation.h"

#include <random>

#include "support/test_run.h"

namespace brumo {
namespace {

using ::testing::DoubleNear;
using ::testing::ElementsAre;
using ::testing::Pointwise;

/// About 1,000 cells in three blocks, with holes, low hills, steep peaks and slopes of any aspect.
class Hills : public TestRun {
 public:
  Hills() : TestRun(ZonesWithHoles()), module_(context(), "radiation_correction") {
    // The fixed seed makes the terrain the same in every run, so a failure can be repeated. The
    // order of the draws matters too: another call in between changes all heights, slopes and
    // aspects after it.
    std::mt19937 random(7);
    Rows heights(kRows, std::vector(kColumns, 0.0));
    Rows slopes = heights;
    Rows aspects = heights;
    for (int row = 0; row < kRows; ++row) {
      for (int col = 0; col < kColumns; ++col) {
        heights[row][col] = random() % 40 == 0 ? 600 : random() % 30;
        slopes[row][col] = random() % 60;
        aspects[row][col] = random() % 10 == 0 ? kNo : random() % 360;
      }
    }
    AddGrid("[elevation_model]", heights);
    AddGrid("slope_angle", slopes);
    AddGrid("slope_aspect", aspects);
  }

  const modelobject& module() const { return module_; }

  /// The plain way: every beam in its turn adds its light to the cells outside its shadow.
  std::vector<double> SunlightOf(std::span<const Sunbeam> beams,
                                 const std::vector<ShadowMask>& shadows) {
    const Grid& slope = grid("slope_angle");
    const Grid& aspect = grid("slope_aspect");
    std::vector<double> sums(domain().cell_count(), 0);
    for (std::size_t k = 0; k < beams.size(); ++k) {
      if (beams[k].energy <= 0) continue;
      for (const Cell cell : domain().cells()) {
        // A cell without an aspect gets the default direction, whatever its slope angle says.
        const Direction normal =
            aspect[cell] == kNo
                ? Direction{}
                : Direction::Of(aspect[cell] * kRadiansPerDegree, slope[cell] * kRadiansPerDegree);
        const double lit = 1 - shadows[k][cell.index];
        // The test compares these sums exactly, without a tolerance. Floating-point sums depend on
        // their order, so the beams have to be added one after the other as they come.
        sums[cell.index] += lit * beams[k].OnSlope(normal, false);
      }
    }
    return sums;
  }

 private:
  static constexpr int kRows = 30;
  static constexpr int kColumns = 40;

  // Static because its result goes to the base class constructor, when no member of Hills exists
  // yet. Of the 30 * 40 = 1,200 cells one in six becomes a hole, which leaves about 1,000.
  static Rows ZonesWithHoles() {
    std::mt19937 random(3);
    Rows zones(kRows, std::vector(kColumns, 1.0));
    for (std::vector<double>& row : zones) {
      for (double& zone : row) zone = random() % 6 == 0 ? kNo : 1;
    }
    return zones;
  }

  // Initialised after the TestRun base, whose context it needs.
  modelobject module_;
};

std::vector<int> BitsOf(const ShadowBits& shadows, std::size_t cell_count) {
  std::vector<int> bits;
  for (std::size_t cell = 0; cell < cell_count; ++cell) bits.push_back(shadows[cell]);
  return bits;
}

std::vector<int> BytesOf(const ShadowMask& mask) { return {mask.begin(), mask.end()}; }

TEST(Insolation, KeepsTheShadowsOfEveryDayAndHourAndFindsThemInTheNextYearAndOnALeapDay) {
  Hills run;
  const GeographicPosition place = {47, 9, 15, 0};
  const ShadowCaster fresh(run.grid("[elevation_model]"));
  Insolation insolation(run.module(), true);
  Grid received(run.domain(), 0);
  std::vector<std::size_t> kept_after_year;
  std::size_t daylit_in_first_year = 0;
  bool has_shadows = false;
  for (const int year : {2003, 2004}) {
    for (int month = 1; month <= 12; ++month) {
      for (int day = 1; day <= MonthLength(month, IsLeapYear(year)); ++day) {
        const std::vector<Sunbeam> beams =
            SunbeamsOfStep({year, month, day, 24}, place, 24, 24, 12);
        if (year == 2003)
          daylit_in_first_year += std::ranges::count(beams, false, &Sunbeam::is_night);
        std::vector<ShadowMask> shadows;
        for (const Sunbeam& beam : beams) {
          shadows.emplace_back(run.domain().cell_count());
          // The pointer is used up before the next mask is appended, since growing the vector may
          // move the masks.
          const ShadowCaster::Request request = {beam.sun, &shadows.back()};
          // At night nothing is cast, and the untouched mask must equal what the insolation
          // reports for that beam.
          if (!beam.is_night) fresh.Cast({&request, 1});
          has_shadows |= std::ranges::count(shadows.back(), 1) > 0;
        }
        // Each day starts again from the sums of the day before.
        insolation.Add(beams, true, Insolation::Start::kFromZero, received);

        const std::string date = DateText({year, month, day, 24});
        for (std::size_t k = 0; k < beams.size(); ++k) {
          ASSERT_EQ(BitsOf(insolation.shadows(k), shadows[k].size()), BytesOf(shadows[k]))
              << date << ", sub-interval " << k;
        }
        ASSERT_EQ(CellsOf(received), run.SunlightOf(beams, shadows)) << date;
      }
    }
    kept_after_year.push_back(insolation.kept_shadows());
  }
  // Guards against a terrain or sun without any shadow, on which all the comparisons above would
  // pass without testing much.
  EXPECT_TRUE(has_shadows);
  // 29 February has the sun of 1 March, and the other days have that of the year before.
  EXPECT_EQ(kept_after_year[0], daylit_in_first_year);
  // The second year, though a leap year, must not add a single mask: every sun position has to be
  // found among those kept.
  EXPECT_EQ(kept_after_year[1], kept_after_year[0]);
}

TEST(Insolation, KeepsShadowsOnlyIfTheyComeAgainAndFitIntoTheBudget) {
  Hills run;
  const std::vector<Sunbeam> beams = SunbeamsOfStep({2003, 6, 21, 24}, {47, 9, 15, 0}, 24, 24, 12);
  ASSERT_EQ(std::ranges::count(beams, false, &Sunbeam::is_night), 9);
  const std::size_t mask_bytes = ShadowBits(run.domain().cell_count()).bytes();
  Grid received(run.domain(), 0);
  // Only whole masks count: one byte less than four masks still holds three. With ample room the
  // nine daylit beams are kept and the three of the night are not, and beams that do not come
  // again leave nothing behind.
  for (const auto& [budget, comes_again, kept] : {std::tuple(3 * mask_bytes, true, 3),
                                                  {4 * mask_bytes - 1, true, 3},
                                                  {100 * mask_bytes, true, 9},
                                                  {100 * mask_bytes, false, 0}}) {
    Insolation insolation(run.module(), true, budget);
    insolation.Add(beams, comes_again, Insolation::Start::kFromZero, received);
    EXPECT_EQ(insolation.kept_shadows(), kept) << budget << " bytes";
  }
}

TEST(Insolation, FollowsAnElevationModelThatIsReadAgain) {
  // The wall of 250 m shades two cells of 100 m from a sun in the east at 45°.
  TestRun run({std::vector(7, 1.0)});
  Grid& elevation = run.AddGrid("[elevation_model]", 0);
  run.AddGrid("slope_angle", 0);
  run.AddGrid("slope_aspect", 0);
  const modelobject module(run.context(), "radiation_correction");
  // The sun is given by its elevation above the horizon, the direction by its angle from the
  // vertical. At 45° both are a quarter of pi, so a change of one needs a matching change of the
  // other.
  const Sunbeam morning = {.is_night = false,
                           .sun = {kPi / 2, kPi / 4},
                           .direction = Direction::Of(kPi / 2, kPi / 4),
                           .energy = 100};
  Insolation insolation(module, true);
  Grid received(run.domain(), 0);
  insolation.Add({&morning, 1}, true, Insolation::Start::kFromZero, received);
  EXPECT_EQ(BitsOf(insolation.shadows(0), 7), std::vector(7, 0));
  EXPECT_EQ(insolation.kept_shadows(), 1);

  elevation.Assign(Grid(run.domain(), MatrixOf({{0, 0, 0, 250, 0, 0, 0}})));
  // The same beam as before, whose kept mask is empty. If that mask were used again, the new wall
  // would cast no shadow. The ray from the wall falls 100 m per cell: 150 and 50 m are above the
  // ground, -50 m is not.
  insolation.Add({&morning, 1}, true, Insolation::Start::kFromZero, received);
  EXPECT_THAT(BitsOf(insolation.shadows(0), 7), ElementsAre(0, 1, 1, 0, 0, 0, 0));
  // Level ground gets 100 * cos 45° = 70.7, and the shaded cells get exactly nothing because the
  // sums start from zero.
  const double level = 100 * std::cos(kPi / 4);
  EXPECT_THAT(CellsOf(received), Pointwise(DoubleNear(1e-9), std::vector{level, 0.0, 0.0, level,
                                                                         level, level, level}));
}

}  // namespace
}  // namespace brumo
