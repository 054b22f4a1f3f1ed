/*
 * Turns the grid sections of the control file into settings, and later each setting into a
 * registered grid. A line of the standard grids starts with a file name and an identifier, perhaps
 * followed by a bare fill code, and ends in "key = value" options that GridOptions reads. An
 * absent option yields its default, whereas one that is present but malformed is refused.
 * LoadStandardGrid then works from the finished settings alone.
 */
#include "setup/standard_grids.h"

#include "core/files/key_value.h"

namespace brumo {
namespace {

/// The "key = value" options at the end of a standard grid's line.
class GridOptions {
 public:
  /// Takes the rest of the line in which `section` stands.
  explicit GridOptions(SectionReader& section)
      : section_(section), keys_(section.scanner().RestOfLine(), {.semicolon_ends_value = false}) {}

  bool Has(std::string_view key) const { return keys_.Has(key); }

  // The default applies only if the key is absent; a key with an unreadable value ends in Expect.
  int Int(std::string_view key, int absent) const {
    return Has(key) ? Expect(keys_.Int(key), key, "a whole number") : absent;
  }
  double Double(std::string_view key, double absent) const {
    return Has(key) ? Expect(keys_.Double(key), key, "a number") : absent;
  }
  std::string Word(std::string_view key, std::string_view absent = {}) const {
    return std::string(Has(key) ? Expect(keys_.Word(key), key, "a name") : absent);
  }

  /// Nothing for a grid that is never due.
  std::optional<Periodicity> ReadPeriodicity() const {
    constexpr std::string_view kKey = "periodicity";
    constexpr std::string_view kForm = "a number, a unit and a number";
    if (!Has(kKey)) return std::nullopt;
    Scanner value = keys_.Scan(kKey);
    const int period = Expect(value.Int(), kKey, kForm);
    const std::optional<Periodicity::Unit> unit = UnitOf(Expect(value.Word(), kKey, kForm));
    const int part = Expect(value.Int(), kKey, kForm);
    // Tested only after all three values have been read, so a malformed option is refused even if
    // its period is 0. A period of 0 or less, or an unknown unit, means that the grid is never
    // due.
    if (period <= 0 || !unit) return std::nullopt;
    return Periodicity{*unit, period, part, ReadTemporarySteps()};
  }

 private:
  static std::optional<Periodicity::Unit> UnitOf(std::string_view word) {
    // The letter may stand anywhere in the word and must be a capital. H and D are tried first, so
    // a word with both D and M counts as hours of days.
    if (Contains(word, "H") || Contains(word, "D")) return Periodicity::Unit::kHoursOfDays;
    if (Contains(word, "M")) return Periodicity::Unit::kDaysOfMonths;
    if (Contains(word, "Y")) return Periodicity::Unit::kMonthsOfYears;
    return std::nullopt;
  }

  std::optional<int> ReadTemporarySteps() const {
    constexpr std::string_view kKey = "persistent";
    constexpr std::string_view kForm = "1, or 0 and a number of steps";
    if (!Has(kKey)) return std::nullopt;
    Scanner value = keys_.Scan(kKey);
    // Any first number but 0 gives no step count, and the second number is then not read.
    // "persistent = 0 5" gives 5.
    if (Expect(value.Int(), kKey, kForm) != 0) return std::nullopt;
    return Expect(value.Int(), kKey, kForm);
  }

  template <typename Value>
  Value Expect(std::optional<Value> value, std::string_view key, std::string_view form) const {
    // The key must be present, as value() would throw otherwise; the callers test Has first. The
    // dereference below relies on Refuse not returning.
    if (!value || !Contains(keys_.After(key).value().text(), "=")) {
      section_.Refuse(ErrorCode::kControlFile, "expected \"=\" and ", form, " after ", key);
    }
    return *value;
  }

  const SectionReader& section_;
  KeyValueReader keys_;
};

StandardGridSettings ReadStandardGridLine(SectionReader& section, int number) {
  const auto fail = [&](std::string_view what, std::string_view remark) {
    ControlFileError(section.diag(), Concat("\nerror reading ", what, " ", number, remark, " in\n"),
                     section.module_name());
  };
  Scanner& scanner = section.scanner();
  StandardGridSettings grid;
  grid.file_name = scanner.Word().value_or("");
  grid.identifier = scanner.Word().value_or("");
  // A missing word has become an empty string, so this one test also catches a line that ends
  // after the file name.
  if (grid.identifier.empty()) fail("a grid name or identifier", "");

  // In the old style the fill code is the third word.
  Scanner ahead = scanner;
  // Tried on a copy, so that a third word that is no whole number stays in the scanner and is read
  // as the first option.
  const std::optional<int> third_word = ahead.Int();
  if (third_word) scanner = ahead;
  // Takes the rest of the line, so it must come after the scanner has passed an old-style fill
  // code.
  const GridOptions options(section);
  if (!third_word && !options.Has("fillcode")) {
    fail("the fillcode for standard grid",
         " (found neither in old nor in new style standard grid definition)");
  }

  // The option wins if a line has both: a third word of 1 with "fillcode = 2" gives 2.
  grid.fill = FillModeOf(options.Int("fillcode", third_word.value_or(0)));
  grid.read = options.Int("readcode", 1) >= 1;
  grid.default_value = options.Double("defaultValue", 0);
  grid.write_code = options.Int("writecode", 0);
  grid.output_name = options.Word("outname", grid.file_name);
  // A statcode without a statfile has no effect.
  if (options.Has("statfile")) {
    grid.statistics = {options.Word("statfile"), options.Int("statcode", 0)};
  }
  grid.periodicity = options.ReadPeriodicity();
  return grid;
}

}  // namespace

InputGridSettings ReadStandardGrids(const modelobject& module) {
  const auto name_in = [&](std::string_view header) {
    return module.FindSection(header).ReadValue<std::string>(" Name for ");
  };
  InputGridSettings settings = {.zone_grid_name = name_in(kZoneGrid)};
  // The elevation model has no option line, so it keeps the defaults of the struct: it is read,
  // not filled, and has no periodicity or statistics.
  settings.grids.push_back(
      {.file_name = name_in(kElevationModel), .identifier = std::string(kElevationModel)});

  SectionReader section = module.FindSection("[standard_grids]");
  const int count = section.ReadValue<int>("couner/number of grids ");
  // The lines are numbered from 1 in error messages. With a count of 0 only the elevation model is
  // left.
  for (int i = 0; i < count; ++i) settings.grids.push_back(ReadStandardGridLine(section, i + 1));
  return settings;
}

GridTableEntry& LoadStandardGrid(modelobject& module, const StandardGridSettings& settings) {
  const ReadOptions options = {.fill = settings.fill, .fill_value = settings.default_value};
  // With "readcode = 0" and "defaultValue = 5" no file is read, and the grid starts with 5
  // throughout.
  return module.RegisterGrid({.identifier = settings.identifier,
                              .file_name = settings.identifier,
                              .write_code = settings.write_code,
                              .output_name = settings.output_name,
                              .source_file = settings.file_name},
                             settings.read ? module.ReadGrid(settings.file_name, options)
                                           : Grid(module.domain(), settings.default_value));
}

}  // namespace brumo
