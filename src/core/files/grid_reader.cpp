/*
 * Loads grid files whole, checks them and returns their cells as matrices. The three readers share
 * one path: load the bytes, recognise the format, decode the header, check the measures, then fill
 * the cells. A failed check ends in Fatal, so later steps can rely on the earlier ones. Grids and
 * stacks must fit the model's domain, while ReadZoneGridFile takes its geometry from the file
 * itself.
 */
#include "core/files/grid_reader.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

#include "core/base/ctrl_c.h"
#include "core/files/input_file.h"

namespace brumo {
namespace {

constexpr int kRetries = 5;
constexpr std::chrono::milliseconds kRetryWait(200);
constexpr std::string_view kUnknownFormat =
    "could not recognise file format (ascii, double or double) for ";

// The decoder refers to `bytes` without owning them, so the caller must keep them for as long as
// it decodes.
GridDecoder OpenGrid(DiagStream& diag, const std::string& path, std::string_view bytes) {
  const std::optional<GridFormat> format = RecogniseGridFormat(bytes);
  if (!format) diag.Fatal(ErrorCode::kGridFormat, kUnknownFormat, path);
  return {bytes, *format};
}

[[noreturn]] void BinaryHeaderError(DiagStream& diag, const std::string& path, GridFormat format,
                                    int number) {
  diag.Fatal(ErrorCode::kGridFormat, "error reading double value ",
             format == GridFormat::kFloat ? Concat("#", number, " ") : "", "from the header of ",
             path);
}

/// A 4-byte header cannot hold map coordinates exactly, so there the nearest float will do.
bool Matches(double in_file, double in_model, GridFormat format) {
  // A yllcorner of 5400000.3 is stored in a float as 5400000.5, since floats of that size lie 0.5
  // apart. Rounding the model's value in the same way makes the two equal.
  return in_file == in_model ||
         (format == GridFormat::kFloat && in_file == static_cast<float>(in_model));
}

bool HasModelSize(const GridFileHeader& header, const GridGeometry& model) {
  // The file's counts are real numbers and are cut to whole ones first, so 100.7 columns pass as
  // 100.
  return std::floor(header.ncols) == model.ncols && std::floor(header.nrows) == model.nrows;
}

std::string_view Tail(std::string_view name) {
  constexpr std::size_t kShownCharacters = 35;
  // The minimum keeps the unsigned difference from wrapping: a name of 20 characters starts at 0
  // and is shown whole, one of 50 starts at 15.
  return name.substr(name.size() - std::min(name.size(), kShownCharacters));
}

}  // namespace

Grid GridReader::ReadGrid(const std::string& path, const ReadOptions& options) const {
  const IgnoreCtrlC ignore(IgnoreCtrlC::Afterwards::kDefaultAction);
  const std::string bytes = ReadWithRetries(path);
  GridDecoder decoder = OpenGrid(diag_, path, bytes);
  if (options.verbose) diag_.Debug("reading ", path, " for ", module_name_, "...");
  if (const std::optional<int> bad = decoder.ReadHeader()) {
    if (decoder.format() != GridFormat::kAscii) {
      BinaryHeaderError(diag_, path, decoder.format(), *bad);
    }
    diag_.Fatal(ErrorCode::kGridFormat, "error reading ascii value #", *bad, " from ", path);
  }
  // This must come before the cells are read, because the matrix takes its size from the domain
  // and not from the header.
  CheckGridGeometry(path, decoder);

  Matrix values = ReadCells(path, decoder);
  if (options.fill != FillMode::kNone) {
    if (options.verbose) diag_.Debug("... ", path, " checking nodata values and replace");
    const std::span<double> all = values.values();
    // The file's nodata value may be lower than the model's, such as -99999 against -9999. It is
    // changed to the model's before FillHoles runs with the domain.
    std::replace(all.begin(), all.end(), decoder.header().nodata, domain_.nodata());
    FillHoles(diag_, domain_, values, options.fill, options.fill_value, path);
  }
  return {domain_, values};
}

Stack GridReader::ReadStack(const std::string& path) const {
  const IgnoreCtrlC ignore(IgnoreCtrlC::Afterwards::kDefaultAction);
  // Unlike a grid, a stack that cannot be opened is refused at the first attempt.
  const std::optional<std::string> bytes = ReadFile(path);
  if (!bytes) diag_.Fatal(ErrorCode::kGridOpen, "error opening ", path);
  diag_.Debug("reading ", path, " for ", module_name_, "...");
  GridDecoder decoder = OpenStack(path, *bytes);
  CheckStackGeometry(path, decoder);

  // Layers are numbered from 0, so a last layer of 11 means 12 layers. OpenStack has refused
  // negative numbers, so the count is at least 1 and can be divided by.
  const double layer_count = std::floor(decoder.header().last_layer()) + 1;
  // The number of cells for which all layers have a value. With 3 layers and 30 values left it is
  // 10; a domain of 4 rows and 5 columns needs 20, so the error names row 3, column 1. A huge
  // layer count in the header fails here too, before memory is taken for it.
  const double whole_cells = std::floor(decoder.MostValuesLeft() / layer_count);
  if (whole_cells < static_cast<double>(domain_.nrows()) * domain_.ncols()) {
    diag_.Fatal(ErrorCode::kGridFormat, "error reading double stack ", path, "at row ",
                Truncate(whole_cells) / domain_.ncols() + 1, ", column ",
                Truncate(whole_cells) % domain_.ncols() + 1);
  }
  std::vector<Matrix> layers(Truncate(layer_count), Matrix(domain_.nrows(), domain_.ncols()));
  for (std::size_t cell = 0; cell < layers.front().values().size(); ++cell) {
    // The file keeps all layers of one cell together, so the layers form the inner loop. The check
    // above has made sure that a value is there each time.
    for (Matrix& layer : layers) layer.values()[cell] = decoder.NextValue().value();
  }
  Stack stack;
  for (Matrix& layer : layers) {
    ScreenValues(path, layer);
    stack.emplace_back(domain_, layer);
  }
  return stack;
}

std::string GridReader::ReadWithRetries(const std::string& path) const {
  // The first attempt is followed by up to five more, so a file that stays away is given up after
  // six attempts and about one second of waiting.
  for (int retries_left = kRetries;; --retries_left) {
    if (std::optional<std::string> bytes = ReadFile(path)) return *std::move(bytes);
    if (retries_left == 0) {
      diag_.Fatal(ErrorCode::kGridOpen, "still error opening ", path, " - no retry.");
    }
    diag_.Write(Level::kFatal, "error opening ", path,
                ". Will try again in 200ms... (retriesleft = ", retries_left, ")");
    std::this_thread::sleep_for(kRetryWait);
  }
}

GridDecoder GridReader::OpenStack(const std::string& path, std::string_view bytes) const {
  // Twelve values of 8 bytes: six for the geometry and six for the statistics.
  constexpr std::size_t kDoubleHeaderBytes = 96;
  const std::optional<GridFormat> format = RecogniseGridFormat(bytes);
  if (format && format != GridFormat::kAscii) {
    GridDecoder decoder(bytes, *format);
    // A last layer that is not a number fails this comparison as well, and ends in the error at
    // the bottom.
    if (!decoder.ReadHeader() && decoder.header().last_layer() >= 0) return decoder;
  } else if (bytes.size() >= kDoubleHeaderBytes) {
    diag_.Fatal(ErrorCode::kGridFormat, kUnknownFormat, "stack ", path);
  }
  diag_.Fatal(ErrorCode::kGridFormat, "error reading from ", path);
}

void GridReader::CheckGridGeometry(const std::string& path, const GridDecoder& decoder) const {
  const GridGeometry& model = domain_.geometry();
  // Corners may differ within the same whole unit: 3500000.2 matches 3500000.9, but 3499999.9 does
  // not match 3500000. The second test helps where rounding to a float has crossed such a border.
  const auto corner_matches = [&](double in_file, double in_model) {
    return std::floor(in_file) == std::floor(in_model) ||
           Matches(in_file, in_model, decoder.format());
  };
  GridFileHeader header = decoder.header();
  if (HasModelSize(header, model) && corner_matches(header.xllcorner, model.xllcorner) &&
      corner_matches(header.yllcorner, model.yllcorner) &&
      Matches(header.cellsize, model.cellsize, decoder.format()) && header.nodata <= model.nodata) {
    return;
  }
  // The message shows the corners cut to whole units, as they were compared first.
  header.xllcorner = std::floor(header.xllcorner);
  header.yllcorner = std::floor(header.yllcorner);
  GeometryError(path, header, "!");
}

void GridReader::CheckStackGeometry(const std::string& path, const GridDecoder& decoder) const {
  const GridGeometry& model = domain_.geometry();
  const GridFileHeader& header = decoder.header();
  const GridFormat format = decoder.format();
  // Stricter than for grids: corners have to agree beyond the whole unit, and the nodata value has
  // to be the model's own.
  if (!HasModelSize(header, model) || !Matches(header.xllcorner, model.xllcorner, format) ||
      !Matches(header.yllcorner, model.yllcorner, format) ||
      !Matches(header.cellsize, model.cellsize, format) || header.nodata != model.nodata) {
    GeometryError(path, header, "");
  }
}

void GridReader::GeometryError(const std::string& path, const GridFileHeader& header,
                               std::string_view punctuation) const {
  const GridGeometry& model = domain_.geometry();
  // The model's value stands first and the file's second, in the order of the two names above
  // them.
  const auto line = [](auto in_model, double in_file) {
    return Concat("\n", in_model, " ", in_file);
  };
  diag_.Fatal(ErrorCode::kGridGeometry, path, " has not the specified grid measures (in ",
              module_name_, ")", punctuation, "\n", Tail(zone_grid_name_), " ", Tail(path),
              line(model.ncols, header.ncols), line(model.nrows, header.nrows),
              line(model.xllcorner, header.xllcorner), line(model.yllcorner, header.yllcorner),
              line(model.cellsize, header.cellsize), line(model.nodata, header.nodata));
}

Matrix GridReader::ReadCells(const std::string& path, GridDecoder& decoder) const {
  Matrix values(domain_.nrows(), domain_.ncols());
  if (const std::optional<Position> bad = decoder.ReadCells(values)) {
    if (decoder.format() != GridFormat::kAscii) {
      diag_.Fatal(ErrorCode::kGridFormat, "error reading double grid ", path);
    }
    diag_.Fatal(ErrorCode::kGridFormat, "error reading ascii grid ", path,
                " in ASCII-Format in row ", bad->row, ", col ", bad->col);
  }
  ScreenValues(path, values);
  return values;
}

/// What is not a finite number is refused within the catchment and becomes nodata outside.
void GridReader::ScreenValues(const std::string& path, Matrix& values) const {
  // The catchment is checked first. The loop below replaces whatever is not finite, so in the
  // other order a bad value inside the catchment would turn into nodata unnoticed.
  for (const Cell cell : domain_.cells()) {
    const Position at = domain_.PositionOf(cell);
    if (!std::isfinite(values[at])) {
      diag_.Fatal(ErrorCode::kGridFormat, "error reading ", path, ": the value in row ", at.row,
                  ", col ", at.col, " is not a finite number");
    }
  }
  for (double& value : values.values()) {
    if (!std::isfinite(value)) value = domain_.nodata();
  }
}

ZoneGridFile ReadZoneGridFile(DiagStream& diag, const std::string& path) {
  const IgnoreCtrlC ignore(IgnoreCtrlC::Afterwards::kDefaultAction);
  const std::optional<std::string> bytes = ReadFile(path);
  if (!bytes) diag.Fatal(ErrorCode::kGridOpen, "error opening ", path);
  GridDecoder decoder = OpenGrid(diag, path, *bytes);
  if (const std::optional<int> bad = decoder.ReadHeader()) {
    if (decoder.format() != GridFormat::kAscii) {
      BinaryHeaderError(diag, path, decoder.format(), *bad);
    }
    diag.Fatal(ErrorCode::kGridFormat, "error reading ", path);
  }

  const GridFileHeader& header = decoder.header();
  // ReadHeader has let only finite numbers through for these fields, so the comparisons need no
  // case for values that are not numbers.
  if (header.ncols < 1 || header.nrows < 1 || header.cellsize <= 0) {
    diag.Fatal(ErrorCode::kGridFormat, "error reading ", path,
               ": ncols, nrows and cellsize must be positive");
  }
  // The product is taken in doubles, since 100000 by 100000 would overflow an int. Memory for the
  // matrix is taken only if the file is long enough to hold that many values.
  if (std::floor(header.ncols) * std::floor(header.nrows) <= decoder.MostValuesLeft()) {
    const GridGeometry geometry = {Truncate(header.ncols), Truncate(header.nrows), header.xllcorner,
                                   header.yllcorner,       header.cellsize,        header.nodata};
    ZoneGridFile file = {geometry, Matrix(geometry.nrows, geometry.ncols)};
    // The size check gives only an upper bound, so cells can still be missing or unreadable. Both
    // failures end in the message below.
    if (!decoder.ReadCells(file.codes)) return file;
  }
  diag.Fatal(ErrorCode::kGridFormat, "error reading ",
             decoder.format() == GridFormat::kFloat ? "double grid " : "grid ", path);
}

}  // namespace brumo
