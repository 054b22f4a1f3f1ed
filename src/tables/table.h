// The entries of a parameter table, and what the readers of the three tables have in common.
#pragma once

#include <optional>
#include <stdexcept>
#include <string_view>
#include <utility>
#include <vector>

#include "core/files/control_file.h"
#include "core/files/key_value.h"

namespace brumo {

/// Entries count from 1 in the order of their section. After set-up, the land-use and soil grids
/// hold these indices in place of the entries' codes.
template <typename Entry>
class Table {
 public:
  int size() const { return static_cast<int>(entries_.size()); }
  Entry& operator[](int index) { return entries_[index - 1]; }
  const Entry& operator[](int index) const { return entries_[index - 1]; }
  /// The entry whose index a grid holds in a cell, which must not be nodata.
  const Entry& OfCell(double index) const {
    // Only a grid that was supplied under a name that set-up gives can hold anything else.
    if (index >= 1 && index <= size()) return (*this)[static_cast<int>(index)];
    throw std::out_of_range("a land-use or soil grid holds a value that is no index of its table");
  }

  auto begin() { return entries_.begin(); }
  auto end() { return entries_.end(); }
  auto begin() const { return entries_.begin(); }
  auto end() const { return entries_.end(); }

  void Add(Entry entry) { entries_.push_back(std::move(entry)); }

 private:
  std::vector<Entry> entries_;
};

/// A table's section: the number of entries, then one line or one block in braces for each.
class TableSection {
 public:
  explicit TableSection(SectionReader section);

  int count() const { return count_; }
  const SectionReader& reader() const { return section_; }
  DiagStream& diag() const { return section_.diag(); }

  /// The first line of the next entry, which decides its form. Fails at the end of the section.
  std::string_view PeekLine();
  std::string_view ReadLine() { return section_.scanner().RestOfLine(); }
  /// The lines up to the first that holds a "}". Fails if the section ends before it.
  std::string_view ReadBlock();

 private:
  SectionReader section_;
  int count_ = 0;
};

/// The value of a key, or `absent` without the key. A value that does not start with a number
/// counts as 0. Nothing if it is a number that is not finite, such as `nan`, `inf` or `1e999`,
/// which the caller refuses rather than take it as 0.
std::optional<double> ReadBlockDouble(const KeyValueReader& keys, std::string_view key,
                                      double absent);

/// The next `count` numbers at the positions 1 to `count`, and the last one again at position 0.
/// Nothing if there are fewer.
std::optional<std::vector<double>> ReadBlockDoubleList(Scanner& values, int count);

}  // namespace brumo
