// Every message of the program: on the console, and in the Delft-FEWS diagnostics file.
#pragma once

#include <cstddef>
#include <fstream>
#include <iosfwd>
#include <mutex>
#include <string>
#include <string_view>

#include "core/base/errors.h"
#include "core/base/text.h"

namespace brumo {

enum class Level { kFatal, kError, kWarning, kInfo, kDebug, kConsoleOnly };

/// A message is one call with its pieces (texts and numbers, joined as by `Concat`). The level is
/// chosen by the call and never read from the text, so a file name cannot change it.
class DiagStream {
 public:
  static constexpr std::string_view kDefaultFileName = "Brumo_Diag.xml";
  /// The most bytes that one message shows, on the console and in the file. A message that quotes
  /// a name or a line from outside stays far below it; beyond it the rest is left out and counted,
  /// so that no input can make a message fill the disk.
  static constexpr std::size_t kMostEntryBytes = 4096;

  /// Messages less urgent than `threshold` reach the console only. Falls back to the default
  /// file name, and fails if that cannot be opened either.
  DiagStream(std::string_view file_name, Level threshold, std::ostream& console);
  ~DiagStream();
  DiagStream(const DiagStream&) = delete;
  DiagStream& operator=(const DiagStream&) = delete;

  /// Reports why the run cannot go on, and ends it. Where a failure has a message of another level
  /// as well, this one comes last and names the cause, so that a diagnostics file kept at ERROR
  /// level still says why the run ended.
  [[noreturn]] void Fatal(ErrorCode code, const auto&... pieces) {
    Write(Level::kFatal, pieces...);
    throw Failure(code);
  }

  void Warning(const auto&... pieces) { Write(Level::kWarning, pieces...); }
  void Info(const auto&... pieces) { Write(Level::kInfo, pieces...); }
  void Debug(const auto&... pieces) { Write(Level::kDebug, pieces...); }
  void Write(Level level, const auto&... pieces) { WriteEntry(level, Concat(pieces...)); }

  /// Shows the beginning of a DEBUG message, which the next `Debug` call completes.
  void BeginDebug(std::string_view text);

 private:
  void WriteEntry(Level level, std::string_view text);
  void CloseBegunEntry();
  /// Ends the begun entry with `text`: the console gets what it has not been shown yet.
  void EndEntry(Level level, std::string_view text);
  void WriteToFile(Level level, std::string_view text);

  std::ostream& console_;
  std::ofstream file_;
  Level threshold_;
  std::string begun_;            // the start of a begun entry, up to one byte beyond the bound
  std::size_t begun_size_ = 0;   // bytes of the begun entry, kept or not
  std::size_t begun_shown_ = 0;  // bytes of it on the console so far
  std::mutex mutex_;
};

/// `text` as it stands in an attribute of the diagnostics file: well-formed UTF-8 XML on one line.
std::string XmlDescription(std::string_view text);

}  // namespace brumo
