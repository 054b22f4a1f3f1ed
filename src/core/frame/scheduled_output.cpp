/*
 * Folds each step's grid into running sums and extremes, and writes the files that are due as the
 * step closes a period. The constructor creates just the accumulators that the write code asks
 * for, and later code tests whether they exist rather than decoding again. Within a step, folding
 * comes first and `OutputAccumulated` follows once, because it writes and then clears what was
 * folded. The vegetation sum is separate: it is made cell by cell inside `OutputAccumulated`, and
 * is written and cleared on request rather than by period.
 */
#include "core/frame/scheduled_output.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "core/cells/cell_loop.h"

namespace brumo {
namespace {

/// Files of extremes hold 0 outside the row extents.
Grid StartOfExtremes(const Domain& domain, double value) {
  Grid grid(domain, value, 0);
  grid.FillGaps(domain.nodata());
  return grid;
}

void Fold(Grid& accumulator, const Grid& grid, const auto& combine) {
  ForEachCell(grid.domain(),
              [&](Cell cell) { accumulator[cell] = combine(accumulator[cell], grid[cell]); });
}

double Add(double sum, double value) { return sum + value; }
double Least(double a, double b) { return std::min(a, b); }
double Greatest(double a, double b) { return std::max(a, b); }

}  // namespace

ScheduledOutput::ScheduledOutput(const Domain& domain, WriteCode code, std::string file_name,
                                 std::string output_name)
    : code_(code), file_name_(std::move(file_name)), output_name_(std::move(output_name)) {
  // Starting from infinity, the first finite value of a cell replaces the start value in both
  // extremes.
  constexpr double kInfinity = std::numeric_limits<double>::infinity();
  if (code_.aggregate != Aggregate::kNone) sum_.emplace(domain, 0);
  if (code_.minimum) minimum_ = StartOfExtremes(domain, kInfinity);
  if (code_.maximum) maximum_ = StartOfExtremes(domain, -kInfinity);
  if (code_.vegetation != Aggregate::kNone) vegetation_sum_.emplace(domain, 0, 0);
}

// Writes no cells outside the block and leaves `steps_` alone, so distinct blocks can be folded at
// the same time.
void ScheduledOutput::AccumulateBlock(const Grid& grid, CellRange block) {
  const auto fold = [&](Grid& accumulator, const auto& combine) {
    ForEachCellIn(block,
                  [&](Cell cell) { accumulator[cell] = combine(accumulator[cell], grid[cell]); });
  };
  if (sum_) fold(*sum_, Add);
  if (minimum_) fold(*minimum_, Least);
  if (maximum_) fold(*maximum_, Greatest);
}

void ScheduledOutput::OutputAccumulated(const Grid& grid, const StepTime& time,
                                        const GridWriter& writer) {
  // Counted here and not while folding, so a step counts once however many blocks it was folded
  // in. The mean divides by this number.
  ++steps_;
  if (vegetation_sum_) OutputVegetationPeriod(grid, time.date, writer);
  if (time.Ends(code_.grid_period)) {
    writer.WriteGrid(GridFileName(output_name_, code_.naming, time.date), grid);
  }
  if (minimum_ && time.ends_run) writer.WriteGrid(MinimumFileName(file_name_), *minimum_);
  if (maximum_ && time.ends_run) writer.WriteGrid(MaximumFileName(file_name_), *maximum_);
  // A code without an aggregate has the period `kNever`, so `WriteAggregate` is not reached with
  // an empty `sum_`.
  if (time.Ends(code_.aggregate_period)) WriteAggregate(time.date, writer);
}

void ScheduledOutput::OutputStack(const Stack& stack, const StepTime& time,
                                  const GridWriter& writer) const {
  // Stacks are skipped for monthly and yearly output and for filled names, although the same code
  // still writes the grid.
  const bool for_grids_only = code_.grid_period == Period::kMonth ||
                              code_.grid_period == Period::kYear || code_.naming == Naming::kFilled;
  if (time.Ends(code_.grid_period) && !for_grids_only) {
    writer.WriteStack(StackFileName(file_name_, code_.naming, time.date), stack);
  }
}

// "et_Layer_2.grd" gives "2"; a name without the mark counts as layer 1.
std::string ScheduledOutput::VegetationLayer() const {
  constexpr std::string_view kMark = "_Layer_";
  const std::size_t mark = output_name_.find(kMark);
  if (mark == std::string::npos) return "1";
  const std::string rest = output_name_.substr(mark + kMark.size());
  return rest.substr(0, rest.find('.'));
}

void ScheduledOutput::Accumulate(const Grid& grid) {
  if (accumulates())
    ForEachBlock(grid.domain(), [&](CellRange block) { AccumulateBlock(grid, block); });
}

void ScheduledOutput::OutputVegetationPeriod(const Grid& grid, const Date& date,
                                             const GridWriter& writer) {
  const Domain& domain = grid.domain();
  Grid& sum = *vegetation_sum_;
  ForEachCell(domain, [&](Cell cell) {
    // A cell is in season from the step where its start value reaches 0 until its stop value
    // exceeds 0.
    const bool growing = (*vegetation_.start)[cell] >= 0 && (*vegetation_.stop)[cell] <= 0;
    if (growing && grid[cell] != domain.nodata()) sum[cell] += grid[cell];
  });

  // Each request serves one step. Writing comes before the reset, so when both are requested
  // together the file still holds the whole season, including this step.
  if (std::exchange(vegetation_write_, false)) {
    // The mean is made in a copy, so the running sum stays a sum if no reset was requested.
    Grid result = sum;
    if (code_.vegetation == Aggregate::kMean) {
      Fold(result, *vegetation_.duration, [&](double total, double duration) {
        // A cell whose season has no length has no mean and becomes nodata, which also avoids a
        // division by zero.
        return duration > 0 ? total / duration : domain.nodata();
      });
    }
    writer.WriteGridMasked(VegetationFileName(file_name_, code_.vegetation, date), result);
  }
  if (std::exchange(vegetation_reset_, false)) sum = Grid(domain, 0);
}

void ScheduledOutput::WriteAggregate(const Date& date, const GridWriter& writer) {
  if (code_.aggregate == Aggregate::kMean) {
    // Dividing in place is possible because the sum is cleared right after it is written.
    for (double& sum : sum_->cells()) sum /= steps_;
  }
  writer.WriteGridMasked(
      AggregateFileName(file_name_, code_.aggregate, code_.aggregate_period, date), *sum_);
  sum_->Fill(0);
  steps_ = 0;
}

}  // namespace brumo
