// One meteorological input: from its files to its grid.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "core/module.h"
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
  void WriteResultGrid() { OutputGrid(result_); }
  void ReadNextTimeStep() { files_.ReadNextTimeStep(end_date()); }
  bool IsEndOfData() const { return files_.ended(); }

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

  CellPlaces cells_;
  MeteoSettings parameters_;
  GridTableEntry& result_;
  std::optional<ClimateScenario> scenario_;
  zonalstatistic statistics_;
  InputFiles files_;
  Layout layout_;
  std::unique_ptr<Interpolation> interpolation_;
};

}  // namespace brumo
