/*
 * Reads regular files either whole, in one go after asking for the size, or line by line through
 * `LineReader`, which keeps a scanner on the current line and a count of the bytes behind it.
 */
#include "core/files/input_file.h"

#include <algorithm>
#include <filesystem>
#include <utility>

namespace brumo {
namespace {

/// Nothing for directories and devices, which could be read for ever.
std::optional<std::uintmax_t> RegularFileSize(const std::string& path) {
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(path, error);
  return error ? std::nullopt : std::optional(size);
}

}  // namespace

std::optional<std::string> ReadFile(const std::string& path) {
  const std::optional<std::uintmax_t> size = RegularFileSize(path);
  if (!size) return std::nullopt;
  std::ifstream file(path, std::ios::binary);
  std::string bytes(*size, '\0');
  // Fails if the file did not open or is shorter than its reported size. An empty file succeeds
  // and gives an empty string.
  if (!file.read(bytes.data(), static_cast<std::streamsize>(bytes.size()))) return std::nullopt;
  return bytes;
}

std::optional<std::string> ReadTextFile(const std::string& path) {
  std::optional<std::string> text = ReadFile(path);
  if (!text) return std::nullopt;
  std::size_t kept = 0;
  for (const char c : *text) {
    // Compacts in place: in "a\r\nb" the LF overwrites the CR, which leaves three bytes. A CR
    // without a following LF stays.
    if (c == '\n' && kept > 0 && (*text)[kept - 1] == '\r') --kept;
    (*text)[kept++] = c;
  }
  text->resize(kept);
  return text;
}

LineReader::LineReader(std::string path) : path_(std::move(path)), scanner_({}, path_) {
  if (const std::optional<std::uintmax_t> size = RegularFileSize(path_)) {
    file_.open(path_, std::ios::binary);
    bytes_after_line_ = *size;
  }
}

bool LineReader::NextLine() {
  const bool loaded = static_cast<bool>(std::getline(file_, line_));
  if (loaded) {
    // A line's break is counted as the start of the following line.
    const std::uintmax_t length = line_.size() + (line_number_ > 0 ? 1 : 0);
    // For "ab\ncd\n" the count goes from 6 to 4, then to 1, then to 0 at the end. The `min` keeps
    // it from wrapping below zero if the file has grown since its size was taken.
    bytes_after_line_ -= std::min(length, bytes_after_line_);
    ++line_number_;
  } else {
    line_.clear();
    bytes_after_line_ = 0;
  }
  // The old scanner viewed the previous contents of `line_`, so it must be replaced after each
  // load, failed ones included.
  scanner_ = Scanner(line_, path_, line_number_);
  return loaded;
}

bool LineReader::NextItem() {
  do {
    scanner_.SkipWhiteSpace();
    if (!scanner_.AtEnd()) return true;
  } while (NextLine());
  return false;
}

std::uintmax_t LineReader::bytes_left() const { return scanner_.rest().size() + bytes_after_line_; }

}  // namespace brumo
