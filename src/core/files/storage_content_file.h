// The file that carries the state of the routing, the soil and the glaciers to the next run.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/base/diagnostics.h"
#include "core/base/run_settings.h"
#include "core/files/scanner.h"
#include "core/files/warm_state.h"

namespace brumo {

/// What a warm start reads, as the soil model's read mode gives it.
enum class StorageReadMode {
  kNothing,           // 0
  kGridsAndSections,  // 1: the soil's storage grids, and every section of the file
  kSoilSectionOnly,   // 2 or 4: the snow's section is not written either
  kSections,          // 3, or any other number
};

inline StorageReadMode StorageReadModeOf(int number) {
  if (number == 0) return StorageReadMode::kNothing;
  if (number == 1) return StorageReadMode::kGridsAndSections;
  if (number == 2 || number == 4) return StorageReadMode::kSoilSectionOnly;
  return StorageReadMode::kSections;
}

/// What the soil model's section says about the file; it holds for the other modules too.
struct StorageSettings {
  std::optional<std::string> file_name;  // none while the soil model is off
  StorageReadMode read_mode = StorageReadMode::kNothing;

  /// Those of the routing and of the glaciers, which the snow model keeps.
  bool ReadsOtherSections() const {
    return read_mode != StorageReadMode::kNothing && read_mode != StorageReadMode::kSoilSectionOnly;
  }
};

/// Collects the sections while the modules are released, and then adds the file to the state.
class StorageContentFile {
 public:
  /// `text` is a section with its header line and its closing empty line. Without a `file_name`
  /// it goes to "storage.ftz".
  void AddSection(const std::optional<std::string>& file_name, std::string_view text);

  /// Returns false if the file cannot be written. That is reported as a warning and as an error;
  /// the caller then leaves the old state as it was and ends the run with a code that is not 0,
  /// so that a chain of runs does not go on from an old state without a word.
  [[nodiscard]] bool Write(DiagStream& diag, const RunSettings& settings, WarmState& state) const;

 private:
  std::optional<std::string> file_name_;
  std::string text_;
};

/// The message for a stored value that is not that of the current model.
std::string StorageMismatchText(std::string_view label, double current, double stored);

/// Reads one section. What is cut short, garbled or not of this model ends the run.
class StorageSection {
 public:
  /// Stands after the first line of `text` that contains `word`, if there is one. Borrows `text`
  /// and `path`. `prefix` starts the message of a mismatch.
  static std::optional<StorageSection> Find(DiagStream& diag, std::string_view text,
                                            std::string_view path, std::string_view word,
                                            std::string_view prefix = "");

  /// `label` names the value if it cannot be read.
  int ReadInt(std::string_view label);
  double ReadDouble(std::string_view label);
  /// Skips the label at the end of a line, which must be complete.
  void EndLine();

  /// Read a value, which must equal `current`: exactly, or to the digits that the file keeps.
  void CheckStorageCount(int current, std::string_view label);
  void CheckStorageValue(double current, std::string_view label);
  [[noreturn]] void StorageMismatch(std::string_view label, double current, double stored) const;
  [[noreturn]] void Damaged(std::string_view expected) const;

  Scanner& scanner() { return scanner_; }

 private:
  StorageSection(DiagStream& diag, Scanner scanner, std::string_view prefix)
      : diag_(&diag), scanner_(scanner), prefix_(prefix) {}

  DiagStream* diag_;
  Scanner scanner_;
  std::string prefix_;
};

}  // namespace brumo
