/*
 * Turns the section's text into file settings whose points already carry their raster cells.
 * `ReadFileCount` takes the count line, then each `ReadFileBlock` goes on where the section's
 * scanner stopped, so the calls must follow the order of the text. A file block is cut out by
 * counting braces; its entity blocks are then taken off the front one by one, each parsed and
 * placed on the raster before the next.
 */
#include "output/point_settings.h"

#include <cmath>

#include "core/files/key_value.h"

namespace brumo {
namespace {

constexpr std::string_view kErrorStart = "Error in section [special_output]: ";

/// The first line opens the block, whatever it holds. Of the others, each counts at most one
/// brace of either kind.
std::string_view ReadBlockText(SectionReader& section) {
  Scanner& scanner = section.scanner();
  // This copy keeps the start of the block, for the message and the final cut, while the section's
  // own scanner moves on.
  const Scanner start = scanner;
  scanner.RestOfLine();
  // Level 1 is the file block itself. A line "entity {" raises it to 2, a later "}" brings it back
  // to 1, and the last "}" ends the loop. A line with both braces leaves it unchanged.
  for (int level = 1; level > 0;) {
    const std::optional<std::string_view> line = scanner.Line();
    if (!line) {
      section.Refuse(ErrorCode::kPointSection, "the file block that starts in line ", start.line(),
                     " needs a line with its closing \"}\" and no \"{\"");
    }
    if (Contains(*line, "{")) ++level;
    if (Contains(*line, "}")) --level;
  }
  return start.rest().substr(0, start.rest().size() - scanner.rest().size());
}

/// Returns what lies between the first "{" and the next "}", and drops `text` up to its first "}".
std::string_view ExtractBraceBlock(const SectionReader& section, std::string_view& text) {
  const std::size_t opening = text.find('{');
  if (opening == std::string_view::npos) {
    section.Refuse(ErrorCode::kPointSection, "expected \"{\" after \"entity\"");
  }
  const std::string_view block = text.substr(opening + 1, text.find('}', opening) - opening);
  text.remove_prefix(text.find('}') + 1);
  return block;
}

std::string ReadKeyString(const SectionReader& section, const KeyValueReader& keys,
                          std::string_view key) {
  if (!keys.Has(key)) section.Refuse(ErrorCode::kPointSection, "a block lacks the key ", key);
  // A key that is present but yields no word gives an empty string; only a missing key is refused.
  return std::string(keys.Word(key).value_or(""));
}

std::vector<double> ReadKeyDoubleList(const SectionReader& section, const KeyValueReader& keys,
                                      std::string_view key) {
  std::vector<double> numbers;
  for (const std::string& item : keys.Items(key, Occurrence::kLast)) {
    // An empty item adds no number, so it does not count when the lists are compared by length.
    if (item.empty()) continue;
    Scanner scanner(item);
    const std::optional<double> number = scanner.Double();
    if (!number || !scanner.AtEnd()) {
      section.Refuse(ErrorCode::kPointSection, "expected numbers and \";\" after ", key,
                     ", but found \"", Quoted(item), "\"");
    }
    numbers.push_back(*number);
  }
  return numbers;
}

/// A point on a border belongs to the cell west or north of it.
void PlacePoints(DiagStream& diag, const GridGeometry& geometry, EntitySettings& entity) {
  // The range is tested on the double, so NaN or a huge quotient ends in the message and is never
  // converted to an integer.
  const auto checked = [&](double index, int count, char axis, double coordinate, int number) {
    if (index >= 1 && index <= count) return Truncate(index);
    diag.Fatal(ErrorCode::kPointOutside, kErrorStart, axis, "-coordinate ", coordinate,
               ", defined as point ", number, " for entity ", entity.id,
               ", is located outside the actual grid.");
  };
  for (int number = 0; SamplePoint & point : entity.points) {
    // Columns count from 1. With xllcorner 1000 and cellsize 100, x = 1200 gives column 2, while x
    // = 1000 gives 0 and is refused.
    const double col = std::ceil((point.x - geometry.xllcorner) / geometry.cellsize);
    point.position.col = checked(col, geometry.ncols, 'x', point.x, number++);
  }
  for (int number = 0; SamplePoint & point : entity.points) {
    // Rows count from 1 at the top. With 10 rows of 100, a point 200 above yllcorner has 2 rows
    // below it and gets row 8; one on the top edge gets row 0 and is refused.
    const double rows_below = std::floor((point.y - geometry.yllcorner) / geometry.cellsize);
    point.position.row =
        checked(geometry.nrows - rows_below, geometry.nrows, 'y', point.y, number++);
  }
}

EntitySettings ReadEntity(const SectionReader& section, const KeyValueReader& keys) {
  EntitySettings entity = {.id = ReadKeyString(section, keys, "ID"),
                           .symbol = ReadKeyString(section, keys, "Symbol")};
  const std::vector<double> x = ReadKeyDoubleList(section, keys, "Xcoords");
  const std::vector<double> y = ReadKeyDoubleList(section, keys, "Ycoords");
  const std::vector<double> levels = ReadKeyDoubleList(section, keys, "Level");
  // The loop below indexes `y` and `levels` by the positions of `x`, so the lengths must agree
  // before it runs.
  if (x.size() != y.size()) {
    section.diag().Fatal(
        ErrorCode::kPointCoordinates, kErrorStart,
        "count of X coordinates dos not match the number of Y coordinates for entity ", entity.id);
  }
  if (!levels.empty() && levels.size() != x.size()) {
    section.diag().Fatal(
        ErrorCode::kPointLevels, kErrorStart,
        "number of levels dos not match the number of X and Y coordinates for entity ", entity.id,
        ". EIther each point has a level or none has.");
  }
  for (std::size_t i = 0; i < x.size(); ++i) {
    entity.points.push_back({x[i], y[i]});
    if (!levels.empty()) entity.points.back().level = Truncate(levels[i]);
  }
  return entity;
}

}  // namespace

int ReadFileCount(SectionReader& section) {
  const KeyValueReader keys(section.scanner().RestOfLine());
  if (!keys.Has("numfiles")) section.Refuse(ErrorCode::kPointSection, "expected \"numfiles = n;\"");
  return keys.Int("numfiles").value_or(0);
}

PointFileSettings ReadFileBlock(SectionReader& section, const GridGeometry& geometry) {
  std::string_view text = ReadBlockText(section);
  const KeyValueReader keys(text);
  PointFileSettings file = {.header = ReadKeyString(section, keys, "header"),
                            .file_name = ReadKeyString(section, keys, "filename")};
  // `ExtractBraceBlock` shortens `text`, which is what moves the loop on to the next entity.
  while (Contains(text, "entity")) {
    file.entities.push_back(ReadEntity(section, KeyValueReader(ExtractBraceBlock(section, text))));
    PlacePoints(section.diag(), geometry, file.entities.back());
  }
  return file;
}

}  // namespace brumo
