// Writing files so that no failure goes unnoticed.
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "core/base/ctrl_c.h"
#include "core/base/diagnostics.h"

namespace brumo {

[[noreturn]] void WriteError(DiagStream& diag, std::string_view path, int detail = 18);
[[noreturn]] void ReadError(DiagStream& diag, std::string_view path, int detail = 19);
/// No result may hold "nan" or "inf". `what` says which value of the file this is.
[[noreturn]] void NotFiniteError(DiagStream& diag, std::string_view path, std::string_view what);

struct FileFailure {
  ErrorCode code = ErrorCode::kWrite;
  std::string message;  // empty: that of `WriteError`
};

/// A file to write, with its own wording for what can go wrong.
struct OutputTarget {
  std::string path;
  FileFailure on_open;
  FileFailure on_close;
  FileFailure on_write;
};

/// Checks the opening, every write and the close, and ends the run if one fails.
class OutputFile {
 public:
  enum class Mode { kCreate, kAppend };

  OutputFile(DiagStream& diag, OutputTarget target, Mode mode);

  void Write(std::string_view bytes);
  /// Must be called: the destructor closes too, but cannot report.
  void Close();

 private:
  struct Closer {
    void operator()(std::FILE* file) const { std::fclose(file); }
  };

  [[noreturn]] void Fail(const FileFailure& failure) const;

  DiagStream& diag_;
  OutputTarget target_;
  std::unique_ptr<std::FILE, Closer> file_;
};

/// Opens, writes and closes.
void WriteFile(DiagStream& diag, const OutputTarget& target, OutputFile::Mode mode,
               std::string_view bytes);

/// For files whose loss does not end the run. The new content takes the place of the old only
/// once it is complete; on false the old file is untouched.
[[nodiscard]] bool TryReplaceFile(const std::string& path, std::string_view bytes);

/// A table that gains a row per step. Rows collect in memory, and the file is open only while
/// they are appended. The owner decides when; rows that are never flushed are lost.
class RowWriter {
 public:
  /// The size at which owners flush.
  static constexpr std::size_t kBufferBytes = 2097152;

  RowWriter(DiagStream& diag, OutputTarget target);

  /// Creates or empties the file.
  void WriteHeader(std::string_view header, IgnoreCtrlC::Afterwards afterwards);

  /// The buffer, to which the owner appends a row's text (see `AppendFixed`) before `EndRow`.
  std::string& row() { return buffer_; }
  /// Ends the run if the row has a number that is not finite.
  void EndRow();

  void Flush();

  const std::string& path() const { return target_.path; }
  std::size_t pending_rows() const { return pending_rows_; }
  std::size_t pending_bytes() const { return buffer_.size(); }

 private:
  DiagStream* diag_;
  OutputTarget target_;
  std::string buffer_;
  std::size_t row_start_ = 0;  // in the buffer
  std::size_t pending_rows_ = 0;
};

}  // namespace brumo
