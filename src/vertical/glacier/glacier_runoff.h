// The way of the melt water from the glaciers of a subbasin to its outlet.
#pragma once

#include <span>
#include <vector>

#include "core/frame/module.h"
#include "vertical/glacier/glacier_cells.h"
#include "vertical/glacier/glacier_settings.h"
#include "vertical/glacier/glacier_statistics.h"

namespace brumo {

/// Three linear storages per subbasin, and the statistics of what enters and leaves them.
class GlacierRunoff {
 public:
  /// Feeds the files of the melt and of the runoff in `statistics`.
  GlacierRunoff(const GlacierCells& cells, const GlacierSettings& settings,
                const GlacierStatistics& statistics);

  /// In mm per step, at the index of the subbasin; may be null. Only the subbasins that have
  /// glaciers at the start are written.
  void SetTarget(ZoneValues* runoff) { target_ = runoff; }
  /// The storages' outflows in mm per step over the glaciers, at the index of the subbasin.
  std::span<GlacierFlows> storages() { return storages_; }

  /// Takes the melt of the cells of one block in mm, once it is final for the step.
  void Collect(CellRange block, const Grid& ice, const Grid& firn, const Grid& snow);
  /// Once every block has been collected.
  void RunTimeStep(const Date& date);
  /// Must follow every change of the glacier shares.
  void FollowGlacierShares();

 private:
  struct GlacierShare {
    bool has_glacier = false;  // at the start of the run
    double share = 0;          // of the subbasin's cells
  };

  /// `melt` and the result are in mm per step over the whole subbasin.
  double StepSubbasin(int zone, const GlacierFlows& melt);

  const GlacierCells& cells_;
  GlacierFlows recession_;  // steps
  std::vector<GlacierFlows> storages_;
  std::vector<GlacierShare> shares_;
  ZoneValues areas_;  // sums of the relative cell areas
  ZoneValues* target_ = nullptr;
  ZoneSum ice_sum_;  // of the melt over the glaciers of each subbasin
  ZoneSum firn_sum_;
  ZoneSum snow_sum_;
  zonalstatistic& firn_statistics_;
  zonalstatistic& ice_statistics_;
  zonalstatistic& snow_statistics_;
  zonalstatistic& runoff_statistics_;
};

}  // namespace brumo
