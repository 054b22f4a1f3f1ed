/*
 * Ranks the zone codes of a grid and lays out sums over the zones that do not depend on the number
 * of threads. The ranking functions check the codes before they build a table and the zone count
 * afterwards; a failed check ends in `DiagStream::Fatal`, which throws. The constructor turns
 * codes into indices, gathers cells and areas, and has `FindRuns` assign a subtotal to each zone
 * of each block. `ZoneSum` later fills these subtotals block by block, and `AddUp` joins them.
 */
#include "core/cells/zone_table.h"

#include <algorithm>
#include <utility>

#include "core/base/units.h"

namespace brumo {
namespace {

constexpr int kMostZones = 16000;
constexpr int kMostSubbasins = 10000;

struct RankingMessages {
  std::string invalid_code;
  std::string too_many_zones;
  std::string no_cells;
};

ZoneTable Rank(DiagStream& diag, const Grid& codes, const RankingMessages& messages) {
  // This has to come before the table is built, because the constructor uses the codes as indices
  // into an array of `kLargestZoneCode` + 1 elements. Nodata is skipped first, since it need not
  // lie in the range of codes.
  for (const double value : codes.cells()) {
    if (value == codes.domain().nodata()) continue;
    const std::optional<int> code = WholeNumber(value);
    if (!code || *code < 0 || *code > kLargestZoneCode) {
      diag.Fatal(ErrorCode::kZoneCode, messages.invalid_code);
    }
  }
  ZoneTable zones(codes);
  if (zones.count() > kMostZones) diag.Fatal(ErrorCode::kTooManyZones, messages.too_many_zones);
  // No area means that no cell has a code. The table can still be built then, as its loop over the
  // zones, with the division by the total, does not run.
  if (zones.total_area() == 0) diag.Fatal(ErrorCode::kNoZoneCells, messages.no_cells);
  return zones;
}

}  // namespace

ZoneTable::ZoneTable(const Grid& codes)
    : domain_(&codes.domain()),
      records_(1),
      zone_of_code_(kLargestZoneCode + 1),
      zone_of_cell_(*domain_) {
  // First marks the codes that occur, then replaces the marks by ranks in ascending order. The
  // codes 7, 3, 7, 12 become the zones 2, 1, 2, 3.
  for (const double code : codes.cells()) {
    if (code != domain_->nodata()) zone_of_code_[Truncate(code)] = 1;
  }
  for (int code = 0; code <= kLargestZoneCode; ++code) {
    if (zone_of_code_[code] == 0) continue;
    records_.push_back({.code = code});
    // Record 0 exists from the start, so after the push `count()` is the index of the new record.
    zone_of_code_[code] = count();
  }

  double total_weight = 0;
  for (const Cell cell : domain_->cells()) {
    if (codes[cell] == domain_->nodata()) continue;
    const int zone = ZoneOfCode(Truncate(codes[cell]));
    // The highest possible index is 32768, with all codes in use, which still fits into 16 bits.
    // Cells with nodata keep the index 0 and add nothing to record 0.
    zone_of_cell_[cell] = static_cast<std::uint16_t>(zone);
    ++records_[zone].cell_count;
    records_[zone].area_weight += domain_->area(cell);
  }
  for (const ZoneRecord& record : records_) total_weight += record.area_weight;
  for (int zone = 1; zone <= count(); ++zone) {
    records_[zone].share = records_[zone].area_weight / total_weight;
  }
  total_area_ = total_weight * Square(domain_->cellsize()) / kSquareMetresPerKm2;
  FindRuns();
}

int ZoneTable::ZoneOfCode(int code) const {
  return code >= 0 && code <= kLargestZoneCode ? zone_of_code_[code] : 0;
}

// Subtotals are numbered in the order in which zones first appear, block after block. If the first
// block holds the zones 1 1 2 1, zone 1 gets subtotal 0 and zone 2 gets 1, in three runs that lead
// to 0, 1 and 0. The next block starts at 2.
void ZoneTable::FindRuns() {
  subtotals_of_zone_.resize(records_.size());
  for (const CellRange cells : domain_->blocks()) {
    Block block = {.first_subtotal = subtotal_count_};
    for (const Cell cell : cells) {
      std::vector<std::size_t>& of_zone = subtotals_of_zone_[ZoneOf(cell)];
      // Numbers only grow, so a last entry below the block's first subtotal comes from an earlier
      // block, and the zone needs a new one here.
      if (of_zone.empty() || of_zone.back() < block.first_subtotal) {
        of_zone.push_back(subtotal_count_++);
      }
      if (block.runs.empty() || block.runs.back().subtotal != of_zone.back()) {
        // The run starts out empty, and the increment below takes in its first cell.
        block.runs.push_back({{cell.index, cell.index}, of_zone.back()});
      }
      ++block.runs.back().cells.past_last;
    }
    // The subtotals of a block are consecutive, which lets `ZoneSum` clear them with one fill and
    // lets threads work on different blocks without sharing any.
    block.subtotal_count = subtotal_count_ - block.first_subtotal;
    blocks_.push_back(std::move(block));
  }
}

ZoneValues ZoneTable::AddUp(std::span<const double> subtotals) const {
  ZoneValues sums(records_.size());
  for (std::size_t zone = 0; zone < sums.size(); ++zone) {
    double sum = 0;
    // The list was built in block order, so the additions come in the same order whichever thread
    // finished first. A zone without cells gets 0.
    for (const std::size_t i : subtotals_of_zone_[zone]) sum += subtotals[i];
    sums[zone] = sum;
  }
  return sums;
}

ZoneTable RankModelZones(DiagStream& diag, const Grid& codes, std::string_view file_name,
                         std::string_view module_name) {
  diag.Debug("ranking zones from ", file_name, " for ", module_name);
  return Rank(diag, codes,
              {Concat("invalid zone code in ", file_name, "!\n (codes has to be between 0 and ",
                      kLargestZoneCode, ")!"),
               Concat("too much zones in ", file_name, ", (max. ", kMostZones, ")!"),
               Concat("all cells in the zone grid ", file_name, " are NODATA!")});
}

ZoneTable RankSubbasins(DiagStream& diag, const Grid& codes, std::string_view file_name,
                        std::string_view module_name) {
  diag.Debug("ranking zones from ", file_name, " for ", module_name);
  ZoneTable zones = Rank(diag, codes,
                         {Concat("wrong zone index in ", file_name,
                                 "!\n Zones have to range from 0 to ", kLargestZoneCode, "!"),
                          Concat("too much zones in ", file_name, ", (max. ", kMostZones, "!)"),
                          Concat("all cells in ", file_name, " are NODATA!")});
  // `Rank` has already refused more than `kMostZones`, so this message appears for 10001 to 16000
  // zones.
  if (zones.count() > kMostSubbasins) {
    diag.Fatal(ErrorCode::kTooManyZones, "too much subbasins (", zones.count(), ") in ",
               module_name, " (max. ", kMostSubbasins, "). Ende!");
  }
  return zones;
}

}  // namespace brumo
