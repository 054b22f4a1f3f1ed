/*
 * Delays direct runoff by each cell's flow time with one queue of records per subbasin, whose
 * first record is the outlet. The constructor turns flow times into steps, lays out the queues and
 * sorts the cells into groups. In each step `AddRunoff` sums the runoff within the groups of every
 * block, `Advance` moves the queues and adds those sums, and `AtOutlet` then reads the first
 * record.
 */
#include "vertical/soil/flow_times.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <new>

#include "core/base/units.h"
#include "core/files/output_file.h"
#include "vertical/soil/cell_checks.h"

namespace brumo {
namespace {

constexpr std::string_view kIdentifier = "flow_times";
constexpr std::string_view kSearchNote = "looking for longest flow travel time";

OutputTarget SoilLogFile() {
  return {.path = "modell.log",
          .on_open = {ErrorCode::kLogFileOpen, "logdatei laesst sich nicht oeffnen"}};
}

void ReportMissingGrid(DiagStream& diag) {
  const std::string rule(72, '-');
  diag.Info("\n", rule,
            "\n\nWarning! There was no flow travel time grid for surface runoff read in\n"
            "All surface runoof will be routed immediately to the outlet of the sub-basin\n"
            "(except the effects of a linear reservoir).\n"
            "A terrain-analysis tool can produce such a grid, with each cell's flow time\n"
            "to its subbasin outlet in seconds. The model converts them into time steps.\n",
            rule);
  diag.Debug(kSearchNote);
  WriteFile(diag, SoilLogFile(), OutputFile::Mode::kAppend,
            "Fliesszeitverteilung wird nicht berechnet (kein FZT-Grid eingelesen)\n");
}

void ConvertToSteps(const modelobject& module, Grid& times, double dt) {
  // The comparison also fails for NaN. `FormGroups` converts these values to unsigned indices,
  // which needs them finite and not negative.
  RequireInEveryCell(module, kIdentifier, ErrorCode::kNoFlowTime,
                     "a finite flow time of 0 seconds or more",
                     [&](Cell cell) { return times[cell] >= 0 && std::isfinite(times[cell]); });
  // The grid is changed in place, so from here on it holds steps. With `dt` of 60 minutes, 3600 s
  // become 1 step and 3601 s become 2, while 0 stays 0.
  ForEachCell(module.domain(),
              [&](Cell cell) { times[cell] = std::ceil(times[cell] / kSecondsPerMinute / dt); });
  module.diag().Debug(kSearchNote, std::string(module.domain().nrows(), '.'));
}

}  // namespace

FlowTimeDistribution::FlowTimeDistribution(const modelobject& module, const ZoneTable& subbasins,
                                           double dt)
    : subbasins_(subbasins), group_of_cell_(module.domain()) {
  Grid* steps = module.FindGrid(kIdentifier);
  if (!steps) {
    ReportMissingGrid(module.diag());
    // A flow time of 1 everywhere gives each subbasin a single record, which therefore has the
    // whole area as its share.
    const Grid one_step(module.domain(), 1);
    AllocateRecords(module, one_step);
    FormGroups(one_step);
    for (zoneFZT& record : records_) record.rel = 1;
    return;
  }
  ConvertToSteps(module, *steps, dt);
  AllocateRecords(module, *steps);
  FormGroups(*steps);
  // Groups end at block borders, so several of them can belong to one record and their areas add
  // up.
  for (const Group& group : groups_) {
    zoneFZT& record = records_[group.record];
    record.n = record.RelCellSum += group.area;
  }
  LogShares(module);
  CountSlowerCellsIn();
}

// Gives each subbasin as many records as its longest flow time. Longest times of 3 and 2 steps
// make 1 + 3 + 2 = 6 records and `first_record_` = {0, 1, 4, 6}, so subbasin 1 owns records 1 to 3
// and subbasin 2 owns 4 and 5.
void FlowTimeDistribution::AllocateRecords(const modelobject& module, const Grid& steps) {
  std::vector<double> longest(subbasins_.count() + 1);
  for (const Cell cell : module.domain().cells()) {
    double& of_subbasin = longest[subbasins_.ZoneOf(cell)];
    of_subbasin = std::max(of_subbasin, steps[cell]);
  }
  // The count is a double because very long flow times could overflow an integer sum before the
  // memory is requested.
  double count = 1;  // record 0, and those of each subbasin
  for (int zone = 1; zone <= subbasins_.count(); ++zone) count += longest[zone];
  const auto fail = [&] {
    module.diag().Fatal(ErrorCode::kOutOfMemory, "memory allocation error in ", module.name(),
                        ": the longest flow times of the subbasins in ", kIdentifier, " add up to ",
                        count - 1, " time steps, and there is no memory for ",
                        count * sizeof(zoneFZT), " bytes of their records");
  };
  AllocateOrFail(
      count, sizeof(zoneFZT),
      [&] {
        first_record_ = {0, 1};
        for (int zone = 1; zone <= subbasins_.count(); ++zone) {
          first_record_.push_back(first_record_.back() + static_cast<std::size_t>(longest[zone]));
        }
        records_.resize(first_record_.back());
      },
      fail);
}

void FlowTimeDistribution::FormGroups(const Grid& steps) {
  const Domain& domain = subbasins_.domain();
  for (const CellRange block : domain.blocks()) {
    first_group_of_block_.push_back(groups_.size());
    std::map<std::size_t, std::uint32_t> group_of_record;
    for (const Cell cell : block) {
      const auto k = static_cast<std::size_t>(steps[cell]);
      // Flow time 1 is the subbasin's first record, hence the - 1: for a subbasin that starts at
      // record 4, flow time 2 leads to record 5.
      const std::size_t record = k == 0 ? 0 : first_record_[subbasins_.ZoneOf(cell)] + k - 1;
      // The map is new for each block, so no group spans two blocks and a block's groups lie next
      // to each other. `AddRunoff` needs both to work on its own range only.
      const auto [entry, is_new] = group_of_record.try_emplace(record, groups_.size());
      if (is_new) groups_.push_back({.record = record});
      group_of_cell_[cell] = entry->second;
      groups_[entry->second].cell_count += 1;
      groups_[entry->second].area += domain.area(cell);
    }
  }
  first_group_of_block_.push_back(groups_.size());
  runoff_of_group_.resize(groups_.size());
}

void FlowTimeDistribution::LogShares(const modelobject& module) {
  OutputFile log(module.diag(), SoilLogFile(), OutputFile::Mode::kAppend);
  log.Write("Fliesszeitverteilung:\n");
  for (int zone = 1; zone <= subbasins_.count(); ++zone) {
    const std::span<zoneFZT> line = records(zone);
    log.Write(Printf("TG\t%4d\t(%3zu\tZonen):", subbasins_[zone].code, line.size()));
    double area = 0;
    for (const zoneFZT& record : line) area += record.RelCellSum;
    // This also catches a subbasin whose cells all have flow time 0, as it has no records. The
    // division below and the `line.size() - 1` in `CountSlowerCellsIn` rely on it.
    if (area == 0) {
      module.diag().Fatal(ErrorCode::kNoFlowTime, "all cells in flow time grid ",
                          module.grids()[module.GetGridIndex(kIdentifier)].SourceFile(),
                          ", sub basin ", subbasins_[zone].code, " are NODATA!");
    }
    std::size_t k = 0;
    for (zoneFZT& record : line) {
      record.zonenwert = static_cast<double>(++k);
      record.rel = record.RelCellSum / area;
      log.Write(Printf("\t%5.3f", record.rel));
      // `AtOutlet` divides by the area in the first record. Cells at flow time 1 add theirs in
      // every `Advance`, which keeps that area above 0.
      if (k == 1 && record.rel <= 0) {
        module.diag().Fatal(ErrorCode::kFlowTimeSteps,
                            "Error in flow-travel-time grid: the first time zone of subbasin ",
                            zone, " has no cells!");
      }
    }
    log.Write("\n");
  }
  log.Close();
}

/// As if all cells had been contributing nothing for a long time: the first outlet values are
/// then means over the whole subbasin too.
void FlowTimeDistribution::CountSlowerCellsIn() {
  for (int zone = 1; zone <= subbasins_.count(); ++zone) {
    const std::span<zoneFZT> line = records(zone);
    // Sums from the far end: areas of 2, 3 and 5 become 10, 8 and 5. `Advance` shifts these to 8,
    // 5 and 0 and adds 2, 3 and 5, which gives 10, 8 and 5 again. `LogShares` must come earlier,
    // since it needs the areas of the single flow times.
    for (std::size_t k = line.size() - 1; k > 0; --k) {
      line[k - 1].n += line[k].n;
      line[k - 1].RelCellSum += line[k].RelCellSum;
    }
  }
}

void FlowTimeDistribution::AddRunoff(CellRange block, const Grid& direct_runoff) {
  const Domain& domain = subbasins_.domain();
  const std::size_t index = domain.BlockIndex(block);
  // Clears only this block's groups, so that the last step's runoff is not counted twice and other
  // threads' sums stay untouched.
  std::fill(runoff_of_group_.begin() + first_group_of_block_[index],
            runoff_of_group_.begin() + first_group_of_block_[index + 1], 0);
  for (const Cell cell : block) {
    if (direct_runoff[cell] == 0) continue;
    runoff_of_group_[group_of_cell_[cell]] += domain.area(cell) * direct_runoff[cell];
  }
}

void FlowTimeDistribution::Advance() {
  for (int zone = 1; zone <= subbasins_.count(); ++zone) {
    const std::span<zoneFZT> line = records(zone);
    // Runs from the outlet outwards, so the record behind still holds its old content when it is
    // copied. What was in the first record drops out, and the last one becomes empty. `zonenwert`
    // and `rel` describe the place in the queue and stay.
    for (std::size_t k = 0; k < line.size(); ++k) {
      const zoneFZT behind = k + 1 < line.size() ? line[k + 1] : zoneFZT{};
      line[k].n = behind.n;
      line[k].sx = behind.sx;
      line[k].RelCellSum = behind.RelCellSum;
    }
  }
  // Comes after the shift; otherwise fresh runoff would move on at once and arrive a step early.
  for (std::size_t i = 0; i < groups_.size(); ++i) {
    zoneFZT& record = records_[groups_[i].record];
    record.n += groups_[i].cell_count;
    record.sx += runoff_of_group_[i];
    record.RelCellSum += groups_[i].area;
  }
}

// The mean over the contributing area. If 5 mm from an area of 2 arrive together with 1 mm from an
// area of 3, the result is (10 + 3) / 5 = 2.6 mm.
double FlowTimeDistribution::AtOutlet(int subbasin) const {
  const zoneFZT& arrived = records(subbasin).front();
  return arrived.sx / arrived.RelCellSum;
}

std::span<zoneFZT> FlowTimeDistribution::records(int subbasin) {
  return {records_.data() + first_record_[subbasin], records_.data() + first_record_[subbasin + 1]};
}

std::span<const zoneFZT> FlowTimeDistribution::records(int subbasin) const {
  return {records_.data() + first_record_[subbasin], records_.data() + first_record_[subbasin + 1]};
}

}  // namespace brumo
