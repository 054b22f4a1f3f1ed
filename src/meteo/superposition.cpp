#include "meteo/superposition.h"

#include <algorithm>
#include <utility>

#include "core/cells/cell_loop.h"

namespace brumo {
namespace {

constexpr int kDecimals = 4;

GridTableEntry& RegisterResult(modelobject& owner, const SuperpositionSettings& settings) {
  if (owner.grids().full()) {
    owner.diag().Debug("no free grid anymore, allowed number of grids is ", GridTable::kIndexLimit,
                       "!");
    owner.diag().Fatal(ErrorCode::kGridTableFull, owner.name(), " cannot register the grid ",
                       settings.name, ": the grid table holds no more than ",
                       GridTable::kIndexLimit);
  }
  const GridOutput& output = settings.result.grid;
  return owner.RegisterGrid({settings.name, output.file_name, output.write_code},
                            Grid(owner.domain(), 0));
}

}  // namespace

cSuperposition::cSuperposition(modelobject& owner, SuperpositionSettings settings)
    : owner_(owner),
      settings_(std::move(settings)),
      result_(RegisterResult(owner, settings_)),
      statistics_(owner.CreateStatistics(settings_.result.statistics, settings_.name, owner.zones(),
                                         kDecimals)) {}

void cSuperposition::Superpose(const CellArray<RegionShares>& shares) {
  ForEachCell(owner_.domain(), [&](Cell cell) {
    double sum = 0;
    for (const RegionShare& share : shares[cell]) {
      if (share.weight == 0) continue;
      for (const SuperpositionEntity& entity : settings_.entities) {
        sum += (*entity.grid)[cell] * entity.weights[share.rank] * share.weight;
      }
    }
    result_.grid[cell] = sum;
  });
}

void cSuperposition::WriteOutput() {
  owner_.OutputGrid(result_);
  statistics_.Record(owner_.date(), result_.grid);
}

RegionalSuperposition::RegionalSuperposition(RunContext& context)
    : teilmodellklasse(context, "RegionalSuperposition", MissingSection::kFails,
                       Interval::kUnused) {
  if (!IsOn()) return;
  const int count = ReadSuperpositionCount(section());
  for (int i = 0; i < count; ++i) {
    superpositions_.emplace_back(*this, ReadSuperposition(section(), *this));
  }
  shares_ = FindRegionShares();
}

CellArray<RegionShares> RegionalSuperposition::FindRegionShares() const {
  const RegionTable& regions = context().regions;
  CellArray<RegionShares> shares(domain());
  for (std::size_t layer = 0; layer < std::min(regions.size(), RegionShares().size()); ++layer) {
    const std::string codes_name = Concat("regression_regions", layer > 0 ? Concat(layer + 1) : "");
    const Grid& codes = GetGrid(codes_name);
    const Grid& weights = GetGrid(Concat("regression_weights", layer + 1));
    for (const Cell cell : domain().cells()) {
      if (codes[cell] <= 0) continue;
      const auto region = std::ranges::find(regions, Truncate(codes[cell]), &RegionCentroid::code);
      if (region == regions.end()) {
        diag().Fatal(ErrorCode::kSuperpositionRegions, codes_name, " holds the code ", codes[cell],
                     "; expected a code of the region grid");
      }
      shares[cell][layer] = {static_cast<std::size_t>(region - regions.begin()), weights[cell]};
    }
  }
  return shares;
}

void RegionalSuperposition::RunTimeStep(const Date& date) {
  SetDate(date);
  for (cSuperposition& superposition : superpositions_) superposition.Superpose(shares_);
}

void RegionalSuperposition::WriteOutputs() {
  for (cSuperposition& superposition : superpositions_) superposition.WriteOutput();
}

}  // namespace brumo
