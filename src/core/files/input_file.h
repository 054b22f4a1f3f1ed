// Getting the contents of input files into memory: whole, or a line at a time.
#pragma once

#include <cstdint>
#include <fstream>
#include <optional>
#include <string>

#include "core/files/scanner.h"

namespace brumo {

/// The bytes of a file; nothing if it is no regular file or cannot be read.
std::optional<std::string> ReadFile(const std::string& path);

/// As `ReadFile`, with every CRLF turned into LF.
std::optional<std::string> ReadTextFile(const std::string& path);

/// Streams a text file that grows with the length of the run. It holds one line at a time, and
/// cannot be moved because its scanner points into that line.
class LineReader {
 public:
  explicit LineReader(std::string path);
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;

  bool is_open() const { return file_.is_open(); }
  const std::string& path() const { return path_; }

  /// Loads the next line; false at the end of the file.
  bool NextLine();
  /// Moves to the next item, loading lines as needed; false at the end of the file.
  bool NextItem();
  /// Reads within the line that is loaded.
  Scanner& scanner() { return scanner_; }
  /// The bytes of the file after the scanner's position.
  std::uintmax_t bytes_left() const;

 private:
  std::string path_;
  std::ifstream file_;
  std::uintmax_t bytes_after_line_ = 0;
  std::string line_;
  int line_number_ = 0;
  Scanner scanner_;
};

}  // namespace brumo
