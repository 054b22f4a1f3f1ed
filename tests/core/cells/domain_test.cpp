/*
 * Checks how grids hold cells inside and outside the catchment, how zone codes are ranked and
 * summed, and how loops spread their calls over threads. The loop tests count calls in atomics or
 * throw from chosen ones, and expect the same outcome whichever thread gets there first. They set
 * the OpenMP thread count themselves, and that setting outlasts the test that made it. The team
 * size test uses a simulated clock instead, so its result does not depend on the machine.
 */
#include <omp.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "core/cells/cell_loop.h"
#include "core/cells/zone_table.h"
#include "support/test_run.h"

namespace brumo {
namespace {

using namespace std::chrono_literals;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

std::vector<double> RasterOf(const Grid& grid) {
  const Matrix matrix = grid.ToMatrix();
  return {matrix.values().begin(), matrix.values().end()};
}

/// Large enough for threads, with zones that change along the rows.
Rows StripedZones() {
  // Row 30, for example, has its first 10 cells outside the catchment, and its columns from 12 to
  // 18 have code 42 / 7 % 5 = 1. In total 6795 cells are inside, enough for a test that fails at
  // cell 2000.
  Rows rows(90, std::vector<double>(90));
  for (int row = 0; row < 90; ++row) {
    for (int col = 0; col < 90; ++col) rows[row][col] = col < row / 3 ? kNo : (row + col) / 7 % 5;
  }
  return rows;
}

TEST(Grid, KeepsTheCellsOutsideTheCatchment) {
  TestRun run({{kNo, 1, kNo, 1}, {kNo, kNo, kNo, kNo}, {1, 1, kNo, kNo}});
  Grid& grid = run.AddGrid("height", {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}});
  EXPECT_THAT(CellsOf(grid), ElementsAre(2, 4, 9, 10));
  for (int i = 0; i < 12; ++i) EXPECT_EQ(grid.At({i / 4 + 1, i % 4 + 1}), i + 1);
  EXPECT_TRUE(run.domain().extent(2).empty());
  EXPECT_FALSE(run.domain().CellAt({4, 1}));

