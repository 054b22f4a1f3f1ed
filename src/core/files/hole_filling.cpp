/*
 * Gives every catchment cell that holds nodata a value, either a fixed one or one found nearby,
 * and reports this in the log file. `FillHoles` collects the result in a second matrix, so
 * searches see only original values and filled holes do not spread into each other.
 */
#include "core/files/hole_filling.h"

#include <optional>
#include <utility>

namespace brumo {
namespace {

constexpr int kMostRings = 50;

/// Searches ever larger triangles whose tip lies north of the hole and whose base lies south.
std::optional<double> NearbyValue(const Matrix& values, Position hole, double nodata) {
  // Ring 1 covers one cell in the row above, three in the hole's row and five in the row below.
  // The first value from north to south and west to east wins, even if another is nearer. Cells
  // outside the catchment count too, and the hole itself is passed over because it holds nodata.
  for (int ring = 1; ring <= kMostRings; ++ring) {
    for (int row = hole.row - ring; row <= hole.row + ring; ++row) {
      const int half_width = row - hole.row + ring;
      for (int col = hole.col - half_width; col <= hole.col + half_width; ++col) {
        if (values.Contains(row, col) && values(row, col) != nodata) return values(row, col);
      }
    }
  }
  return std::nullopt;
}

double ValueFromNeighbour(DiagStream& diag, OutputFile& log, const Matrix& values, Position hole,
                          const std::string& path) {
  const double nodata = values[hole];
  const std::optional<double> value = NearbyValue(values, hole, nodata);
  if (!value) {
    const std::string message =
        Concat("In ", path, " is a too big hole at x/y = ", hole.col, "/", hole.row);
    // Logged first, because `Fatal` does not return.
    log.Write(message + "\n!\n");
    diag.Fatal(ErrorCode::kGridHole, message, "!");
  }
  diag.Debug("y: ", hole.row, " x: ", hole.col, "in ", path, ": ", nodata, " replaced by ", *value);
  log.Write(Printf("y: %d x: %d  in %s %lf replaced by %lf!\n", hole.row, hole.col, path.c_str(),
                   nodata, *value));
  return *value;
}

}  // namespace

OutputTarget ModelLogFile() {
  const std::string path = "modell_0.log";
  return {.path = path, .on_open = {ErrorCode::kLogFileOpen, "error opening log file " + path}};
}

void FillHoles(DiagStream& diag, const Domain& domain, Matrix& values, FillMode mode,
               double fill_value, const std::string& path) {
  // Opened before any hole is known, so the log is created, or its failure ends the run, even for
  // a complete grid.
  OutputFile log(diag, ModelLogFile(), OutputFile::Mode::kAppend);
  Matrix filled(domain.nrows(), domain.ncols(), domain.nodata());
  std::size_t holes = 0;
  for (const Cell cell : domain.cells()) {
    const Position at = domain.PositionOf(cell);
    filled[at] = values[at];
    if (values[at] != domain.nodata()) continue;
    ++holes;
    // Every mode but `kValue` searches the neighbours, `kNone` included, so callers that want to
    // keep holes must not call this.
    filled[at] =
        mode == FillMode::kValue ? fill_value : ValueFromNeighbour(diag, log, values, at, path);
  }
  if (holes > 0) {
    diag.Debug("In ", path, ": ", holes, " nodata values replaced!");
    log.Write(Concat("in ", path, ": ", holes, " nodata values replaced!\n\n"));
    values = std::move(filled);
  }
  log.Close();
}

}  // namespace brumo
