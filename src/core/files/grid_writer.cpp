/*
 * Turns grids and stacks into complete file contents in memory, checks that every value survives
 * in the chosen format, and only then writes. `WriteGrid` and `WriteGridMasked` share `Write`,
 * while `WriteStack` has its own path because it interleaves its layers. Both paths end in the
 * member `WriteFile`, which hands the bytes to the warm state or writes them at once. A value that
 * cannot be stored therefore ends the run before the output file is touched.
 */
#include "core/files/grid_writer.h"

#include <cmath>
#include <limits>

#include "core/base/ctrl_c.h"
#include "core/base/running_statistics.h"
#include "core/cells/cell_loop.h"
#include "core/files/output_file.h"

namespace brumo {
namespace {

// `on_write` is left out, so a failed write falls back to the wording of `WriteError`.
OutputTarget Target(const std::string& path, std::string open_message) {
  return {.path = path,
          .on_open = {ErrorCode::kGridCreate, std::move(open_message)},
          .on_close = {ErrorCode::kGridClose, "error closing " + path}};
}

void MaskRow(const Domain& domain, int row, Matrix& values) {
  const RowExtent extent = domain.extent(row);
  for (int col = 1; col <= domain.ncols(); ++col) {
    if (!extent.Contains(col)) values(row, col) = domain.nodata();
  }
}

/// Over the row extents, weighted by the cell areas.
std::array<double, 6> HeaderStatistics(const Domain& domain, const Matrix& values) {
  // Catchment cells count with their area, the other cells between them with weight 1. With cells
  // at columns 3 and 6, columns 4 and 5 get weight 1. The walk relies on `row_cells` coming in
  // ascending column order. A row without cells adds nothing.
  RunningStatistics statistics(domain.nodata());
  for (int row = 1; row <= domain.nrows(); ++row) {
    int col = domain.extent(row).first;
    for (const Cell cell : domain.row_cells(row)) {
      for (; col < domain.PositionOf(cell).col; ++col)
        statistics.AddStatistics(values(row, col), 1);
      statistics.AddStatistics(values(row, col++), domain.area(cell));
    }
  }
  const auto [count, minimum, maximum, sum, mean, deviation] = statistics.GetStatistics();
  return {count, minimum, maximum, sum, mean, deviation};
}

// The cast matters for values that only a double can hold: 1e39 is finite as a double but becomes
// infinite as a float, so it fails for `kFloat` and passes for the other formats.
bool IsFiniteIn(GridFormat format, double value) {
  return std::isfinite(format == GridFormat::kFloat ? static_cast<float>(value) : value);
}

/// `value` is that of `what`, which the file's type cannot hold.
[[noreturn]] void UnwritableValue(DiagStream& diag, const std::string& path, std::string_view what,
                                  double value) {
  // `NotFiniteError` does not return, so the message below is only for values that are finite as a
  // double and overflow as a float.
  if (!std::isfinite(value)) NotFiniteError(diag, path, what);
  diag.Fatal(ErrorCode::kNotFinite, "cannot write ", path, ": ", what,
             " is too large for the file's 4-byte values, of at most ",
             static_cast<double>(std::numeric_limits<float>::max()),
             " in size; write 8-byte grids with WriteDoubleGrids = 1, or check the inputs and "
             "parameters behind it for absurd values");
}

[[noreturn]] void NotFiniteCell(DiagStream& diag, const std::string& path, double value, int row,
                                int col) {
  UnwritableValue(diag, path, Concat("the value ", value, " at row ", row, ", column ", col),
                  value);
}

/// Ends the run, before the file is created, if a cell holds what a reader would not take back.
std::vector<std::string> EncodeRows(DiagStream& diag, const std::string& path, const Domain& domain,
                                    const Matrix& values, GridFormat format) {
  // Each row fills its own slot, so the order in which `ForEachRow` visits them does not matter.
  // Errors are looked for in a second loop, which makes the reported cell the one in the lowest
  // bad row.
  std::vector<EncodedRow> encoded(domain.nrows());
  ForEachRow(domain, [&](int row, CellRange) {
    encoded[row - 1] = EncodeGridRow(values, row, domain.nodata(), format);
  });
  std::vector<std::string> rows;
  rows.reserve(encoded.size());
  for (int row = 1; row <= domain.nrows(); ++row) {
    // Columns count from 1, which leaves 0 free to mean that the row has no bad value.
    if (const int col = encoded[row - 1].first_non_finite; col != 0) {
      NotFiniteCell(diag, path, values(row, col), row, col);
    }
    rows.push_back(std::move(encoded[row - 1].bytes));
  }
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
  // Holds until the function returns, so that Ctrl-C cannot cut the file off halfway.
  const IgnoreCtrlC ignore(IgnoreCtrlC::Afterwards::kHandler);
  const Domain& domain = grid.domain();
  const bool ascii = settings_.write_ascii_grids;
  const GridFormat format = ascii ? GridFormat::kAscii : BinaryFormat();
  const std::string path = settings_.OutputPath(name);

  // Masking changes this copy and leaves the caller's grid as it is.
  Matrix values = grid.ToMatrix();
  GridFileHeader header = GridFileHeader::Of(domain.geometry());
  if (!ascii) header.statistics = HeaderStatistics(domain, values);
  for (int row = 1; row <= domain.nrows(); ++row) {
    // This has to come before the encoding, so that a bad value in a masked cell is replaced and
    // does not end the run. Unmasked text files keep all their values, and unmasked binary files
    // lose only those of rows with an empty extent.
    if (masked || (!ascii && domain.extent(row).empty())) MaskRow(domain, row, values);
  }
  const std::vector<std::string> rows = EncodeRows(diag_, path, domain, values, format);
  // The cells may all fit while their total does not: two cells of 2e38 with weight 1 sum to 4e38,
  // more than a float can hold.
  for (const double value : header.statistics) {
    if (!IsFiniteIn(format, value)) {
      UnwritableValue(diag_, path, "the sum or spread of its cells", value);
    }
  }

  const std::string head = EncodeGridHeader(header, format);
  // The pieces only view `head` and `rows`, which must stay alive and unchanged until `WriteFile`
  // returns.
  std::vector<std::string_view> pieces = {head};
  pieces.insert(pieces.end(), rows.begin(), rows.end());
  WriteFile(Target(path, Concat("error creating ", path, " for writing in ",
                                ascii ? "text" : "binary", " mode.")),
            pieces);
}

void GridWriter::WriteStack(std::string_view name, const Stack& stack) const {
  const IgnoreCtrlC ignore(IgnoreCtrlC::Afterwards::kHandler);
  // Needs at least one layer. The domain of the first one serves for the whole stack.
  const Domain& domain = stack.front().domain();
  const std::string path = settings_.OutputPath(name);
  const GridFormat format = BinaryFormat();
  std::vector<Matrix> layers;
  for (const Grid& layer : stack) layers.push_back(layer.ToMatrix());

  GridFileHeader header = GridFileHeader::Of(domain.geometry());
  // Layers count from 0 in the header, so a stack of four stores 3.
  header.last_layer() = static_cast<double>(stack.size() - 1);
  std::string bytes = EncodeGridHeader(header, format);
  for (int row = 1; row <= domain.nrows(); ++row) {
    for (int col = 1; col <= domain.ncols(); ++col) {
      // The layer varies fastest, which keeps all values of a cell together: layers a and b give
      // a(1,1), b(1,1), a(1,2), b(1,2). Nothing is masked here.
      for (const Matrix& layer : layers) {
        const double value = layer(row, col);
        AppendBinaryValue(bytes, value, format);
        // Nodata passes even if the format cannot hold it as a finite number. A NaN is caught,
        // since it compares unequal to everything. That the value is already in `bytes` does no
        // harm, as the file is not open yet.
        if (!IsFiniteIn(format, value) && value != domain.nodata()) {
          NotFiniteCell(diag_, path, value, row, col);
        }
      }
    }
  }
  const std::string_view pieces[] = {bytes};
  WriteFile(Target(path, "error opening " + path), pieces);
}

void GridWriter::WriteFile(const OutputTarget& target,
                           std::span<const std::string_view> pieces) const {
  if (state_) {
    state_->Write(target, pieces);
    return;
  }
  // Without a state the old file is emptied right here, so a failure from now on leaves an
  // incomplete one.
  OutputFile file(diag_, target, OutputFile::Mode::kCreate);
  for (const std::string_view piece : pieces) file.Write(piece);
  file.Close();
}

GridFormat GridWriter::BinaryFormat() const {
  return settings_.write_double_grids ? GridFormat::kDouble : GridFormat::kFloat;
}

}  // namespace brumo
