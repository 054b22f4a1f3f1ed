// Combining several grids of one quantity, each for the regions in which it is the better one.
#pragma once

#include <array>
#include <deque>
#include <string>

#include "meteo/superposition_settings.h"
#include "submodel/submodel.h"

namespace brumo {

/// A region's part in a cell.
struct RegionShare {
  std::size_t rank = 0;  // in the run's region table
  double weight = 0;
};

/// The cell's own region, and up to two within the transition distance.
using RegionShares = std::array<RegionShare, 3>;

/// One result with its grid and its statistics file.
class cSuperposition {
 public:
  /// Borrows `owner`, which flushes the statistics and releases the grid.
  cSuperposition(modelobject& owner, SuperpositionSettings settings);

  void Superpose(const CellArray<RegionShares>& shares);
  void WriteOutput();

 private:
  modelobject& owner_;
  SuperpositionSettings settings_;
  GridTableEntry& result_;
  zonalstatistic& statistics_;
};

class RegionalSuperposition : public teilmodellklasse {
 public:
  explicit RegionalSuperposition(RunContext& context);

  void RunTimeStep(const Date& date) override;
  /// Apart from the step, because the precipitation correction comes between them.
  void WriteOutputs();

 private:
  CellArray<RegionShares> FindRegionShares() const;

  std::deque<cSuperposition> superpositions_;
  CellArray<RegionShares> shares_;
};

}  // namespace brumo
