/*
 * Reads the tracer count of the section, then one line per tracer, whose settings are found by key
 * word and not by position. For each line the constructor first derives the short name and
 * compares it with the tracers stored so far, and only then lets TracerLine parse the rest, so a
 * repeated name is reported ahead of other errors in that line. A setting that cannot be used ends
 * in a fatal message that names the tracer by its number, counted from 1.
 */
#include "setup/tracer_table.h"

#include <algorithm>
#include <cstdlib>

#include "core/files/key_value.h"

namespace brumo {
namespace {

// The limit itself is allowed: a count of 9 passes and 10 is refused.
constexpr int kMostTracers = 9;
constexpr std::size_t kNameLength = 3;

/// As in C, a leading 0 makes the count octal and 0x hexadecimal.
long ReadTracerCount(SectionReader& section) {
  // The word is taken from a copy of the scanner, so the section's own scanner still stands before
  // it when ReadValue reads and checks the same word.
  const std::string word(Scanner(section.scanner()).Word().value_or(""));
  section.ReadValue<int>(" number of tracers in ");
  // Base 0 lets the prefix decide: "010" gives 8 and "0x9" gives 9.
  return std::strtol(word.c_str(), nullptr, 0);
}

std::string TracerName(std::string_view line) {
  std::string name(Scanner(line).Word().value_or(""));
  // Cuts long names and pads short ones: "Tritium" ends as "tri", "Cl" as "cl_" and an empty line
  // as "___". Names that differ only after the third character therefore count as equal.
  name.resize(kNameLength, '_');
  for (char& c : name) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return name;
}

/// Takes the line of tracer `number` of `count` apart.
class TracerLine {
 public:
  TracerLine(DiagStream& diag, std::string_view line, long number, long count)
      : diag_(diag), keys_(line), number_(number), count_(count) {}

  TracerEntry Read() const {
    TracerEntry tracer = {.name = TracerName(keys_.text())};
    tracer.radioactive = Property("radioactive", "\n");
    // Only a radioactive tracer needs a half-time; for the others the field keeps kMissingValue.
    if (tracer.radioactive) tracer.half_time = HalfTime();
    tracer.evaporating = Property("evaporating", "");
    tracer.min_concentration = Concentration("min_conc", "");
    tracer.max_concentration = MaxConcentration();
    tracer.soil_concentration = Concentration("soilini", "!");
    tracer.groundwater_concentration = Concentration("gwini", "!");
    tracer.statistics_code = OutputSetting("statcode", &Scanner::Int);
    tracer.grid_code = OutputSetting("gridcode", &Scanner::Int);
    tracer.path = OutputSetting("path", &Scanner::Word);
    tracer.statistics_extension = OutputSetting("statext", &Scanner::Word);
    tracer.grid_extension = OutputSetting("gridext", &Scanner::Word);
    return tracer;
  }

 private:
  // Because this does not return, callers may dereference their optional right after the check.
  [[noreturn]] void Unreadable(std::string_view what, const auto&... pieces) const {
    diag_.Fatal(ErrorCode::kTracerLine, "error reading ", what, " for tracer ", number_, pieces...);
  }

  // "non_radioactive" contains "radioactive", so the first test accepts both forms and fails only
  // if neither is there. The second test then tells them apart.
  bool Property(std::string_view word, std::string_view message_end) const {
    if (!keys_.Has(word)) {
      Unreadable("parameters", ":\n need a key word \"", word, "\" or \"non_", word,
                 "\"\n(may be, the number of tracers (", count_, ") is wrong?", message_end);
    }
    return !keys_.Has(Concat("non_", word));
  }

  /// What follows the first "=" after `key`.
  Scanner Value(std::string_view key) const {
    // The "=" is searched from behind the key, so the number of blanks between them does not
    // matter here, in contrast to OutputSetting.
    const std::optional<KeyValueReader> after_key = keys_.After(key);
    if (!after_key) Unreadable("parameters", ":\nneed a key word \"", key, " = xxxx\"");
    const std::optional<KeyValueReader> value = after_key->After("=");
    if (!value) Unreadable(key, ": no \"", key, " =\" found!");
    return Scanner(value->text());
  }

