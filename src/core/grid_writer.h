// Writing grid and stack files.
#pragma once

#include <string_view>

#include "core/diagnostics.h"
#include "core/grid.h"
#include "core/grid_format.h"
#include "core/run_settings.h"

namespace brumo {

/// Writes under the run's output directory, in the run's format.
class GridWriter {
 public:
  GridWriter(DiagStream& diag, const RunSettings& settings) : diag_(diag), settings_(settings) {}

  /// In a binary file, the rows without a catchment cell hold nodata.
  void WriteGrid(std::string_view name, const Grid& grid) const;
  /// Everything outside the row extents is written as nodata.
  void WriteGridMasked(std::string_view name, const Grid& grid) const;
  /// Stacks are always binary.
  void WriteStack(std::string_view name, const Stack& stack) const;

 private:
  GridFormat BinaryFormat() const;
  void Write(std::string_view name, const Grid& grid, bool masked) const;

  DiagStream& diag_;
  const RunSettings& settings_;
};

}  // namespace brumo
