/*
 * Gives each vertical sub-model its own view of the lake settings and grids. The three readers
 * share OpenSection, which decides whether lakes are on and returns a reader standing behind the
 * switch; each then reads on just as far as it needs. Two of them get the ponding grid through
 * LinkWater, while the soil model's reader takes the maximum ponding instead. An empty result
 * means that lakes are off, whereas wrong settings are reported as errors.
 */
#include "vertical/lake_section.h"

namespace brumo {
namespace {

constexpr std::string_view kHeader = "[lake_model]";
constexpr std::string_view kLakeCodes = "lake_codes";
constexpr std::string_view kRule = "=======================================\n";

int ReadFlowControl(SectionReader& section) {
  return section.ReadValue<int>("flow control parameter for ");
}

/// Stands after the switch if lakes are on. `before` and `after` frame the note that they are not.
std::optional<SectionReader> OpenSection(const modelobject& module, std::string_view before,
                                         std::string_view after) {
  // The grid is tested before the section is looked up, so a run without lake codes does not get
  // as far as needing the section. The switch counts only when the grid is there.
  if (!module.FindGrid(kLakeCodes)) {
    module.diag().Info(before, "no LAKE-grid was found in ", module.name(),
                       "\nLake modelling is switched off for ", module.name(), after);
    return std::nullopt;
  }
  SectionReader section = module.FindSection(kHeader);
  if (ReadFlowControl(section) == 0) return std::nullopt;
  return section;
}

bool IsInitialization(int method) { return method == 1 || method == 2; }

std::string Boxed(const auto&... pieces) {
  return Concat("\n", kRule, "!!!! ERROR !!!! \n\n", pieces..., "\n\n", kRule);
}

std::string WrongInitialization(std::string_view consequence) {
  return Boxed(" Error in initialization method for ", kHeader,
               ".\nAllowed values are 1 (no change of grids) or 2 (adjust DEM, SLOPE, DRAIN).\n"
               "In either case, theta_soil will be set to ",
               consequence);
}

LakeWater LinkWater(const modelobject& module, std::string_view before_error) {
  // Either name will do, and the storage is handed on as a writable grid.
  Grid* ponding = module.FindFirstGrid({"ponding_storage", "ponding_storage_top"});
  if (!ponding) {
    module.diag().Fatal(ErrorCode::kNoPondingGrid, before_error,
                        Boxed("\nLAKE-grid was found, but no POND-Grid. For using lakes,"
                              "\nboth grids as well as the MAXPOND grid must be present."));
  }
  return {&module.GetGrid(kLakeCodes), ponding};
}

}  // namespace

std::optional<LakeBeds> ReadLakeBeds(const modelobject& module) {
  std::optional<SectionReader> section = OpenSection(module, "--> ", "");
  if (!section) return std::nullopt;
  const int method = section->ReadValue<int>("initialization method for ");
  // The check has to precede the cast below, as the enumeration has names for 1 and 2 only.
  if (!IsInitialization(method)) {
    module.diag().Debug(
        "\n", WrongInitialization("saturation,\nif the cell is marked as lake and POND is "
                                  "> 0. Also, the groudwater level\nwill be set to 0."));
    section->Refuse(ErrorCode::kLakeInitialization, "the initialization method is ", method,
                    "; expected 1 or 2");
  }
  module.GetGridIndex("ponding_storage_top");  // The other modules fall back on it.
  return LakeBeds{&module.GetGrid(kLakeCodes), &module.GetGrid("max_ponding_storage"),
                  static_cast<LakeInitialization>(method)};
}

std::optional<OpenWater> ReadOpenWater(const modelobject& module) {
  std::optional<SectionReader> section = OpenSection(module, "", ".\n");
  if (!section) return std::nullopt;
  const int method = section->ReadValue<int>("initialization method for ");
  const auto albedo = section->ReadValue<double>("Albedo_OpenWater for ");
  const auto roughness_length = section->ReadValue<double>("z0_OpenWater for ");
  // The grids are linked before the method is checked, so if both are wrong, the missing ponding
  // grid is reported first.
  const LakeWater water = LinkWater(module, "");
  if (!IsInitialization(method)) {
    module.diag().Fatal(
        ErrorCode::kLakeInitialization,
        WrongInitialization("saturated, if the cell is marked as lake and POND is > 0."));
  }
  // OpenSection has already read past the switch and returns only the reader, so the value is read
  // again from the head of the section. A 1 lets evaporation draw on the ponding water; a 2, say,
  // leaves lakes on without that.
  SectionReader head = module.FindSection(kHeader);
  return OpenWater{water, albedo, roughness_length, ReadFlowControl(head) == 1};
}

std::optional<LakeWater> ReadLakeWater(const modelobject& module) {
  // Only the switch matters here. The reader is dropped, and the initialization method is neither
  // read nor checked.
  if (!OpenSection(module, "", ".")) return std::nullopt;
  return LinkWater(module, "\n");
}

}  // namespace brumo
