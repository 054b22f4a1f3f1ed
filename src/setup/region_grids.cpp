/*
 * Gives the cells of the domain blending weights for at most three regions: their own and up to
 * two others nearby. The codes are checked and summed into a table first, since the later search
 * truncates them without a check of its own. Grids for the ranks are then registered, filled cell
 * by cell from a `RegionSearch`, and written. The region grid itself serves as the codes of the
 * first rank, so one entry is both input and part of the result.
 */
#include "setup/region_grids.h"

#include <algorithm>
#include <map>

#include "setup/derived_grid.h"
#include "setup/region_search.h"

namespace brumo {
namespace {

constexpr std::size_t kMostRegions = 30;
constexpr int kMostBlendedRegions = 3;
constexpr double kDistanceInPlaceOfZero = 0.01;  // map units
constexpr double kLargestRadius = 1e12;          // cells; keeps its square finite

GridTableEntry& FindOrMakeRegionGrid(modelobject& module) {
  constexpr std::string_view kIdentifier = "regression_regions";
  if (GridTableEntry* supplied = module.grids().Find(kIdentifier)) return *supplied;
  RequireRoomForDerivedGrid(module, ")\n");
  return RegisterDerivedGrid(module, kIdentifier, module.grids()[GridTable::kZoneGridIndex], "$r1",
                             Grid(module.domain(), 1));
}

/// In cells.
double ReadTransitionRadius(const modelobject& module) {
  const auto distance =
      module.FindSection("[region_transition_distance]")
          .ReadValue<double>("transition distance (if or if not using a region grid) ");
  // A distance of 500 with cells of 100 gives a radius of 5 cells. Zero or less still gives a
  // radius above 0, because the weights are divided by it.
  return std::min((distance > 0 ? distance : kDistanceInPlaceOfZero) / module.domain().cellsize(),
                  kLargestRadius);
}

RegionTable RankRegions(const modelobject& module, const GridTableEntry& codes) {
  DiagStream& diag = module.diag();
  diag.Debug("ranking regions from ", codes.file_name, " for ", module.name());
  std::map<int, RegionCentroid> sums;
  for (const Cell cell : module.domain().cells()) {
    // A value that is no whole number becomes 0, which the range check below refuses like any
    // other bad code.
    const int code = WholeNumber(codes.grid[cell]).value_or(0);
    if (code < 1 || code > kLargestZoneCode) {
      diag.Fatal(ErrorCode::kZoneCode, "invalid region code in ", codes.file_name,
                 "!\n (codes has to be between 1 and ", kLargestZoneCode, ")!\n");
    }
    // The entry is made before the count is tested, so the 31st distinct code is the one that
    // fails.
    RegionCentroid& sum = sums[code];
    if (sums.size() > kMostRegions) {
      diag.Fatal(ErrorCode::kTooManyZones, "too much zones in ", codes.file_name, ", (max. ",
                 kMostRegions, ")!\n");
    }
    sum.row += module.domain().PositionOf(cell).row;
    sum.col += module.domain().PositionOf(cell).col;
    sum.cell_count += 1;
  }

  // The map hands out its codes in ascending order, so the table is sorted by code and not by
  // size. An entry exists only once a cell was met, so no count is 0 here.
  RegionTable regions;
  for (const auto& [code, sum] : sums) {
    regions.push_back({code, sum.row / sum.cell_count, sum.col / sum.cell_count, sum.cell_count});
  }
  return regions;
}

/// The grids of a cell's first, second or third region.
struct RankGrids {
  GridTableEntry* codes;
  GridTableEntry* weights;
};

// The entries are held by pointer while more grids are registered, so a registration must not move
// earlier ones. Two regions take three new grids: two of weights and one of codes.
std::vector<RankGrids> RegisterRankGrids(modelobject& module, GridTableEntry& regions, int count) {
  RequireRoomForDerivedGrid(module);
  const Grid blank = ZeroGridWithGaps(module.domain());
  const auto make = [&](std::string_view identifier, std::string_view tag, int rank) {
    return &RegisterDerivedGrid(module, Concat(identifier, rank), regions, Concat(tag, rank),
                                blank);
  };
  std::vector<RankGrids> ranks;
  for (int rank = 1; rank <= count; ++rank) {
    ranks.push_back({.codes = rank == 1 ? &regions : make("regression_regions", "$r", rank),
                     .weights = make("regression_weights", "$w", rank)});
  }
  return ranks;
}

void ComputeRegionWeights(const std::vector<RankGrids>& ranks, double radius) {
  // With one region there is nothing to blend, so the search is skipped.
  if (ranks.size() == 1) {
    ranks.front().weights->grid.Fill(1);
    return;
  }
  const Grid& own_codes = ranks.front().codes->grid;
  const RegionSearch search(own_codes, radius);
  ForEachCell(own_codes.domain(), [&](Cell cell) {
    const Position at = own_codes.domain().PositionOf(cell);
    const int own_code = Truncate(own_codes[cell]);
    const NearbyRegions nearby = search.Around(at, own_code);
    const std::array codes = {own_code, nearby.second.code, nearby.third.code};
    const std::array weights = RegionWeights(nearby, at, radius);
    // With two ranks the third code and weight are dropped; they are 0 then, as no third region
    // can be met. A cell with no other region nearby gets code 0 and weight 0 in the later ranks.
    for (std::size_t rank = 0; rank < ranks.size(); ++rank) {
      ranks[rank].codes->grid[cell] = codes[rank];
      ranks[rank].weights->grid[cell] = weights[rank];
    }
  });
}

}  // namespace

RegionTable MakeRegionWeightGrids(modelobject& module) {
  GridTableEntry& codes = FindOrMakeRegionGrid(module);
  const double radius = ReadTransitionRadius(module);
  RegionTable regions = RankRegions(module, codes);
  const std::vector<RankGrids> ranks = RegisterRankGrids(
      module, codes, std::min(static_cast<int>(regions.size()), kMostBlendedRegions));

  module.diag().Debug("generating region weight grids");
  MaskOutside(codes.grid);
  ComputeRegionWeights(ranks, radius);
  module.diag().Debug(std::string(module.domain().nrows(), '.'));

  for (const RankGrids& rank : ranks) {
    // The first rank's codes are the region grid itself, which is not written here.
    if (rank.codes != &codes) WriteDerivedGrid(module, *rank.codes);
    WriteDerivedGrid(module, *rank.weights);
  }
  return regions;
}

}  // namespace brumo
