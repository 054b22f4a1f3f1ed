// Scratch space for a step that goes over a block of cells in several passes.
#pragma once

#include <vector>

#include "core/cells/domain.h"

namespace brumo {

/// One value for every cell of a block.
template <typename Value>
class BlockArray {
 public:
  explicit BlockArray(CellRange block) : first_(block.first), values_(block.size()) {}

  Value& operator[](Cell cell) { return values_[cell.index - first_]; }
  const Value& operator[](Cell cell) const { return values_[cell.index - first_]; }

 private:
  std::size_t first_;
  std::vector<Value> values_;
};

}  // namespace brumo