  // Fill changes the four catchment cells. FillGaps then sets the third cell, which lies between
  // two of them in its row. Cells before the first or after the last of a row keep their values,
  // and so does row 2, which has none.
  grid.Fill(0);
  grid.FillGaps(-1);
  EXPECT_THAT(RasterOf(grid), ElementsAre(1, 0, -1, 0, 5, 6, 7, 8, 0, 0, 11, 12));
}

TEST(Domain, FindsTheIndexOfEachBlock) {
  // One block, two, and from 96 on the most there are, with the sizes just around the cuts.
  for (const int cells : {1, 511, 512, 513, 24'575, 24'577, 100'003}) {
    const Domain domain({.ncols = cells, .nrows = 1, .cellsize = 1}, Matrix(1, cells));
    for (std::size_t i = 0; i < domain.blocks().size(); ++i) {
      ASSERT_EQ(domain.BlockIndex(domain.blocks()[i]), i) << cells;
    }
  }
}

TEST(ZoneTable, RanksCodesAndWeighsByArea) {
  TestRun run({{1, 1, 1, 1, kNo}});
  // Code 7 has two cells of 0.5, code 0 has 1 and code 32767 has 2. Zones are numbered from 1 by
  // ascending code, so the last is zone 3 with 2 / 4 of the area. Code 5 stands outside the
  // catchment and gets 0, which means no zone. The total of 4 comes out as 0.04.
  run.domain().SetAreas(std::vector{0.5, 1.0, 2.0, 0.5});
  const ZoneTable zones =
      RankSubbasins(run.diag(), run.AddGrid("codes", {{7, 0, 32767, 7, 5}}), "codes", "soil");
  ASSERT_EQ(zones.count(), 3);
  EXPECT_EQ(zones.ZoneOfCode(7), 2);
  EXPECT_EQ(zones.ZoneOfCode(5), 0);
  EXPECT_EQ(zones[2].cell_count, 2u);
  EXPECT_EQ(zones[3].share, 0.5);
  EXPECT_DOUBLE_EQ(zones.total_area(), 0.04);
}

TEST(ZoneTable, RefusesWhatCannotBeZones) {
  TestRun run;
  // Codes that are negative, above 32767 or not whole give 3. A catchment cell without a code
  // gives 7.
  for (const auto& [value, code] :
       {std::pair{-1.0, 3}, {32768, 3}, {2.5, 3}, {1e300, 3}, {kNo, 7}}) {
    const Grid codes(run.domain(), value);
    EXPECT_EQ(FailureCode([&] { RankModelZones(run.diag(), codes, "", ""); }), code) << value;
  }
}

TEST(ZoneTable, AllowsFewerSubbasinsThanZones) {
  Rows rows(1);
  for (int code = 0; code <= 10000; ++code) rows[0].push_back(code);
  TestRun run(rows);
  const Grid& codes = run.grid("[zone_grid]");
  EXPECT_EQ(RankModelZones(run.diag(), codes, "", "").count(), 10001);
  EXPECT_EQ(FailureCode([&] { RankSubbasins(run.diag(), codes, "", ""); }), 4);
}

TEST(ZoneTable, SumsAreTheSameOnAnyNumberOfThreads) {
  TestRun run(StripedZones());
  const ZoneTable& zones = *run.context().zones;
  const auto value = [](Cell cell) { return 1 / (1.0 + static_cast<double>(cell.index)); };
  ZoneValues plain(zones.count() + 1);
  for (const Cell cell : run.domain().cells()) plain[zones.ZoneOf(cell)] += value(cell);

  // The order of additions can change the last digits of a floating-point sum. The sum on one
  // thread may differ from the plain one by that much, but five threads must give exactly the
  // digits of one.
  omp_set_num_threads(1);
  const ZoneValues sums = zones.Sum(value);
  EXPECT_THAT(sums, ::testing::Pointwise(::testing::DoubleNear(1e-12), plain));
  omp_set_num_threads(5);
  EXPECT_THAT(zones.Sum(value), ElementsAreArray(sums));
}

TEST(CellLoop, MakesEveryCallOnceWhenThreadsHelpEachOther) {
  TestRun run(StripedZones());
  omp_set_num_threads(4);
  for (const std::size_t count : {0, 1, 3, 1001}) {
    std::vector<std::atomic<int>> calls(count);
    ParallelFor(run.domain(), count, [&](std::size_t i) {
      if (i == 0) std::this_thread::sleep_for(1ms);
      ++calls[i];
    });
    for (const std::atomic<int>& made : calls) ASSERT_EQ(made.load(), 1) << count;
  }
}

TEST(CellLoop, ATeamMakesEveryCallOfEveryLoopOnceAndCarriesFailuresOut) {
  TestRun run(StripedZones());
  omp_set_num_threads(4);
  std::vector<std::atomic<int>> calls(1001);
  RunWithTeam(run.domain(), [&] {
    for (int loop = 0; loop < 200; ++loop) {
      // Now and then a pause, after which the other threads have gone to sleep.
      if (loop % 50 == 0) std::this_thread::sleep_for(2ms);
      ParallelFor(run.domain(), loop % 7 == 0 ? 1 : calls.size(), [&](std::size_t i) {
        if (i == 0 && loop == 3) std::this_thread::sleep_for(1ms);
        // A loop inside a loop runs on the thread that meets it.
        ParallelFor(run.domain(), 2, [&](std::size_t k) { calls[i] += static_cast<int>(k); });
      });
    }
  });
  // The short loops are 0, 7, ..., 196, which makes 29. In the other 171 each call adds 0 + 1 from
  // its inner loop; call 0 also takes part in the short ones and reaches 200.
  const int loops_of_all = 200 - 29;  // every seventh loop has one call only
  EXPECT_EQ(calls[0].load(), 200);
  for (std::size_t i = 1; i < calls.size(); ++i) ASSERT_EQ(calls[i].load(), loops_of_all) << i;

  EXPECT_EQ(FailureCode([&] {
              RunWithTeam(run.domain(), [&] {
                ForEachCell(run.domain(), [](Cell cell) {
                  if (cell.index == 5) throw Failure(ErrorCode::kGridHole);
                });
              });
            }),
            25);
  EXPECT_EQ(
      FailureCode([&] { RunWithTeam(run.domain(), [] { throw Failure(ErrorCode::kGridHole); }); }),
      25);
}

/// Thrown by a call, which it names.
struct CallFailed {
  std::size_t call;
};

TEST(CellLoop, ATeamOfUpTo48ThreadsMakesEveryCallOnceAndThrowsTheLowestFailure) {
  TestRun run(StripedZones());
  std::mt19937 random(22);
  // Gives 0 to n - 1, so n must be at least 1. It is used in the body of the team and not inside
  // the calls of a loop, because the generator has no protection against use by several threads.
  const auto below = [&](std::size_t n) {
    return std::uniform_int_distribution<std::size_t>(0, n - 1)(random);
  };
  int loops = 0;
  // Two of the teams sleep as soon as they have no work.
  struct Team {
    int threads;
    bool passive;
  };
  const char* policy = std::getenv("OMP_WAIT_POLICY");
  // A copy, because setenv may invalidate the pointer that getenv gave.
  const std::optional<std::string> outer_policy =
      policy ? std::optional<std::string>(policy) : std::nullopt;
  for (const Team team : {Team{2, false}, Team{48, false}, Team{3, false}, Team{17, false},
                          Team{8, true}, Team{31, false}, Team{5, false}, Team{48, true}}) {
    const int threads = team.threads;
    omp_set_num_threads(threads);
    if (team.passive) setenv("OMP_WAIT_POLICY", "passive", 1);
    RunWithTeam(run.domain(), [&] {
      for (int loop = 0; loop < 40; ++loop, ++loops) {
        // Gaps of up to 300 µs, after which some threads sleep and others still look for work.
        const auto gap_end =
            std::chrono::steady_clock::now() + std::chrono::microseconds(below(300));
        while (std::chrono::steady_clock::now() < gap_end) {
        }
        // About a quarter of the loops have 1 to 4 calls, often fewer than there are threads; the
        // rest have up to 2000.
        const std::size_t count = 1 + below(below(4) == 0 ? 4 : 2000);
        std::vector<std::size_t> failing;
        for (std::size_t k = below(3) == 0 ? 1 + below(4) : 0; k > 0; --k) {
          failing.push_back(below(count));
        }
        const std::size_t slow = below(count);
        const auto slow_time = std::chrono::microseconds(below(2) * 200);
        std::vector<std::atomic<int>> calls(count);
        std::optional<std::size_t> thrown;
        try {
          ParallelFor(run.domain(), count, [&](std::size_t i) {
            // Counted at the end, so that a loop that returns before a call has ended is seen.
            if (i == slow) std::this_thread::sleep_for(slow_time);
            ++calls[i];
            if (std::find(failing.begin(), failing.end(), i) != failing.end()) throw CallFailed{i};
          });
        } catch (const CallFailed& failure) {
          thrown = failure.call;
        }
        const auto lowest = std::min_element(failing.begin(), failing.end());
        // An assertion that fails returns from this lambda only, so the wait policy below is still
        // restored.
        ASSERT_EQ(thrown, lowest == failing.end() ? std::nullopt : std::optional(*lowest))
            << "loop " << loop << " on " << threads << " threads";
        // Those after the failure may run, and do on several threads; the team shrinks to one
        // thread where its threads wait for cores.
        for (std::size_t i = 0; i < count; ++i) {
          const int made = calls[i].load();
          if (!thrown || i <= *thrown) {
            ASSERT_EQ(made, 1) << "call " << i << " of " << count << ", loop " << loop << " on "
                               << threads << " threads";
          }
          ASSERT_LE(made, 1);
        }
      }
    });
    if (outer_policy) {
      setenv("OMP_WAIT_POLICY", outer_policy->c_str(), 1);
    } else {
      unsetenv("OMP_WAIT_POLICY");
    }
  }
  // 8 teams of 40 loops. A team that stopped at an assertion would leave the count short.
  EXPECT_EQ(loops, 320);
}

TEST(TeamSize, ShrinksWhileStallsCostMoreThanThreadsGainAndGrowsBack) {
  TeamSize team;
  TeamSize::Clock::time_point now;
  // Loops of 800 µs on one thread, which stall if the team outnumbers the free cores.
  const auto time_of_loops = [&](int count, int free_cores) {
    const auto start = now;
    for (int i = 0; i < count; ++i) {
      const int threads = team.Choose(8, now);
      // With 4 free cores, 4 threads take 200 µs and 5 or more take 10 ms. The gain noted is 600
      // µs in the first case and -9200 µs in the second.
      const auto time = threads > free_cores ? 10000us : 800us / threads;
      now += time;
      if (threads > 1) team.Note(800us - time, now);
    }
    return now - start;
  };
  // The same team goes through these in turn, so it must shrink for 1 and grow again for 4 and 8.
  // On one free core, 10 % over the ideal 8 s leaves room for at most 86 stalls, which lose 9.2 ms
  // each.
  for (const int free_cores : {8, 1, 4, 8}) {
    time_of_loops(5000, free_cores);  // to settle
    EXPECT_LT(time_of_loops(10000, free_cores), 1.1 * 8s / free_cores) << free_cores;
  }

  time_of_loops(2, 1);
  // These small losses add up to 500 ms, but they come from slow wake-ups and not from stalls, so
  // the team has to keep its 8 threads.
  for (int i = 0; i < 10000; ++i) team.Note(-50us, now);
  EXPECT_EQ(team.Choose(8, now), 8) << "after a passing stall and many slow wake-ups";
}

TEST(CellLoop, CarriesTheFirstFailureOutOfTheThreads) {
  TestRun run(StripedZones());
  omp_set_num_threads(4);
  // A later cell may well fail first on another thread, but code 25 of the lowest failing cell has
  // to win.
  const auto fail_in_places = [](Cell cell) {
    if (cell.index == 2000) throw Failure(ErrorCode::kGridHole);
    if (cell.index > 2000) throw Failure(ErrorCode::kUnexpected);
  };
  EXPECT_EQ(FailureCode([&] { ForEachCell(run.domain(), fail_in_places); }), 25);
}

}  // namespace
}  // namespace brumo
