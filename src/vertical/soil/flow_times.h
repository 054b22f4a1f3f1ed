// The travel of direct runoff from the cells to the outlets of their subbasins.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "core/frame/module.h"

namespace brumo {

/// The direct runoff that is a certain number of steps away from the outlet. The fields are those
/// of the storage-content file.
struct zoneFZT {
  double n = 0;           // cells that have contributed
  double sx = 0;          // mm, each cell's runoff times its relative area
  double zonenwert = 0;   // the number of steps
  double rel = 0;         // share of the subbasin's area with this flow time
  double RelCellSum = 0;  // relative area of the cells that have contributed
};

class FlowTimeDistribution {
 public:
  /// Turns the grid "flow_times" from seconds into steps of `dt` minutes, and logs the shares.
  /// Without that grid every cell is one step from its outlet. Borrows `subbasins`. Flow times
  /// are limited only by the memory for their records, one for each step of the longest of each
  /// subbasin.
  FlowTimeDistribution(const modelobject& module, const ZoneTable& subbasins, double dt);

  /// Takes the direct runoff of one of the domain's blocks, in mm, on any thread. Every block
  /// once before each `Advance`.
  void AddRunoff(CellRange block, const Grid& direct_runoff);
  /// Moves all runoff one step on and adds that of the cells.
  void Advance();
  /// What has reached the outlet with the last `Advance`, in mm over the subbasin.
  double AtOutlet(int subbasin) const;

  /// For the flow times 1, 2, ... up to the subbasin's longest.
  std::span<zoneFZT> records(int subbasin);
  std::span<const zoneFZT> records(int subbasin) const;

 private:
  /// The cells of one subbasin and flow time within one block of the domain. Threads sum within
  /// groups, and the groups are then added in their order, so the threads do not matter.
  struct Group {
    std::size_t record = 0;
    double cell_count = 0;
    double area = 0;
  };

  void AllocateRecords(const modelobject& module, const Grid& steps);
  void FormGroups(const Grid& steps);
  void LogShares(const modelobject& module);
  void CountSlowerCellsIn();

  const ZoneTable& subbasins_;
  /// Subbasin after subbasin. The cells of flow time 0 share record 0, which leads nowhere.
  std::vector<zoneFZT> records_;
  std::vector<std::size_t> first_record_;  // per subbasin, and one past the last
  std::vector<Group> groups_;
  std::vector<std::size_t> first_group_of_block_;  // and one past the last
  CellArray<std::uint32_t> group_of_cell_;
  std::vector<double> runoff_of_group_;
};

}  // namespace brumo
