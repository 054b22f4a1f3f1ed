// The bytes of grid and stack files; docs/file-formats.md describes them.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "core/base/matrix.h"
#include "core/cells/domain.h"
#include "core/files/scanner.h"

namespace brumo {

enum class GridFormat { kAscii, kDouble, kFloat };

/// A header as it stands in the file, where even the counts are real numbers.
struct GridFileHeader {
  double ncols = 0;
  double nrows = 0;
  double xllcorner = 0;
  double yllcorner = 0;
  double cellsize = 0;
  double nodata = 0;
  /// Binary files only: count, minimum, maximum, sum, mean and standard deviation.
  std::array<double, 6> statistics{};

  static GridFileHeader Of(const GridGeometry& geometry);

  /// A stack keeps the number of its last layer in the place of the standard deviation.
  double& last_layer() { return statistics.back(); }
  double last_layer() const { return statistics.back(); }
};

/// ASCII by its first word, binary by the nodata value -9999 in its header.
std::optional<GridFormat> RecogniseGridFormat(std::string_view bytes);

/// Takes the borrowed bytes of a file apart: first the header, then one value after another.
class GridDecoder {
 public:
  GridDecoder(std::string_view bytes, GridFormat format)
      : bytes_(bytes), scanner_(bytes), format_(format) {}

  /// Returns the number, from 1, of the first value that is missing or (for the geometry) not
  /// finite; nothing on success.
  std::optional<int> ReadHeader();
  /// Fills `matrix` and returns the first position that has no value; nothing on success.
  std::optional<Position> ReadCells(Matrix& matrix);
  std::optional<double> NextValue();

  /// No more values than this can follow. Ask before taking memory on the word of a header.
  double MostValuesLeft() const;

  GridFormat format() const { return format_; }
  const GridFileHeader& header() const { return header_; }

 private:
  std::string_view bytes_;
  Scanner scanner_;
  GridFormat format_;
  GridFileHeader header_;
};

/// Appends one value of a binary file.
void AppendBinaryValue(std::string& bytes, double value, GridFormat format);

std::string EncodeGridHeader(const GridFileHeader& header, GridFormat format);
struct EncodedRow {
  std::string bytes;
  /// The first column, from 1, whose value is not finite in the file's type and not nodata; 0
  /// if there is none.
  int first_non_finite = 0;
};
EncodedRow EncodeGridRow(const Matrix& matrix, int row, double nodata, GridFormat format);

}  // namespace brumo
