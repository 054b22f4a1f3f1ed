/*
 * Finds grids by identifier with a linear scan over one-based positions, where 0 stands for no
 * match, and appends new ones.
 */
#include "core/grid_table.h"

#include <utility>

namespace brumo {

int GridTable::IndexOf(std::string_view identifier) const {
  // An entry with an empty identifier ends the search.
  for (int index = 1; index <= size() && !(*this)[index].identifier.empty(); ++index) {
    if ((*this)[index].identifier == identifier) return index;
  }
  return 0;
}

GridTableEntry* GridTable::Find(std::string_view identifier) {
  const int index = IndexOf(identifier);
  return index == 0 ? nullptr : &(*this)[index];
}

GridTableEntry& GridTable::Add(const GridRegistration& registration, Grid grid, Stack stack) {
  const auto& [identifier, file_name, write_code, output_name] = registration;
  // Takes its domain from the grid, so it has to be built before the grid is moved into the entry.
  ScheduledOutput output(grid.domain(), WriteCode(write_code), file_name,
                         output_name.empty() ? file_name : output_name);
  entries_.push_back({identifier, file_name, std::move(grid), std::move(stack), std::move(output)});
  return entries_.back();
}

}  // namespace brumo
