/*
 * Reads the number of variable grids, then the settings of each, and registers the grids one after
 * the other in the order of the section. A grid comes either from its file or is made with one
 * default value in every cell. The returned range is fixed before the first registration and holds
 * because each pass of the loop registers one grid.
 */
#include "setup/variable_grids.h"

namespace brumo {
namespace {

struct VariableGridSettings {
  GridRegistration registration;
  // Used only for a grid that is read from its file.
  FillMode fill = FillMode::kNone;
  double default_value = 0;  // of a grid that is not read
  bool read = false;
};

VariableGridSettings ReadVariableGridLines(SectionReader& section, int number) {
  Scanner& scanner = section.scanner();
  const std::string file_name(scanner.Word().value_or(""));
  const std::string identifier(scanner.Word().value_or(""));
  const std::optional<int> fill_code = scanner.Int();
  const std::optional<double> default_value = scanner.Double();
  // Only the two numbers are tested, so one message covers all four values of the line.
  if (!fill_code || !default_value) {
    ControlFileError(section.diag(),
                     Concat("\nfile for vargrid ", number,
                            " or the identifier or the fillcode or the defaultvalue (which is new "
                            "in version 7.7) in "),
                     section.module_name());
  }
  // Drops what is left of the line, such as a remark, before the next values are read.
  scanner.RestOfLine();
  const int write_code = section.ReadValue<int>("Writegrid for a variable grid ");
  // Read beforehand: GCC 12 frees a nested aggregate twice if a later initialiser throws.
  const bool read = section.ReadValue<int>("Readgrid for a variable grid ") == 1;
  return {.registration = {.identifier = identifier,
                           .file_name = file_name,
                           .write_code = write_code,
                           .output_at_start = false},
          .fill = FillModeOf(*fill_code),
          .default_value = *default_value,
          .read = read};
}

}  // namespace

VariableGrids ReadVariableGrids(modelobject& module) {
  SectionReader section = module.FindSection("[variable_grids]");
  const int count = section.ReadValue<int>(" number of variable grids ");
  // The empty result has a count of 0, so its Contains is false for every index.
  if (count <= 0) return {};
  module.RequireFreeGridEntry("no free grid found in memory (an Position ", GridTable::kIndexLimit,
                              ")\n");

  // Must be taken before the loop, since registering makes the table grow. With 12 grids in the
  // table and a count of 3, the range is 13 to 15.
  const VariableGrids grids = {.first_index = module.grids().size() + 1, .count = count};
  for (int number = 1; number <= count; ++number) {
    const VariableGridSettings settings = ReadVariableGridLines(section, number);
    module.RegisterGrid(
        settings.registration,
        settings.read ? module.ReadGrid(settings.registration.file_name, {.fill = settings.fill})
                      : Grid(module.domain(), settings.default_value));
  }
  return grids;
}

}  // namespace brumo
