/*
 * Ties one output grid of a module to its statistics file, from reading their names and codes in
 * the control file to recording each step. A Result registers its grid with the owner on
 * construction and keeps only pointers, as the table owns the grid and the module owns the
 * statistics. Statistics are optional: until CreateStatistics is called, Record and Flush do
 * nothing.
 */
#include "core/frame/result.h"

#include <utility>

namespace brumo {

ResultSettings ResultSettings::ForLayer(int layer) const {
  // Layer 0 stands for a result without layers and keeps its names. Other layers change the names
  // only, not the codes.
  if (layer == 0) return *this;
  return {{LayerFileName(grid.file_name, layer), grid.write_code},
          {LayerFileName(statistics.file_name, layer), statistics.code}};
}

std::string LayerFileName(std::string_view name, int layer) {
  std::size_t cut = name.find_last_of("./");
  // A dot counts as the start of an extension only after the last slash. For layer 2, "a.b/snow"
  // becomes "a.b/snow_Layer_2" and "snow.grd" becomes "snow_Layer_2.grd".
  if (cut == std::string_view::npos || name[cut] == '/') cut = name.size();
  return Concat(name.substr(0, cut), "_Layer_", layer, name.substr(cut));
}

GridOutput ReadGridOutput(SectionReader& section, std::string_view name_caption,
                          std::string_view code_caption) {
  // Braces evaluate from left to right, so the name is read before the code.
  return {.file_name = section.ReadValue<std::string>(name_caption),
          .write_code = section.ReadValue<int>(code_caption)};
}

StatisticsOutput ReadStatisticsOutput(SectionReader& section, std::string_view caption) {
  auto [file_name, code] = section.ReadTwoValues(caption);
  // The member names_module keeps its default, so the title line names the module.
  return {std::move(file_name), code};
}

ResultSettings ReadResultSettings(SectionReader& section, std::string_view name_caption,
                                  std::string_view code_caption,
                                  std::string_view statistics_caption) {
  return {.grid = ReadGridOutput(section, name_caption, code_caption),
          .statistics = ReadStatisticsOutput(section, statistics_caption)};
}

Result::Result(modelobject& owner, std::string identifier, const ResultSettings& settings)
    : Result(owner, std::move(identifier), settings, Grid(owner.domain(), 0)) {}

Result::Result(modelobject& owner, std::string identifier, const ResultSettings& settings,
               Grid start)
    : owner_(&owner),
      entry_(&owner.RegisterGrid(
          {std::move(identifier), settings.grid.file_name, settings.grid.write_code},
          std::move(start))),
      statistics_output_(settings.statistics) {}

Result Result::Storage(modelobject& owner, std::string identifier, const ResultSettings& settings,
                       bool read) {
  if (!read) return {owner, std::move(identifier), settings};
  // The stored state has the same file name as the output grid, but ReadGrid looks for it in the
  // input directory.
  return {owner, std::move(identifier), settings,
          owner.ReadGrid(settings.grid.file_name, {.fill = FillMode::kNeighbour})};
}

void Result::CreateStatistics(std::string_view title, const ZoneTable& zones, int decimals) {
  statistics_ = &owner_->CreateStatistics(statistics_output_, title, zones, decimals);
}

void Result::Record() {
  // Uses the owner's clock, so the owner's SetDate comes first in a step.
  if (statistics_) statistics_->Record(owner_->date(), grid());
}

void Result::Flush() {
  if (statistics_) statistics_->Flush();
}

}  // namespace brumo
