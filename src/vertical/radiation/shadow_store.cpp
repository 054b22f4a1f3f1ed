#include "vertical/radiation/shadow_store.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace brumo {

namespace {

/// Bit i of the result is `bytes[i]`, for `count` bytes of 0 or 1.
std::uint64_t GatherBits(const std::uint8_t* bytes, std::size_t count) {
  // The product moves the lowest bits of eight bytes side by side into its top byte.
  constexpr std::uint64_t kGather = 0x0102040810204080;
  constexpr bool kIsLittleEndian = std::endian::native == std::endian::little;
  std::uint64_t bits = 0;
  std::size_t first = 0;
  for (; kIsLittleEndian && first + 8 <= count; first += 8) {
    std::uint64_t eight = 0;  // byte j in bits 8 j to 8 j + 7
    std::memcpy(&eight, bytes + first, sizeof(eight));
    bits |= ((eight * kGather) >> 56) << first;
  }
  for (; first < count; ++first) bits |= std::uint64_t{bytes[first]} << first;
  return bits;
}

}  // namespace

void ShadowBits::Pack(CellRange block, ShadowMask& mask) {
  for (std::size_t w = WordsBefore(block.first); w < WordsBefore(block.past_last); ++w) {
    const std::size_t first = w * kWordCells;
    const std::size_t count = std::min(kWordCells, mask.size() - first);
    words_[w] = GatherBits(&mask[first], count);
    std::fill_n(mask.begin() + first, count, std::uint8_t{0});
  }
}

const ShadowBits* ShadowStore::Find(const SunPosition& sun) const {
  const auto kept = kept_.find(KeyOf(sun));
  return kept == kept_.end() ? nullptr : &kept->second;
}

void ShadowStore::Keep(const SunPosition& sun, const ShadowBits& shadows) {
  if (kept_.try_emplace(KeyOf(sun), shadows).second) used_ += shadows.bytes();
}

void ShadowStore::Clear() {
  kept_.clear();
  used_ = 0;
}

ShadowStore::Key ShadowStore::KeyOf(const SunPosition& sun) {
  return {std::bit_cast<std::uint64_t>(sun.azimuth), std::bit_cast<std::uint64_t>(sun.elevation)};
}

}  // namespace brumo
