// Writing grid and stack files.
#pragma once

#include <string_view>

#include "core/base/diagnostics.h"
#include "core/base/run_settings.h"
#include "core/cells/grid.h"
#include "core/files/grid_format.h"
#include "core/files/warm_state.h"

namespace brumo {

/// Writes under the run's output directory, in the run's format. With a `state`, the files join
/// it, to replace the old ones together with it at the end of the run.
class GridWriter {
 public:
  GridWriter(DiagStream& diag, const RunSettings& settings, WarmState* state = nullptr)
      : diag_(diag), settings_(settings), state_(state) {}

  /// In a binary file, the rows without a catchment cell hold nodata.
  void WriteGrid(std::string_view name, const Grid& grid) const;
  /// Everything outside the row extents is written as nodata.
  void WriteGridMasked(std::string_view name, const Grid& grid) const;
  /// Stacks are always binary.
  void WriteStack(std::string_view name, const Stack& stack) const;

 private:
  GridFormat BinaryFormat() const;
  void Write(std::string_view name, const Grid& grid, bool masked) const;
  void WriteFile(const OutputTarget& target, std::span<const std::string_view> pieces) const;

  DiagStream& diag_;
  const RunSettings& settings_;
  WarmState* state_;
};

}  // namespace brumo
