/*
 * Finds a named section in the text of a control file and reads its values in order, one line at a
 * time. Find hands out a reader whose scanner stands just past the header line, and each read
 * moves that scanner on, so calls must follow the order of the lines. A value that cannot be read
 * ends in a fatal error, so callers get no failure to check.
 */
#include "core/files/control_file.h"

namespace brumo {

void ControlFileError(DiagStream& diag, std::string_view what, std::string_view where) {
  diag.Fatal(ErrorCode::kControlFile, "error in control file, ", what, "; ", where, "not found!");
}

SectionReader::SectionReader(DiagStream& diag, Scanner scanner, const ControlFile& file,
                             std::string_view header, std::string module_name)
    : diag_(&diag),
      scanner_(scanner),
      file_(&file),
      header_(header),
      module_name_(std::move(module_name)) {}

std::optional<SectionReader> SectionReader::Find(DiagStream& diag, const ControlFile& file,
                                                 std::string_view header, std::string module_name) {
  Scanner scanner(file.text, file.name);
  while (const std::optional<std::string_view> word = scanner.Word()) {
    scanner.RestOfLine();
    if (*word == header && scanner.AtLineStart()) {
      return SectionReader(diag, scanner, file, header, std::move(module_name));
    }
  }
  return std::nullopt;
}

template <typename Value>
Value SectionReader::Accept(const std::optional<Value>& value, std::string_view caption) {
  if (!value) {
    diag_->Debug("--> In .\n  Next line in Brumo control file: ");
    // The word comes from where the failed read left the scanner; if none is left, an empty one is
    // shown.
    diag_->Debug(Quoted(scanner_.Word().value_or("")));
    ControlFileError(*diag_, caption, module_name_);
  }
  scanner_.RestOfLine();
  return *value;
}

template <>
int SectionReader::ReadValue<int>(std::string_view caption) {
  return Accept(scanner_.Int(), caption);
}

template <>
double SectionReader::ReadValue<double>(std::string_view caption) {
  return Accept(scanner_.Double(), caption);
}

template <>
std::string SectionReader::ReadValue<std::string>(std::string_view caption) {
  return std::string(Accept(scanner_.Word(), caption));
}

std::pair<std::string, int> SectionReader::ReadTwoValues(std::string_view caption) {
  const std::optional<std::string_view> word = scanner_.Word();
  const std::optional<int> number = scanner_.Int();
  if (!word || !number) ControlFileError(*diag_, caption, module_name_);
  scanner_.RestOfLine();
  return {std::string(*word), *number};
}

std::string SectionReader::WhereLastRead() const {
  return Concat(file_->name, ", line ", scanner_.line() - (scanner_.AtLineStart() ? 1 : 0));
}

}  // namespace brumo
