// Reading grid and stack files.
#pragma once

#include <string>
#include <string_view>

#include "core/base/diagnostics.h"
#include "core/cells/grid.h"
#include "core/files/grid_format.h"
#include "core/files/hole_filling.h"

namespace brumo {

struct ReadOptions {
  FillMode fill = FillMode::kNone;
  double fill_value = 0;
  bool verbose = true;
};

/// Reads files that must match the model domain. It borrows all that it is given.
class GridReader {
 public:
  /// `zone_grid_name` and `module_name` are for messages.
  GridReader(DiagStream& diag, const Domain& domain, std::string_view zone_grid_name,
             std::string_view module_name)
      : diag_(diag), domain_(domain), zone_grid_name_(zone_grid_name), module_name_(module_name) {}

  /// Waits about a second for a file that cannot be opened, since another program may be about
  /// to deliver it.
  Grid ReadGrid(const std::string& path, const ReadOptions& options) const;
  Stack ReadStack(const std::string& path) const;

 private:
  std::string ReadWithRetries(const std::string& path) const;
  GridDecoder OpenStack(const std::string& path, std::string_view bytes) const;
  void CheckGridGeometry(const std::string& path, const GridDecoder& decoder) const;
  void CheckStackGeometry(const std::string& path, const GridDecoder& decoder) const;
  [[noreturn]] void GeometryError(const std::string& path, const GridFileHeader& header,
                                  std::string_view punctuation) const;
  Matrix ReadCells(const std::string& path, GridDecoder& decoder) const;
  void ScreenValues(const std::string& path, Matrix& values) const;

  DiagStream& diag_;
  const Domain& domain_;
  std::string_view zone_grid_name_;
  std::string_view module_name_;
};

struct ZoneGridFile {
  GridGeometry geometry;
  Matrix codes;
};

/// Reads the one grid that need not match the domain, because it defines it.
ZoneGridFile ReadZoneGridFile(DiagStream& diag, const std::string& path);

}  // namespace brumo
