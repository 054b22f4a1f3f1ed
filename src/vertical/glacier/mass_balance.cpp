/*
 * Keeps a running balance for each cell next to a copy of its value at the last evaluation, so
 * that the change since then is a plain difference. In a step, cells are changed through Add, each
 * finished block goes through Collect, and Record then writes the totals once. BeginYear brings
 * the two grids together again after an evaluation. The sums exist only for statistics that are
 * on, and both Collect and Record test the sums rather than the files.
 */
#include "vertical/glacier/mass_balance.h"

namespace brumo {
namespace {

Result RegisterBalance(modelobject& module, const GlacierCells& cells,
                       const std::string& identifier, const GridOutput& file, bool read) {
  if (read) return Result::Storage(module, identifier, {file}, true);
  return {module, identifier, {file}, cells.ZeroGrid()};
}

// Where only one grid has a value, the other takes it over: nodata and -120 become -120 and -120,
// so SinceEvaluation starts at 0 there. Where both are nodata, both stay so.
void FillNodataFromEachOther(Grid& a, Grid& b) {
  const Domain& domain = a.domain();
  Matrix first = a.ToMatrix();
  Matrix second = b.ToMatrix();
  for (std::size_t i = 0; i < first.values().size(); ++i) {
    if (first.values()[i] == domain.nodata()) first.values()[i] = second.values()[i];
    if (second.values()[i] == domain.nodata()) second.values()[i] = first.values()[i];
  }
  a.Assign(Grid(domain, first));
  b.Assign(Grid(domain, second));
}

}  // namespace

MassBalance::MassBalance(modelobject& module, const GlacierCells& cells,
                         const MassBalanceOutputs& files, bool read, zonalstatistic& of_subbasins,
                         zonalstatistic& of_glacier_parts)
    : cells_(cells),
      current_(RegisterBalance(module, cells, "GlacierMassBalance", files.current, read)),
      last_evaluation_(
          RegisterBalance(module, cells, "OldGlacierMassBalance", files.last_evaluation, read)),
      subbasin_statistics_(of_subbasins),
      glacier_part_statistics_(of_glacier_parts) {
  if (read) FillNodataFromEachOther(current_.grid(), last_evaluation_.grid());
  if (subbasin_statistics_.IsOn()) subbasin_sum_.emplace(cells.subbasins());
  if (glacier_part_statistics_.IsOn()) {
    glacier_part_sum_.emplace(cells.subbasins());
    glacier_part_weights_.emplace(cells.subbasins());
  }
}

void MassBalance::BeginYear() {
  for (const Cell cell : cells_.domain().cells()) {
    if (!cells_.IsGlacierInSubbasin(cell)) current_[cell] = 0;
  }
  // The clearing has to come before the copy, so that both grids hold the same values and
  // SinceEvaluation is 0 afterwards. A glacier cell at -300 with an old value of -100 keeps -300
  // and goes from -200 to 0 since the evaluation.
  current_.grid().FillOutside(0);
  last_evaluation_.grid().Assign(current_.grid());
}

void MassBalance::Collect(CellRange block) {
  const auto balance = [&](Cell cell) { return current_[cell]; };
  const auto share = [&](Cell cell) { return cells_.Share(cell); };
  if (subbasin_sum_) {
    subbasin_sum_->AddAreaWeighted(block, [&](Cell cell) { return share(cell) * balance(cell); });
  }
  // The shares are summed as weights beside the balance. A cell with share 0.5 and balance -200
  // adds -100 to the one and 0.5 to the other, each times its area, so their ratio is again -200
  // for the glacier part.
  if (glacier_part_sum_) {
    glacier_part_sum_->AddAreaWeighted(block,
                                       [&](Cell cell) { return balance(cell) * share(cell); });
    glacier_part_weights_->AddAreaWeighted(block, share);
  }
}

void MassBalance::Record(const Date& date) {
  if (subbasin_sum_) subbasin_statistics_.RecordAreaWeightedSums(date, subbasin_sum_->Total());
  if (glacier_part_sum_) {
    glacier_part_statistics_.RecordSums(date, glacier_part_sum_->Total(),
                                        glacier_part_weights_->Total());
  }
}

void MassBalance::NameGrids(StepOutputs& written) {
  written.Write(current_);
  written.Write(last_evaluation_);
}

}  // namespace brumo
