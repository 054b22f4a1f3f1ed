/*
 * Copies a grid or stack into matrices, checks that the chosen number format can hold the values,
 * and encodes them into a file. Grids pass through `Write`, which can replace values outside the
 * row extents by nodata and puts statistics into the header of a binary file. Stacks have their
 * own path and are neither masked nor summarized. On both paths the checks come before the file is
 * created.
 */
#include "core/grid_writer.h"

#include <cmath>

#include "core/cell_loop.h"
#include "core/ctrl_c.h"
#include "core/output_file.h"
#include "core/running_statistics.h"

namespace brumo {
namespace {

OutputFile Create(DiagStream& diag, const std::string& path, const std::string& open_message) {
  return {diag,
          {.path = path,
           .on_open = {ErrorCode::kGridCreate, open_message},
           .on_close = {ErrorCode::kGridClose, "error closing " + path}},
          OutputFile::Mode::kCreate};
}

void MaskRow(const Domain& domain, int row, Matrix& values) {
  const RowExtent extent = domain.extent(row);
  for (int col = 1; col <= domain.ncols(); ++col) {
    if (!extent.Contains(col)) values(row, col) = domain.nodata();
  }
}

/// Over the row extents, weighted by the cell areas.
std::array<double, 6> HeaderStatistics(const Domain& domain, const Matrix& values) {
  RunningStatistics statistics(domain.nodata());
  for (int row = 1; row <= domain.nrows(); ++row) {
    int col = domain.extent(row).first;
    for (const Cell cell : domain.row_cells(row)) {
      // Columns between two cells of the domain count with weight 1. If the extent starts at
      // column 3 and the cells stand at 3 and 6, columns 4 and 5 get weight 1 and the other two
      // their cell's area.
      for (; col < domain.PositionOf(cell).col; ++col)
        statistics.AddStatistics(values(row, col), 1);
      statistics.AddStatistics(values(row, col++), domain.area(cell));
    }
  }
  const auto [count, minimum, maximum, sum, mean, deviation] = statistics.GetStatistics();
  return {count, minimum, maximum, sum, mean, deviation};
}

bool IsFiniteIn(GridFormat format, double value) {
  // A value such as 1e39 is finite as a double but becomes infinite as a float, so only the float
  // format rejects it.
  return std::isfinite(format == GridFormat::kFloat ? static_cast<float>(value) : value);
}

void RequireFinite(DiagStream& diag, const std::string& path, const Matrix& values, double nodata,
                   GridFormat format) {
  for (int row = 1; row <= values.nrows(); ++row) {
    for (int col = 1; col <= values.ncols(); ++col) {
      const double value = values(row, col);
      // Nodata passes even if the format cannot hold it; a NaN equals nothing, so it is reported.
      if (IsFiniteIn(format, value) || value == nodata) continue;
      NotFiniteError(diag, path, Concat("the value ", value, " at row ", row, ", column ", col));
    }
  }
}

std::vector<std::string> EncodeRows(const Domain& domain, const Matrix& values, GridFormat format) {
  std::vector<std::string> rows(domain.nrows());
  ForEachRow(domain, [&](int row, CellRange) {
    // Row 1 goes to slot 0. Each row fills its own slot, so the result does not depend on the
    // order of encoding.
    rows[row - 1] = EncodeGridRow(values, row, domain.nodata(), format);
  });
  return rows;
}

}  // namespace

void GridWriter::WriteGrid(std::string_view name, const Grid& grid) const {
  Write(name, grid, /*masked=*/false);
}

void GridWriter::WriteGridMasked(std::string_view name, const Grid& grid) const {
  Write(name, grid, /*masked=*/true);
}

void GridWriter::Write(std::string_view name, const Grid& grid, bool masked) const {
  const IgnoreCtrlC ignore(IgnoreCtrlC::Afterwards::kHandler);
  const Domain& domain = grid.domain();
  const bool ascii = settings_.write_ascii_grids;
  const GridFormat format = ascii ? GridFormat::kAscii : BinaryFormat();
  const std::string path = settings_.OutputPath(name);

  Matrix values = grid.ToMatrix();
  GridFileHeader header = GridFileHeader::Of(domain.geometry());
  if (!ascii) header.statistics = HeaderStatistics(domain, values);
  for (int row = 1; row <= domain.nrows(); ++row) {
    // Masking precedes the check, so a non-finite value that gets masked is not reported.
    if (masked || (!ascii && domain.extent(row).empty())) MaskRow(domain, row, values);
  }
  RequireFinite(diag_, path, values, domain.nodata(), format);
  // Finite cells can still overflow in the sum: 100 cells of 1e37 with area 1 add up to 1e39,
  // beyond a float.
  for (const double value : header.statistics) {
    if (!IsFiniteIn(format, value)) NotFiniteError(diag_, path, "the sum or spread of its cells");
  }

  OutputFile file = Create(
      diag_, path,
      Concat("error creating ", path, " for writing in ", ascii ? "text" : "binary", " mode."));
  file.Write(EncodeGridHeader(header, format));
  for (const std::string& row : EncodeRows(domain, values, format)) file.Write(row);
  file.Close();
}

void GridWriter::WriteStack(std::string_view name, const Stack& stack) const {
  const IgnoreCtrlC ignore(IgnoreCtrlC::Afterwards::kHandler);
  // Takes the domain from the first layer, so the stack must hold at least one.
  const Domain& domain = stack.front().domain();
  const std::string path = settings_.OutputPath(name);
  std::vector<Matrix> layers;
  for (const Grid& layer : stack) layers.push_back(layer.ToMatrix());
  for (const Matrix& layer : layers)
    RequireFinite(diag_, path, layer, domain.nodata(), BinaryFormat());

  OutputFile file = Create(diag_, path, "error opening " + path);
  GridFileHeader header = GridFileHeader::Of(domain.geometry());
  // Layers count from 0, so a stack of three stores 2.
  header.last_layer() = static_cast<double>(stack.size() - 1);
  file.Write(EncodeGridHeader(header, BinaryFormat()));
  for (int row = 1; row <= domain.nrows(); ++row) {
    std::string bytes;
    for (int col = 1; col <= domain.ncols(); ++col) {
      // The layers of one cell stand side by side: all layers of column 1, then all of column 2.
      for (const Matrix& layer : layers) AppendBinaryValue(bytes, layer(row, col), BinaryFormat());
    }
    file.Write(bytes);
  }
  file.Close();
}

GridFormat GridWriter::BinaryFormat() const {
  return settings_.write_double_grids ? GridFormat::kDouble : GridFormat::kFloat;
}

}  // namespace brumo
