/*
 * Carries thaw depth and the two day counters of each permafrost cell from step to step in grids,
 * and limits the root depth by the thaw. `Find` decides whether the model runs at all. After that,
 * each step calls `StepBlock` for the blocks, which also adds up the statistics, and then `Record`
 * once.
 */
#include "vertical/snow/permafrost.h"

#include <algorithm>

#include "core/frame/result.h"

namespace brumo {
namespace {

constexpr std::string_view kCoefficientGrid = "ThawCoeffPermaFrost";
constexpr std::string_view kDepthGrid = "PermafrostThawDepth";

// A grid that already exists keeps its counts, so a run can go on from them; otherwise counting
// starts at 0.
Grid& DayCounter(modelobject& module, const std::string& identifier) {
  if (Grid* given = module.FindGrid(identifier)) return *given;
  return module.RegisterGrid({identifier}, Grid(module.domain(), 0)).grid;
}

}  // namespace

std::unique_ptr<Permafrost> Permafrost::Find(modelobject& module) {
  if (!module.FindGrid(kCoefficientGrid) || !module.FindGrid(kDepthGrid)) return nullptr;
  return std::make_unique<Permafrost>(module);
}

Permafrost::Permafrost(modelobject& module)
    : snow_free_days_(DayCounter(module, "SnowFreeDaysGrid")),
      snow_cover_days_(DayCounter(module, "SnowCoverDaysGrid")),
      coefficient_(module.GetGrid(kCoefficientGrid)),
      depth_(module.GetGrid(kDepthGrid)),
      root_depth_(module.GetGrid("root_depth1")),
      nodata_(module.nodata()) {
  constexpr int kDecimals = 4;
  SectionReader section = module.FindSection("[permafrost]");
  if (section.ReadValue<int>("Permafrost-Method for ") != 1) {
    module.diag().Fatal(ErrorCode::kPermafrostMethod,
                        "method for permafrost melt must be 1 (alpha*sqrt(time))");
  }
  parameters_ = {.Min_Snow_Age_Refreeze = section.ReadValue<double>("Min_Snow_Age_Refreeze for "),
                 .Max_SWE_SnowFree = section.ReadValue<double>("Max_SWE_SnowFree for ")};
  const StatisticsOutput file =
      ReadStatisticsOutput(section, "name of thaw depth statistics file ");
  section.ReadValue<double>("reduced k_sat (in m/s)");  // No sub-model uses it.
  statistics_ = &module.CreateStatistics(file, "thaw_depth_in_m_", module.zones(), kDecimals);
  // The sums exist only if the file is written, and the other methods take their presence as the
  // switch.
  if (statistics_->IsOn()) {
    depth_sum_.emplace(module.zones());
    weight_sum_.emplace(module.zones());
  }
}

void Permafrost::StepBlock(CellRange block, const Grid& snow, double days) {
  for (const Cell cell : block) {
    if (!IsPermafrost(cell)) continue;
    // With a coefficient of 0.05 and 15 snow-free days, a bare day more gives 0.05 * sqrt(16) =
    // 0.2 m. A negative depth enters as 0, since under snow the old depth may be kept.
    const ThawState state =
        Thaw({snow_free_days_[cell], snow_cover_days_[cell], std::max(depth_[cell], 0.0)},
             parameters_, coefficient_[cell], snow[cell], days);
    snow_free_days_[cell] = state.snow_free_days;
    snow_cover_days_[cell] = state.snow_cover_days;
    depth_[cell] = state.depth;
    // A thaw deeper than the roots leaves them as they are, while refrozen ground, with depth 0,
    // takes the root depth to 0.
    root_depth_[cell] = std::min(root_depth_[cell], state.depth);
  }
  if (!depth_sum_) return;
  // Cells without permafrost count in neither sum, so the ratio of the two is the mean over
  // permafrost alone. Of two equal cells, one thawed to 0.8 m and one without permafrost, the mean
  // is 0.8 m, not 0.4 m.
  const auto weight = [&](Cell cell) { return IsPermafrost(cell) ? 1.0 : 0.0; };
  depth_sum_->AddAreaWeighted(block, [&](Cell cell) { return depth_[cell] * weight(cell); });
  weight_sum_->AddAreaWeighted(block, weight);
}

void Permafrost::Record(const Date& date) {
  if (depth_sum_) statistics_->RecordSums(date, depth_sum_->Total(), weight_sum_->Total());
}

}  // namespace brumo
