/*
 * Turns the headers and cells of grids into bytes and takes such bytes apart again, as ASCII text
 * or as binary doubles or floats. A decoder moves forward through borrowed bytes, so ReadHeader
 * has to come before ReadCells or NextValue. For writing, the encoded header goes first and the
 * rows follow in order. Both directions list the header's fields in the same order, and a change
 * to one needs the same change in the other.
 */
#include "core/files/grid_format.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

#include "core/base/text.h"

namespace brumo {
namespace {

// Values are copied between file and memory as they lie, with no swapping of bytes.
static_assert(std::endian::native == std::endian::little, "binary grids are little-endian");

// Counted from 0, after the two counts, the two corners and the cell size: byte 40 in a file of
// doubles, byte 20 in one of floats.
constexpr std::size_t kNodataSlot = 5;

template <typename Real>
std::optional<double> BinaryValueAt(std::string_view bytes, std::size_t slot) {
  if (bytes.size() < (slot + 1) * sizeof(Real)) return std::nullopt;
  Real value{};
  // Copied, not read through a pointer, because the bytes need not be aligned for Real.
  std::memcpy(&value, bytes.data() + slot * sizeof(Real), sizeof(Real));
  return value;
}

template <typename Real>
std::optional<double> TakeBinaryValue(std::string_view& bytes) {
  const std::optional<double> value = BinaryValueAt<Real>(bytes, 0);
  // The view moves only on success, so a failed read leaves the remaining bytes in place.
  if (value) bytes.remove_prefix(sizeof(Real));
  return value;
}

template <typename Real>
void AppendBytesOf(std::string& bytes, Real value) {
  const auto raw = std::bit_cast<std::array<char, sizeof(Real)>>(value);
  bytes.append(raw.data(), raw.size());
}

/// "%g", with more digits where six would not read back as the same number.
std::string ExactText(double value) {
  std::string text;
  // 1234567.5 needs 8 digits, since six give 1.23457e+06. The last try has 17, enough to tell any
  // two doubles apart.
  for (int digits = 6; digits <= std::numeric_limits<double>::max_digits10; ++digits) {
    text.clear();
    AppendGeneral(text, value, digits);
    if (Scanner(text).Double() == value) break;
  }
  return text;
}

}  // namespace

GridFileHeader GridFileHeader::Of(const GridGeometry& geometry) {
  return {.ncols = static_cast<double>(geometry.ncols),
          .nrows = static_cast<double>(geometry.nrows),
          .xllcorner = geometry.xllcorner,
          .yllcorner = geometry.yllcorner,
          .cellsize = geometry.cellsize,
          .nodata = geometry.nodata};
}

std::optional<GridFormat> RecogniseGridFormat(std::string_view bytes) {
  if (bytes.starts_with("ncol")) return GridFormat::kAscii;
  // An empty result never equals the value, so a file under 48 bytes falls through to the test for
  // floats, which needs 24.
  if (BinaryValueAt<double>(bytes, kNodataSlot) == kMissingValue) return GridFormat::kDouble;
  if (BinaryValueAt<float>(bytes, kNodataSlot) == kMissingValue) return GridFormat::kFloat;
  return std::nullopt;
}

std::optional<int> GridDecoder::ReadHeader() {
  int number = 1;
  for (double* field : {&header_.ncols, &header_.nrows, &header_.xllcorner, &header_.yllcorner,
                        &header_.cellsize, &header_.nodata}) {
    // The label is skipped unread, so only the order of the lines counts.
    if (format_ == GridFormat::kAscii) scanner_.Word();
    const std::optional<double> value = NextValue();
    if (!value || !std::isfinite(*value)) return number;
    *field = *value;
    ++number;
  }
  if (format_ == GridFormat::kAscii) return std::nullopt;
  for (double& field : header_.statistics) {
    const std::optional<double> value = NextValue();
    // Statistics only have to be present; unlike the geometry, they may be infinite or not a
    // number. The count runs on, so the first of them is number 7.
    if (!value) return number;
    field = *value;
    ++number;
  }
  return std::nullopt;
}

std::optional<Position> GridDecoder::ReadCells(Matrix& matrix) {
  for (int row = 1; row <= matrix.nrows(); ++row) {
    for (int col = 1; col <= matrix.ncols(); ++col) {
      const std::optional<double> value = NextValue();
      if (!value) return Position{row, col};
      matrix(row, col) = *value;
    }
  }
  return std::nullopt;
}

std::optional<double> GridDecoder::NextValue() {
  if (format_ == GridFormat::kAscii) return scanner_.AnyDouble();
  return format_ == GridFormat::kDouble ? TakeBinaryValue<double>(bytes_)
                                        : TakeBinaryValue<float>(bytes_);
}

double GridDecoder::MostValuesLeft() const {
  constexpr std::size_t kShortestAsciiValue = 2;  // a separator and a digit
  const std::size_t count =
      format_ == GridFormat::kAscii
          ? scanner_.rest().size() / kShortestAsciiValue
          : bytes_.size() / (format_ == GridFormat::kDouble ? sizeof(double) : sizeof(float));
  // With 100 bytes left this gives 50 for ASCII, 12 for doubles and 25 for floats. As a double, it
  // can be compared with products of header values that would overflow an int.
  return static_cast<double>(count);
}

void AppendBinaryValue(std::string& bytes, double value, GridFormat format) {
  if (format == GridFormat::kDouble) {
    AppendBytesOf(bytes, value);
  } else {
    AppendBytesOf(bytes, static_cast<float>(value));
  }
}

std::string EncodeGridHeader(const GridFileHeader& header, GridFormat format) {
  // The ASCII form has no place for the statistics, which are left out here.
  if (format == GridFormat::kAscii) {
    return Concat("ncols\t", Truncate(header.ncols), "\nnrows\t", Truncate(header.nrows),
                  "\nxllcorner\t", ExactText(header.xllcorner), "\nyllcorner\t",
                  ExactText(header.yllcorner), "\ncellsize\t", ExactText(header.cellsize),
                  "\nnodata_value\t", ExactText(header.nodata), "\n");
  }
  std::string bytes;
  for (const double value : {header.ncols, header.nrows, header.xllcorner, header.yllcorner,
                             header.cellsize, header.nodata}) {
    AppendBinaryValue(bytes, value, format);
  }
  for (const double value : header.statistics) AppendBinaryValue(bytes, value, format);
  return bytes;
}

EncodedRow EncodeGridRow(const Matrix& matrix, int row, double nodata, GridFormat format) {
  EncodedRow encoded;
  std::string& bytes = encoded.bytes;
  bytes.reserve(matrix.ncols() * sizeof(double));
  // The check for values that a reader would not take back rides along with the encoding.
  const auto note = [&](bool is_finite, double value, int col) {
    // Finiteness is judged on the stored type: 1e39 is finite as a double but infinite as a float,
    // so only the float format reports it. The first such column is kept.
    if (!is_finite && value != nodata && encoded.first_non_finite == 0) {
      encoded.first_non_finite = col;
    }
  };
  // The argument's value is unused; its type alone selects Real.
  const auto encode_binary = [&]<typename Real>(Real) {
    for (int col = 1; col <= matrix.ncols(); ++col) {
      const double value = matrix(row, col);
      const auto stored = static_cast<Real>(value);
      AppendBytesOf(bytes, stored);
      note(std::isfinite(stored), value, col);
    }
  };
  if (format == GridFormat::kDouble) {
    encode_binary(0.0);
    return encoded;
  }
  if (format == GridFormat::kFloat) {
    encode_binary(0.0F);
    return encoded;
  }
  // Made once per row with enough digits to read back exactly, so that these cells still equal the
  // nodata value in the header.
  const std::string nodata_text = ExactText(nodata);
  for (int col = 1; col <= matrix.ncols(); ++col) {
    const double value = matrix(row, col);
    if (value == nodata) {
      bytes += nodata_text;
    } else {
      AppendGeneral(bytes, value);
      note(std::isfinite(value), value, col);
    }
    bytes += col < matrix.ncols() ? '\t' : '\n';
  }
  return encoded;
}

}  // namespace brumo
