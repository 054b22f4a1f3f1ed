// The compiled control file, and the reader of its sections.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "core/base/diagnostics.h"
#include "core/files/scanner.h"

namespace brumo {

/// The control file with its symbols replaced and its comments cut.
struct ControlFile {
  std::string name;  // of the compiled copy on disk
  std::string text;
};

/// Fails with the standard message for something that the control file lacks.
[[noreturn]] void ControlFileError(DiagStream& diag, std::string_view what, std::string_view where);

/// Reads a section's positional values: each stands first on its line, before a free label.
class SectionReader {
 public:
  /// Stands after the line whose first word is `header`, if there is one. The reader borrows
  /// `file`; `module_name` is the module that error messages name.
  static std::optional<SectionReader> Find(DiagStream& diag, const ControlFile& file,
                                           std::string_view header, std::string module_name);

  /// `Value` is int, double or std::string. `caption` names the value if it cannot be read.
  template <typename Value>
  Value ReadValue(std::string_view caption);

  /// A word and an integer on one line, such as a file name and its code.
  std::pair<std::string, int> ReadTwoValues(std::string_view caption);

  /// For what is not positional.
  Scanner& scanner() { return scanner_; }
  DiagStream& diag() const { return *diag_; }
  const std::string& module_name() const { return module_name_; }

  /// Fails because of what was read last, naming the section and the line before `pieces`.
  [[noreturn]] void Refuse(ErrorCode code, const auto&... pieces) const {
    diag_->Fatal(code, "error in section ", header_, " (", WhereLastRead(), "): ", pieces...);
  }

 private:
  SectionReader(DiagStream& diag, Scanner scanner, const ControlFile& file, std::string_view header,
                std::string module_name);

  template <typename Value>
  Value Accept(const std::optional<Value>& value, std::string_view caption);
  std::string WhereLastRead() const;

  DiagStream* diag_;
  Scanner scanner_;
  const ControlFile* file_;
  std::string header_;
  std::string module_name_;
};

template <>
int SectionReader::ReadValue<int>(std::string_view caption);
template <>
double SectionReader::ReadValue<double>(std::string_view caption);
template <>
std::string SectionReader::ReadValue<std::string>(std::string_view caption);

}  // namespace brumo
