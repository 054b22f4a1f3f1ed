// The glacier model, a part of the snow model; see docs/glaciers.md.
#pragma once

#include <memory>
#include <optional>

#include "core/frame/result.h"
#include "core/frame/step_outputs.h"
#include "submodel/submodel.h"
#include "vertical/glacier/glacier_geometry.h"
#include "vertical/glacier/glacier_runoff.h"
#include "vertical/glacier/glacier_statistics.h"
#include "vertical/snow/snow_settings.h"

namespace brumo {

/// What the snow model learns of its glaciers before it looks for its weather.
struct GlacierStart {
  GlacierSettings settings;
  GlacierStatistics statistics;
};

struct GlacierWeather {
  double temperature = 0;    // °C
  double precipitation = 0;  // mm per step
  bool had_snow = false;     // at the end of the step before
};

/// A step is `BeginStep`; for every block `BeginBlock`, `StepCell` for every cell of the block
/// that it `Covers`, and `Collect` once the snow of the block is final; then `EndStep` and
/// `WriteGrids`. It works in the name of the snow model, and with its date.
class GlacierModel {
 public:
  /// The section [ice_firn], and the statistics files that it names; none if there is no glacier
  /// grid. Also ends the run if a grid that the method needs is missing or, for glaciers that grow
  /// and retreat, does not fit `subbasins`, which the statistics borrow.
  static std::optional<GlacierStart> ReadSettings(modelobject& module, const ZoneTable& subbasins);

  /// Borrows all that it is given but `start.settings`.
  GlacierModel(teilmodellklasse& module, const ZoneTable& subbasins, const SnowParameters& snow,
               const GlacierStart& start);
  GlacierModel(const GlacierModel&) = delete;
  GlacierModel& operator=(const GlacierModel&) = delete;

  GlacierRunoff& runoff() { return runoff_; }
  bool Covers(Cell cell) const { return marks_[cell] > 0; }

  void BeginStep();
  void BeginBlock(CellRange block);
  /// Melts `pack`, which holds the step's precipitation already, or else the firn or the ice.
  /// Returns what leaves the snow, unless firn takes it up.
  SnowOutflow StepCell(Cell cell, SnowPack& pack, const GlacierWeather& weather);
  /// `snow_outflow` is in mm per step.
  void Collect(CellRange block, const Grid& snow_outflow);
  void EndStep();
  void WriteGrids();

  /// Whether this step ends the glaciers' year. If so, call `BurySnow` for every cell that it
  /// `Covers`, and then `UpdateGlacierGeometry`.
  bool IsEvaluationDue() const;
  void BurySnow(Cell cell, double snow) { dynamics_->firn.Bury(cell, snow); }
  void UpdateGlacierGeometry();

 private:
  /// What only glaciers that grow and retreat have.
  struct Dynamics {
    Dynamics(modelobject& module, const GlacierCells& cells, const DynamicGlacierSettings& settings,
             const GlacierStatistics& statistics);

    int evaluation_day;
    int evaluation_month;
    std::optional<int> evaluated_year;
    FirnStack firn;
    MassBalance balance;
    GlacierGeometry geometry;
  };

  bool IsFirn(Cell cell) const;
  /// The melt of ice and firn in a cell without snow, in mm.
  GlacierFlows MeltBareGlacier(Cell cell, const GlacierFlows& potential);
  double DebrisFactor(Cell cell) const;

  teilmodellklasse& module_;
  const SnowParameters& snow_;
  GlacierSettings settings_;
  const Grid& marks_;  // the glacier share; 2 marks firn
  const Grid* debris_;
  const Grid* radiation_;         // Wh/m² per step; null if the method needs none
  const Grid* snow_evaporation_;  // mm per step; null without evapotranspiration
  GlacierCells cells_;
  Result firn_melt_;  // mm per step
  Result ice_melt_;   // mm per step
  GlacierRunoff runoff_;
  std::unique_ptr<Dynamics> dynamics_;
  GlacierMeltFactors factors_;  // of the step
  StepOutputs written_;
  bool writes_in_pass_ = true;  // of the step: false if its end changes the glaciers
};

}  // namespace brumo
