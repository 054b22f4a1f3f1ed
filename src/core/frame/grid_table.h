// The table through which modules hand grids to each other.
#pragma once

#include <deque>
#include <string>
#include <string_view>

#include "core/cells/grid.h"
#include "core/frame/scheduled_output.h"

namespace brumo {

struct GridRegistration {
  std::string identifier;
  std::string file_name;
  int write_code = 0;
  std::string output_name;  // of the grid itself; empty: the file name
  /// Whether the units digit 8 takes the grid as it is registered for a step of its own.
  bool output_at_start = true;
  std::string source_file;  // as the control file names it; empty: the file name
};

struct GridTableEntry {
  std::string identifier;  // empty once unregistered
  std::string file_name;
  Grid grid;
  Stack stack;  // empty for most grids
  ScheduledOutput output;
  std::string source_file;  // as the control file names it; empty: the file name

  /// The file that a message about the grid's values names.
  const std::string& SourceFile() const { return source_file.empty() ? file_name : source_file; }
};

/// Owns the registered grids; references to them hold until the run ends. Entries count from 1
/// in the order of their registration. Modules use it through `modelobject`.
class GridTable {
 public:
  static constexpr int kZoneGridIndex = 1;
  static constexpr int kElevationIndex = 2;
  /// The first index that cannot be used, as messages give it.
  static constexpr int kIndexLimit = 1000;

  int size() const { return static_cast<int>(entries_.size()); }
  bool full() const { return size() + 1 >= kIndexLimit; }
  GridTableEntry& operator[](int index) { return entries_[index - 1]; }
  const GridTableEntry& operator[](int index) const { return entries_[index - 1]; }
  auto begin() { return entries_.begin(); }
  auto end() { return entries_.end(); }

  /// The first entry with this identifier, or 0.
  int IndexOf(std::string_view identifier) const;
  /// The first entry with this identifier, or null.
  GridTableEntry* Find(std::string_view identifier);

  GridTableEntry& Add(const GridRegistration& registration, Grid grid, Stack stack = {});

 private:
  std::deque<GridTableEntry> entries_;
};

}  // namespace brumo
