/*
 * Reads an optional section into one settings object, strictly in the order of its values. Three
 * of its parts are lists, each a count followed by that many items, which ReadList reads with a
 * scan function for the kind of item. Such a function reports an incomplete item with nullopt, and
 * ReadList then stops through CouplingError.
 */
#include "setup/coupling_settings.h"

#include <utility>

namespace brumo {
namespace {

[[noreturn]] void CouplingError(const SectionReader& section, std::string_view what) {
  section.diag().Fatal(ErrorCode::kParameterBlock,
                       "-----------------error------------\nerror reading ", what,
                       section.module_name(),
                       "\npossible reason: parameter missing or a linefeed \n"
                       "before the end of the parameter block");
}

char ReadTimeUnit(SectionReader& section) {
  // The check reads from a copy of the scanner, so the character is still there for ReadValue. A
  // missing one passes the check and is left to ReadValue.
  const std::optional<char> unit = Scanner(section.scanner()).Char();
  if (unit && !Contains("IHDMY", std::string(1, *unit))) {
    CouplingError(section, "Coupling Mode (I, H, D, M or Y) for external gw table grid ");
  }
  return section.ReadValue<std::string>("Coupling mode for external grids (I, H, D, M or Y) ")[0];
}

std::optional<ExternalInput> ScanInput(Scanner& scanner) {
  const std::string file_name(scanner.Word().value_or(""));
  const std::string entity(scanner.Word().value_or(""));
  const std::optional<int> fill_code = scanner.Int();
  const std::optional<int> rename_code = scanner.Int();
  // The numbers come last, so input that ends early is noticed here even if it was a word that was
  // missing.
  if (!fill_code || !rename_code) return std::nullopt;
  return ExternalInput{file_name, entity, *fill_code, *rename_code};
}

std::optional<ExternalOutput> ScanOutput(Scanner& scanner) {
  ExternalOutput output;
  for (std::string* word : {&output.name, &output.entity, &output.write_code}) {
    *word = scanner.Word().value_or("");
    if (word->empty()) return std::nullopt;
  }
  return output;
}

/// A count, and then that many items, spread over the lines in any way.
template <typename Item>
std::vector<Item> ReadList(SectionReader& section, std::optional<Item> (*scan)(Scanner&),
                           std::string_view count_caption, std::string_view item_caption) {
  const int count = section.ReadValue<int>(count_caption);
  std::vector<Item> items;
  // std::ssize is signed, so a negative count gives an empty list, as 0 does.
  while (std::ssize(items) < count) {
    std::optional<Item> item = scan(section.scanner());
    if (!item) CouplingError(section, item_caption);
    items.push_back(*std::move(item));
  }
  // The last item leaves the scanner on its line, and the next value has to start on a new one.
  // Without items there is no such line to finish.
  if (!items.empty()) section.scanner().RestOfLine();
  return items;
}

CouplingSettings ReadCoupling(SectionReader& section, int mode) {
  // Braced initializers are evaluated from left to right, and designated ones must keep the order
  // of the members. The order of CouplingSettings is thus the order in the file, and moving a
  // member changes what is read.
  return {
      .mode = mode,
      .awaited_semaphore = section.ReadValue<std::string>("name of the semaphore file "),
      .wait_interval = section.ReadValue<int>("wait interval for scanning for external grids "),
      .time_unit = ReadTimeUnit(section),
      .external_time_step = section.ReadValue<int>("the external model's timestep in minutes "),
      .grids_to_read = ReadList(section, ScanInput, "number external grids (to read)",
                                "external (read) grid name/entity/fill code/rename code "),
      .grids_to_write = ReadList(section, ScanOutput, "number external grids (to write)",
                                 "external (write) grid name/entity/Writecode"),
      .statistics_to_write = ReadList(section, ScanOutput, "number external Stats (to write)",
                                      "external (write) Statfile name/entity/writecode"),
      .own_semaphore =
          section.ReadValue<std::string>("semaphore file name for informing the external model "),
      .own_semaphore_content =
          section.ReadValue<std::string>("semaphore Content for informing the external model ")};
}

}  // namespace

std::optional<CouplingSettings> GetCouplingParameters(const modelobject& module) {
  std::optional<SectionReader> section = module.FindOptionalSection("[ExternalCoupling]");
  if (!section) return std::nullopt;
  const int mode = section->ReadValue<int>("Coupling mode ");
  // With mode 0 the rest of the section is not read, so it may be incomplete.
  if (mode == 0) return std::nullopt;
  return ReadCoupling(*section, mode);
}

}  // namespace brumo
