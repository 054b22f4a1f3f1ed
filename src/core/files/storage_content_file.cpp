/*
 * Gathers the text of the sections in memory, hands it to the warm state as one file, and reads
 * such sections back. A reading section owns a scanner placed behind its header line, and its
 * reads and checks move that scanner on, so they must follow the order in which the values were
 * written. Failed reads and mismatches both end in a fatal message, so callers get plain values.
 */
#include "core/files/storage_content_file.h"

#include <cmath>

#include "core/base/ctrl_c.h"

namespace brumo {

void StorageContentFile::AddSection(const std::optional<std::string>& file_name,
                                    std::string_view text) {
  // The last name given wins; a section without a name keeps the earlier one.
  if (file_name) file_name_ = file_name;
  text_ += text;
}

bool StorageContentFile::Write(DiagStream& diag, const RunSettings& settings,
                               WarmState& state) const {
  // Without sections no file is written, and that counts as success.
  if (text_.empty()) return true;
  const IgnoreCtrlC ignore(IgnoreCtrlC::Afterwards::kHandler);
  const std::string path = settings.OutputPath(file_name_.value_or("storage.ftz"));
  if (HasNonFiniteNumber(text_)) NotFiniteError(diag, path, "a value of the state");
  // For a regular file this writes a draft only. The target gets the new contents when the state
  // is committed, so the old file is still there on failure.
  const std::optional<std::string> reason = state.TryWrite(path, text_);
  if (!reason) return true;
  if (file_name_) {
    diag.Warning("couldn´t open file \"", path,
                 "\" \n(model version doesn´t support this feature or write access error)");
  } else {
    diag.Warning("couldn´t open file ", path,
                 " \n(no filename was given or model version \ndoesn´t support this feature or the "
                 "current user has no write access)");
  }
  diag.Write(Level::kError, "the state of this run is not kept, since ", path,
             " cannot be written: ", *reason, ". The state that the run before left stays whole");
  return false;
}

std::string StorageMismatchText(std::string_view label, double current, double stored) {
  return Concat("error in storage file content reading ", label,
                ":\nvalue in actual control is:   ", current,
                "\nbut value in storage file is: ", stored, "\nBrumo throws...");
}

std::optional<StorageSection> StorageSection::Find(DiagStream& diag, std::string_view text,
                                                   std::string_view path, std::string_view word,
                                                   std::string_view prefix) {
  Scanner scanner(text, path);
  while (const std::optional<std::string_view> line = scanner.Line()) {
    // The word may stand anywhere in the line. The scanner is copied after `Line` has passed that
    // line, so the first read takes what follows the header.
    if (Contains(*line, word)) return StorageSection(diag, scanner, prefix);
  }
  return std::nullopt;
}

int StorageSection::ReadInt(std::string_view label) {
  const std::optional<int> value = scanner_.Int();
  // `Damaged` does not return, so the value exists below. The failed read has skipped the white
  // space before the item, so the message names the line of the item itself.
  if (!value) Damaged(Concat("a whole number for ", label));
  return *value;
}

double StorageSection::ReadDouble(std::string_view label) {
  const std::optional<double> value = scanner_.Double();
  if (!value) Damaged(Concat("a number for ", label));
  return *value;
}

void StorageSection::EndLine() {
  scanner_.RestOfLine();
  // `RestOfLine` also stops at the end of the text. Only a line break just before the new position
  // shows that the line was not cut short.
  if (!scanner_.AtLineStart()) Damaged("the rest of the line");
}

void StorageSection::CheckStorageCount(int current, std::string_view label) {
  const int stored = ReadInt(label);
  if (stored != current) StorageMismatch(label, current, stored);
}

void StorageSection::CheckStorageValue(double current, std::string_view label) {
  constexpr double kRelativeTolerance = 1e-5;
  const double stored = ReadDouble(label);
  // The tolerance scales with the stored value: for 250 it is 0.0025, so 250.002 passes and
  // 250.003 does not. A stored 0 leaves no tolerance, so the current value must be 0 too.
  if (std::abs(stored - current) > kRelativeTolerance * std::abs(stored)) {
    StorageMismatch(label, current, stored);
  }
}

void StorageSection::StorageMismatch(std::string_view label, double current, double stored) const {
  diag_->Fatal(ErrorCode::kStorageContent, prefix_, StorageMismatchText(label, current, stored));
}

void StorageSection::Damaged(std::string_view expected) const {
  diag_->Fatal(ErrorCode::kStorageContent, prefix_, "error in storage content file ",
               scanner_.Where(), ": expected ", expected);
}

}  // namespace brumo
