// A scratch directory for a test, and readers of what the program writes there.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/date.h"

namespace brumo {

/// A new empty directory that is the working directory for as long as this object lives.
class ScratchDirectory {
 public:
  ScratchDirectory();
  ~ScratchDirectory();
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path previous_;
  std::filesystem::path path_;
};

/// Creates the directories of `path` as needed.
void PutFile(const std::filesystem::path& path, std::string_view content);
/// Throws if there is no such file.
std::string FileText(const std::filesystem::path& path);
/// The names in a directory, sorted.
std::vector<std::string> FilesIn(const std::filesystem::path& directory);

/// Makes every write to `path` fail as on a full disk.
void PutOnFullDisk(const std::filesystem::path& path);

/// The cells of a grid file in any format, row after row.
std::vector<double> GridValues(const std::filesystem::path& path);

struct TableRow {
  Date date;
  std::vector<double> values;
};

/// The lines of a file that start with a date, such as the rows of a statistics file.
std::vector<TableRow> TableRows(const std::filesystem::path& path);
/// One value column of those rows: from 0, or from -1 for the last.
std::vector<double> TableColumn(const std::filesystem::path& path, int column);

}  // namespace brumo
