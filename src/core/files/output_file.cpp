/*
 * Offers three ways to write: `OutputFile` checks each step and ends the run on failure,
 * `TryReplaceFile` reports failure to its caller instead, and `RowWriter` gathers rows in memory
 * and appends them in batches through `WriteFile`.
 */
#include "core/files/output_file.h"

#include <filesystem>
#include <utility>

#include "core/files/durable_file.h"

namespace brumo {

void WriteError(DiagStream& diag, std::string_view path, int detail) {
  diag.Fatal(ErrorCode::kWrite, "write error ", path, " ! (", detail, ")");
}

void ReadError(DiagStream& diag, std::string_view path, int detail) {
  diag.Fatal(ErrorCode::kRead, "read error ", path, " ! (", detail, ")");
}

void NotFiniteError(DiagStream& diag, std::string_view path, std::string_view what) {
  diag.Fatal(ErrorCode::kNotFinite, "cannot write ", path, ": ", what,
             " is not finite; check the inputs and parameters behind it for absurd values");
}

// `target_` is declared before `file_` and so is set first, which is why the path is read from the
// member and not from the moved-from parameter.
OutputFile::OutputFile(DiagStream& diag, OutputTarget target, Mode mode)
    : diag_(diag),
      target_(std::move(target)),
      file_(std::fopen(target_.path.c_str(), mode == Mode::kCreate ? "wb" : "ab")) {
  if (!file_) Fail(target_.on_open);
}

void OutputFile::Write(std::string_view bytes) {
  if (bytes.empty()) return;
  if (std::fwrite(bytes.data(), 1, bytes.size(), file_.get()) != bytes.size()) {
    Fail(target_.on_write);
  }
}

void OutputFile::Close() {
  // Ownership is released first, as the destructor would otherwise close the file a second time.
  // Buffered bytes may fail to reach the disk only now, hence the check. No `Write` may follow.
  if (std::fclose(file_.release()) != 0) Fail(target_.on_close);
}

void OutputFile::Fail(const FileFailure& failure) const {
  if (failure.message.empty()) WriteError(diag_, target_.path);
  diag_.Fatal(failure.code, failure.message);
}

void WriteFile(DiagStream& diag, const OutputTarget& target, OutputFile::Mode mode,
               std::string_view bytes) {
  OutputFile file(diag, target, mode);
  file.Write(bytes);
  file.Close();
}

bool TryReplaceFile(const std::string& path, std::string_view bytes) {
  namespace fs = std::filesystem;
  std::error_code error;
  const fs::path target = WrittenPath(path, error);
  if (error) return false;
  const std::string_view pieces[] = {bytes};
  // A rename would put a regular file in the place of a special one, so that is written directly.
  if (IsSpecialFile(target)) return !WriteWhole(target, pieces, /*sync=*/false).error;

  // The state's drafts count from 1, and this one is gone before the function returns.
  const fs::path draft = DraftPath(target.parent_path(), 0);
  if (!WriteWhole(draft, pieces, /*sync=*/true).error) {
    fs::rename(draft, target, error);
    if (!error) return true;
  }
  // Reached when the write or the rename failed. An error of the removal itself changes nothing,
  // as the result is false anyway.
  fs::remove(draft, error);
  return false;
}

RowWriter::RowWriter(DiagStream& diag, OutputTarget target)
    : diag_(&diag), target_(std::move(target)) {}

// Call this before the first `Flush`, since it drops all rows already in the file.
void RowWriter::WriteHeader(std::string_view header, IgnoreCtrlC::Afterwards afterwards) {
  const IgnoreCtrlC ignore(afterwards);
  WriteFile(*diag_, target_, OutputFile::Mode::kCreate, header);
}

void RowWriter::EndRow() {
  // Only the text since the last `EndRow` is checked. The view is invalid once the buffer grows
  // below.
  const std::string_view row = std::string_view(buffer_).substr(row_start_);
  if (HasNonFiniteNumber(row)) NotFiniteError(*diag_, path(), Concat("a value of \"", row, "\""));
  buffer_ += '\n';
  row_start_ = buffer_.size();
  ++pending_rows_;
}

// Call it between rows: text not yet closed by `EndRow` would be written unchecked and without its
// line break.
void RowWriter::Flush() {
  if (buffer_.empty()) return;
  const IgnoreCtrlC ignore(IgnoreCtrlC::Afterwards::kHandler);
  WriteFile(*diag_, target_, OutputFile::Mode::kAppend, buffer_);
  buffer_.clear();
  row_start_ = 0;
  pending_rows_ = 0;
}

}  // namespace brumo