  double HalfTime() const {
    if (!keys_.Has("half_time")) {
      diag_.Fatal(ErrorCode::kTracerLine, "error in tracer_info_table tracer ", number_,
                  ": need a \"half_time = xxxx d\" sequence!");
    }
    // Number and unit come from one scanner in this order: "half_time = 12.3 d" gives 12.3 and
    // then "d".
    Scanner value = Value("half_time");
    const std::optional<double> days = value.Double();
    const std::optional<std::string_view> unit = value.Word();
    if (!days || !unit) Unreadable("half_time");
    if (*unit != "d") Unreadable("half_time", ": no \"d\" for measure found!");
    if (*days <= 0) {
      diag_.Fatal(ErrorCode::kTracerLine, "error in half_time for tracer ", number_,
                  ": must be greater than 0!");
    }
    return *days;
  }

  // A missing key or "=" is already reported by Value; `message_end` serves only the case of an
  // unreadable number.
  double Concentration(std::string_view key, std::string_view message_end) const {
    const std::optional<double> concentration = Value(key).Double();
    if (!concentration) Unreadable(key, message_end);
    return *concentration;
  }

  double MaxConcentration() const {
    Scanner value = Value("max_conc");
    const std::optional<double> concentration = value.Double();
    // Unlike the other concentrations, this one may lack a number and then counts as 0.
    if (!concentration) return 0;
    // Whatever word follows the number is taken as the unit. Only a number at the end of the line
    // may go without one; in "max_conc = 5 soilini = 0" the word "soilini" would be refused as a
    // unit.
    const std::string_view unit = value.Word().value_or("kg/kg");
    if (unit != "mg/l" && unit != "g/l" && unit != "kg/kg" && unit != "Kg/Kg") {
      Unreadable("max_conc",
                 ":\nwrong measure (only mg/l, g/l or kg/kg resp. no measure are allowed!)"
                 "\nread here: ",
                 unit);
    }
    return *concentration;
  }

  /// These keys need exactly one blank before their "=".
  template <typename Item>
  Item OutputSetting(std::string_view key, std::optional<Item> (Scanner::*scan)()) const {
    const std::optional<KeyValueReader> value = keys_.After(Concat(key, " ="));
    if (!value) Unreadable(key, ":\nneed a key word \"", key, " = xxxx\"");
    // `scan` selects how the value is read, as a whole number or as a word. A word is copied when
    // Read assigns it to its string field.
    const std::optional<Item> item = (Scanner(value->text()).*scan)();
    if (!item) Unreadable(key, "!");
    return *item;
  }

  DiagStream& diag_;
  KeyValueReader keys_;
  long number_;
  long count_;
};

}  // namespace

tracer_ini_class::tracer_ini_class(RunContext& context) : modelobject(context, "tracer_ini") {
  SectionReader section = FindSection("[substance_transport]");
  const long count = ReadTracerCount(section);
  if (count > kMostTracers) {
    diag().Fatal(ErrorCode::kTooManyTracers, "not more than ", kMostTracers,
                 " tracer species are allowed at one time (they need a very lot of memory!)");
  }
  // A count of zero or less skips the loop and leaves the table empty.
  for (long number = 1; number <= count; ++number) {
    diag().Debug("reading parameters for tracer ", number, " ...");
    const std::string_view line = section.scanner().RestOfLine();
    RefuseKnownName(TracerName(line));
    tracers_.push_back(TracerLine(diag(), line, number, count).Read());
    diag().Debug("done.");
  }
}

void tracer_ini_class::RefuseKnownName(const std::string& name) const {
  const auto earlier = std::ranges::find(tracers_, name, &TracerEntry::name);
  if (earlier == tracers_.end()) return;
  // The current tracer is not stored yet, hence size + 1. If "Tritium" is the first line and
  // "TRI2" the third, the message names #3 and #1, both with "tri".
  diag().Fatal(ErrorCode::kTracerName,
               "\n----------- ERROR in substance_transport ---------\n\nsubstance #",
               tracers_.size() + 1, " and substance #", earlier - tracers_.begin() + 1,
               " have the same\nfirst 3 chars (lowercase) in its name (", name, " <-> ", name,
               ")\n\n--------------------------------------------------\n");
}

}  // namespace brumo
