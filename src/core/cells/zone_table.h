// Zones (subbasins): their codes, their cells, and sums over them.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "core/base/diagnostics.h"
#include "core/cells/cell_loop.h"
#include "core/cells/grid.h"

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
  friend class ZoneSum;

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

/// A sum per zone, made block by block within a pass over the cells that does more: while the
/// values are in the cache. It adds in the same order as `ZoneTable::Sum`, so the sums are equal.
class ZoneSum {
 public:
  explicit ZoneSum(const ZoneTable& zones)
      : zones_(&zones),
        subtotals_(std::make_unique_for_overwrite<double[]>(zones.subtotal_count_)) {}

  const ZoneTable& zones() const { return *zones_; }

  /// Adds `value(Cell)` over one of the domain's blocks. Every block once, on any thread.
  void Add(CellRange block, const auto& value) {
    AddBlock(zones_->domain().BlockIndex(block), value);
  }
  /// As `Add`, with every value weighted by the relative area of its cell.
  void AddAreaWeighted(CellRange block, const auto& value) {
    if (zones_->domain().has_unit_areas()) return Add(block, value);
    const Domain& domain = zones_->domain();
    Add(block, [&](Cell cell) { return domain.area(cell) * value(cell); });
  }
  /// Once every block has been added.
  ZoneValues Total() const { return zones_->AddUp({subtotals_.get(), zones_->subtotal_count_}); }

 private:
  friend class ZoneTable;

  void AddBlock(std::size_t block_index, const auto& value) {
    const ZoneTable::Block& block = zones_->blocks_[block_index];
    double* const subtotals = subtotals_.get();
    std::fill_n(subtotals + block.first_subtotal, block.subtotal_count, 0.0);
    for (const ZoneTable::Run& run : block.runs) {
      subtotals[run.subtotal] += ZoneTable::SumOver(run.cells, value);
    }
  }

  const ZoneTable* zones_;
  std::unique_ptr<double[]> subtotals_;
};

ZoneValues ZoneTable::Sum(const auto& value) const {
  // Each thread zeroes its own subtotals, which are then in its cache.
  ZoneSum sum(*this);
  ParallelFor(*domain_, blocks_.size(), [&](std::size_t i) { sum.AddBlock(i, value); });
  return sum.Total();
}

}  // namespace brumo
