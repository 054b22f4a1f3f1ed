/*
 * Writes the glacier runoff storages of all subbasins as text, and reads them back at a cold or
 * warm start. Both directions walk the same table of fields, three lines for each subbasin, so a
 * section for two subbasins has six lines after its count.
 */
#include "vertical/snow/snow_state_section.h"

#include <array>

#include "core/files/input_file.h"
#include "core/files/storage_content_file.h"

namespace brumo {
namespace {

struct StorageLine {
  double GlacierFlows::*field;
  const char* label;
};

// The order here is the order of a subbasin's lines in the file, for the writer and the reader
// alike.
constexpr std::array<StorageLine, 3> kStorageLines = {{{&GlacierFlows::ice, "Qice_slr"},
                                                       {&GlacierFlows::firn, "Qfirn_slr"},
                                                       {&GlacierFlows::snow, "Qsnow_slr"}}};

void WarnOfColdStart(DiagStream& diag, std::string_view reason, const std::string& path) {
  diag.Warning("in snow/glacier model: ", reason, " storage content file ", path);
  diag.Warning("glacier model will be run with cold start initialization values");
}

}  // namespace

std::string SnowSectionText(std::span<const GlacierFlows> storages) {
  // Element 0 belongs to no subbasin, so the count is one less than the size.
  const int count = static_cast<int>(storages.size()) - 1;
  std::string text = Concat("[snow_model]\n", count, " (number of subasins)\n");
  for (int zone = 1; zone <= count; ++zone) {
    for (const StorageLine& line : kStorageLines) {
      // `%f` keeps six decimals, so a restart continues with rounded storages: 0.1234567 comes
      // back as 0.123457.
      text +=
          Printf("%d\t%f(TG code and %s value)\n", zone, storages[zone].*line.field, line.label);
    }
  }
  return text + "\n";
}

void ReadSnowSection(DiagStream& diag, const std::string& path, std::span<GlacierFlows> storages) {
  const std::optional<std::string> text = ReadTextFile(path);
  if (!text) {
    WarnOfColdStart(diag, "error opening", path);
    return;
  }
  std::optional<StorageSection> section =
      StorageSection::Find(diag, *text, path, "snow_model", "(snow model) ");
  if (!section) {
    WarnOfColdStart(diag, "[snow_model] not found in", path);
    return;
  }
  const int count = static_cast<int>(storages.size()) - 1;
  section->CheckStorageCount(count, "number of subbasins");
  section->EndLine();
  for (int zone = 1; zone <= count; ++zone) {
    for (const StorageLine& line : kStorageLines) {
      // Each line repeats its subbasin's index, which must match the loop before the value is
      // stored.
      section->CheckStorageCount(zone, "subbasin code");
      storages[zone].*line.field = section->ReadDouble(line.label);
      section->EndLine();
    }
  }
}

}  // namespace brumo
