/*
 * Appends grids to the run's deque, each with the output schedule made from its registration, and
 * finds them again by a linear search over the identifiers; growth at the end leaves earlier
 * references valid.
 */
#include "core/frame/grid_table.h"

#include <utility>

namespace brumo {

int GridTable::IndexOf(std::string_view identifier) const {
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
  const std::string& file_name = registration.file_name;
  const std::string& output_name = registration.output_name;
  // Takes the domain from the grid here, before the next statement moves the grid away.
  ScheduledOutput output(grid.domain(), WriteCode(registration.write_code), file_name,
                         output_name.empty() ? file_name : output_name);
  entries_.push_back({registration.identifier, file_name, std::move(grid), std::move(stack),
                      std::move(output), registration.source_file});
  return entries_.back();
}

}  // namespace brumo
