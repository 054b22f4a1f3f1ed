// The shadows of the positions of the sun met so far, at a bit per cell.
//
// The sun takes the same positions on the same calendar day every year, and the terrain stays as
// it is, so a run of several years casts each shadow once and then looks it up.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <span>
#include <utility>
#include <vector>

#include "core/cells/domain.h"
#include "vertical/radiation/shadows.h"

namespace brumo {

/// The shadows of one position of the sun: bit i % 64 of word i / 64 is 1 if cell i is in the
/// shadow. The bits past the last cell are 0.
class ShadowBits {
 public:
  static constexpr std::size_t kWordCells = 64;

  ShadowBits() = default;
  /// All cells in the sun.
  explicit ShadowBits(std::size_t cell_count) : words_(WordsBefore(cell_count)) {}

  /// The first word that holds cells at or after `cell`.
  static std::size_t WordsBefore(std::size_t cell) { return (cell + kWordCells - 1) / kWordCells; }
  /// The bits 0 to `count` - 1 of a word.
  static std::uint64_t LowBits(std::size_t count) {
    return count < kWordCells ? (std::uint64_t{1} << count) - 1 : ~std::uint64_t{0};
  }

  bool operator[](std::size_t cell) const {
    return (words_[cell / kWordCells] >> cell % kWordCells) & 1;
  }
  std::size_t bytes() const { return words_.size() * sizeof(std::uint64_t); }

  /// Calls `visit(CellRange stretch, std::uint64_t shaded)` for the stretches into which the words
  /// cut `block`, in their order. Bit i of `shaded` is that of the cell `stretch.first` + i.
  void ForEachStretch(CellRange block, const auto& visit) const {
    for (std::size_t first = block.first; first < block.past_last;) {
      const std::size_t word = first / kWordCells;
      const std::size_t past_last = std::min((word + 1) * kWordCells, block.past_last);
      visit(CellRange{first, past_last},
            (words_[word] >> first % kWordCells) & LowBits(past_last - first));
      first = past_last;
    }
  }

  /// Sets `lit[i]` to 0 if bit i of `shaded` is 1, and to 1 if it is 0.
  static void Spread(std::uint64_t shaded, std::span<double, kWordCells> lit) {
    // What a byte of bits gives its eight cells.
    static constexpr auto kLitByByte = [] {
      std::array<std::array<double, 8>, 256> lit{};
      for (std::size_t byte = 0; byte < lit.size(); ++byte) {
        for (std::size_t j = 0; j < 8; ++j) lit[byte][j] = 1 - ((byte >> j) & 1);
      }
      return lit;
    }();
    for (std::size_t first = 0; first < kWordCells; first += 8) {
      std::ranges::copy(kLitByByte[(shaded >> first) & 0xff], lit.begin() + first);
    }
  }

  /// Takes the words that begin in `block` from `mask`, and sets their cells in `mask` to 0. Blocks
  /// that do not overlap may be packed at the same time.
  void Pack(CellRange block, ShadowMask& mask);

  friend bool operator==(const ShadowBits&, const ShadowBits&) = default;

 private:
  std::vector<std::uint64_t> words_;
};

class ShadowStore {
 public:
  explicit ShadowStore(std::size_t budget_bytes) : budget_(budget_bytes) {}

  /// The shadows kept for exactly this position of the sun, or null.
  const ShadowBits* Find(const SunPosition& sun) const;
  bool HasRoomFor(const ShadowBits& shadows) const { return used_ + shadows.bytes() <= budget_; }
  /// Keeps a copy of shadows for which there is room.
  void Keep(const SunPosition& sun, const ShadowBits& shadows);
  void Clear();

  std::size_t size() const { return kept_.size(); }

 private:
  /// The bits of the azimuth and of the elevation. Positions alike to the last bit give the same
  /// shadows, whatever date and hour they stem from.
  using Key = std::pair<std::uint64_t, std::uint64_t>;
  static Key KeyOf(const SunPosition& sun);

  std::map<Key, ShadowBits> kept_;
  std::size_t budget_;
  std::size_t used_ = 0;
};

}  // namespace brumo
