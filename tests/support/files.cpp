/*
 * Gives each test a directory of its own and reads back what was written there. The working
 * directory belongs to the whole process, so relative paths in the other helpers lead into the
 * scratch directory while it exists. The readers build on `FileText`, so a missing file ends in an
 * exception and not in an empty result.
 */
#include "support/files.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <stdexcept>

#include "core/files/grid_format.h"
#include "core/files/input_file.h"

namespace brumo {

namespace fs = std::filesystem;

ScratchDirectory::ScratchDirectory() : previous_(fs::current_path()) {
  std::string name = fs::temp_directory_path() / "brumo-test-XXXXXX";
  // mkdtemp replaces the six X in place, so it needs a writable string, which then holds the real
  // name.
  if (mkdtemp(name.data()) == nullptr) throw std::runtime_error("cannot create " + name);
  path_ = name;
  fs::current_path(path_);
}

ScratchDirectory::~ScratchDirectory() {
  // The overloads with an error code do not throw on file system errors, which would end the
  // program if they left a destructor.
  std::error_code ignored;
  fs::current_path(previous_, ignored);
  fs::remove_all(path_, ignored);
}

void PutFile(const fs::path& path, std::string_view content) {
  if (path.has_parent_path()) fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << content;
}

std::string FileText(const fs::path& path) {
  std::optional<std::string> text = ReadFile(path);
  if (!text) throw std::runtime_error("cannot read " + path.string());
  return *std::move(text);
}

std::vector<std::string> FilesIn(const fs::path& directory) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(directory)) {
    // Every folder of a state has one, which names the last run that wrote there.
    if (entry.path().filename() != ".brumo.lock") names.push_back(entry.path().filename());
  }
  std::ranges::sort(names);
  return names;
}

void PutOnFullDisk(const fs::path& path) {
  // Creating the link fails if the path exists, so an old file has to go first. On Linux, writes
  // to /dev/full fail with "no space left".
  fs::remove(path);
  fs::create_symlink("/dev/full", path);
}

std::vector<double> GridValues(const fs::path& path) {
  const std::string bytes = FileText(path);
  GridDecoder decoder(bytes, RecogniseGridFormat(bytes).value());
  decoder.ReadHeader();
  std::vector<double> values;
  while (const std::optional<double> value = decoder.NextValue()) values.push_back(*value);
  return values;
}

std::vector<TableRow> TableRows(const fs::path& path) {
  const std::string text = FileText(path);
  Scanner file(text);
  std::vector<TableRow> rows;
  while (const std::optional<std::string_view> line = file.Line()) {
    Scanner items(*line);
    const std::optional<Date> date = items.DateColumns();
    // Titles and column headers do not parse as a date and are skipped. The values that follow a
    // date are read up to the first item that is no number.
    if (!date) continue;
    TableRow& row = rows.emplace_back(TableRow{*date});
    while (const std::optional<double> value = items.AnyDouble()) row.values.push_back(*value);
  }
  return rows;
}

std::vector<double> TableColumn(const fs::path& path, int column) {
  std::vector<double> values;
  for (const TableRow& row : TableRows(path)) {
    // With 4 values, column -1 becomes index 3. An index outside the row makes `at` throw.
    values.push_back(row.values.at(column < 0 ? row.values.size() + column : column));
  }
  return values;
}

}  // namespace brumo
