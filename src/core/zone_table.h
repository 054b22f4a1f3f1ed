// Zones (subbasins): their codes, their cells, and sums over them.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "core/cell_loop.h"
#include "core/diagnostics.h"
#include "core/grid.h"

namespace brumo {

inline constexpr int kLargestZoneCode = 32767;

struct ZoneRecord {
  int code = 0;
  std::size_t cell_count = 0;
  double area_weight = 0;  // sum of the relative cell areas
  double share = 0;        // of the area of all zones
};

/// One number per zone, at the zone's index. Element 0 belongs to the cells without a zone.
using ZoneValues = std::vector<double>;

/// The distinct codes of a grid within the catchment. A zone's index is the rank of its code,
/// from 1; catchment cells that hold nodata have the index 0.
class ZoneTable {
 public:
  /// Expects the codes to be valid: `RankModelZones` and `RankSubbasins` check them.
  explicit ZoneTable(const Grid& codes);

  const Domain& domain() const { return *domain_; }
  int count() const { return static_cast<int>(records_.size()) - 1; }
  const ZoneRecord& operator[](int zone) const { return records_[zone]; }
  double total_area() const { return total_area_; }  // km²

  int ZoneOf(Cell cell) const { return zone_of_cell_[cell]; }
  /// 0 for a code that does not occur.
  int ZoneOfCode(int code) const;

  /// Per zone, the sum of `value(Cell)`. It runs in parallel and adds in a fixed order.
  ZoneValues Sum(const auto& value) const;
  /// As `Sum`, with every value weighted by the relative area of its cell.
  ZoneValues AreaWeightedSum(const auto& value) const {
    if (domain_->has_unit_areas()) return Sum(value);
    return Sum([&](Cell cell) { return domain_->area(cell) * value(cell); });
  }

 private:
  /// Consecutive cells of one zone within one block.
  struct Run {
    CellRange cells;
    std::size_t subtotal;  // There is one for each zone of each block.
  };

  struct Block {
    std::vector<Run> runs;
    std::size_t first_subtotal = 0;
    std::size_t subtotal_count = 0;
  };

  static double SumOver(CellRange cells, const auto& value);
  void FindRuns();
  ZoneValues AddUp(std::span<const double> subtotals) const;

  const Domain* domain_;
  std::vector<ZoneRecord> records_;
  std::vector<int> zone_of_code_;
  CellArray<std::uint16_t> zone_of_cell_;
  double total_area_ = 0;
  std::vector<Block> blocks_;
  std::size_t subtotal_count_ = 0;
  std::vector<std::vector<std::size_t>> subtotals_of_zone_;
};

/// The zones of the zone grid. `file_name` and `module_name` are for messages.
ZoneTable RankModelZones(DiagStream& diag, const Grid& codes, std::string_view file_name,
                         std::string_view module_name);
/// The subbasins of the soil model: as above, with a lower limit and other wording.
ZoneTable RankSubbasins(DiagStream& diag, const Grid& codes, std::string_view file_name,
                        std::string_view module_name);

double ZoneTable::SumOver(CellRange cells, const auto& value) {
  // Four separate sums, so that an addition need not wait for the one before it.
  std::array<double, 4> sums{};
  std::size_t i = cells.first;
  for (std::size_t left = cells.size() / sums.size(); left > 0; --left, i += sums.size()) {
    for (std::size_t lane = 0; lane < sums.size(); ++lane) sums[lane] += value(Cell{i + lane});
  }
  double rest = 0;
  for (std::size_t left = cells.size() % sums.size(); left > 0; --left) rest += value(Cell{i++});
  return (sums[0] + sums[2]) + (sums[1] + sums[3]) + rest;
}

ZoneValues ZoneTable::Sum(const auto& value) const {
  // Each thread zeroes its own subtotals, which are then in its cache.
  const auto subtotals = std::make_unique_for_overwrite<double[]>(subtotal_count_);
  ParallelFor(*domain_, blocks_.size(), [&](std::size_t i) {
    const Block& block = blocks_[i];
    std::fill_n(subtotals.get() + block.first_subtotal, block.subtotal_count, 0.0);
    for (const Run& run : block.runs) subtotals[run.subtotal] += SumOver(run.cells, value);
  });
  return AddUp({subtotals.get(), subtotal_count_});
}

}  // namespace brumo
