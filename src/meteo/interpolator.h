// One meteorological input: from its files to its grid.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "core/frame/module.h"
#include "core/frame/step_outputs.h"
#include "meteo/climate_scenario.h"
#include "meteo/files/input_files.h"
#include "meteo/interpolation/interpolation.h"

namespace brumo {

/// Reads the section of its name, and registers its result under that name.
class meteointerpol : public modelobject {
 public:
  /// Stands at the start date of the run. Borrows `shared_weights`.
  meteointerpol(RunContext& context, std::string name, SharedIdwWeights& shared_weights);

  MeteoMethod method() const { return parameters_.method; }
  ValidRange range() const { return parameters_.range; }
  const Stations& stations() const { return layout_.stations; }
  /// The data of the coming step, which the precipitation correction may change.
  MeteoRecord& record() { return files_.record(); }
  const Date& GetCurrentDate() const { return files_.record().date; }

  // A time step, in this order.
  /// Does nothing unless the method fits its regression to the stations.
  void CalcStationRegression();
  /// Fails if the input is not at `date`.
  void InterpolateTimeStep(const Date& date);
  void WriteResultGrid();
  void ReadNextTimeStep() { files_.ReadNextTimeStep(end_date()); }
  bool IsEndOfData() const { return files_.ended(); }

  /// Another module changes the grid after `InterpolateTimeStep`. Its sums and extremes for the
  /// write code are then made when it is written, and it is not searched for values below. Before
  /// the first step.
  void ChangedAfterInterpolation() { changed_later_ = true; }
  bool is_final_after_interpolation() const { return !changed_later_; }
  const Grid& result() const { return result_.grid; }
  /// From the next step on, the pass that makes the grid looks for values below `lowest`, too.
  void SearchForValuesBelow(double lowest);
  /// The first cell of the step whose value is below that of `SearchForValuesBelow`, if any.
  std::optional<Cell> FirstValueBelow() const;

  /// The coming step's result at a point with the elevation `z` in metres, if there is one.
  std::optional<double> InterpolateAtPoint(MapPoint point, double z) const;

  void SetEndToCurrentDate() { SetEndDate(GetCurrentDate()); }
  void FlushStatistics() override { statistics_.Flush(); }
  void Release() override;

 private:
  CellPlaces BeginSetUp();
  std::optional<ClimateScenario> MakeScenario();
  zonalstatistic StartStatistics();
  void RequireDate(const Date& date) const;
  /// The value for all cells, if the stations agree and the method then skips its work.
  std::optional<double> ShortcutValue() const;
  /// Whatever the step gives from a block once its values are final.
  void Collect(CellRange block);

  /// The first cells below `lowest` of the blocks; a block without one holds its end.
  struct Search {
    double lowest;
    std::vector<std::size_t> found;
  };

  CellPlaces cells_;
  MeteoSettings parameters_;
  GridTableEntry& result_;
  std::optional<ClimateScenario> scenario_;
  zonalstatistic statistics_;
  InputFiles files_;
  Layout layout_;
  std::unique_ptr<Interpolation> interpolation_;
  bool changed_later_ = false;
  std::optional<Search> search_;
  // The statistics are finished at the end of the interpolation, the grid when it is written.
  StepOutputs recorded_;
  StepOutputs written_;
};

}  // namespace brumo
