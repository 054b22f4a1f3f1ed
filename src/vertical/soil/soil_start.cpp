/*
 * Brings the grids and the subbasins into the state that the first step expects. `StartFromTable`
 * supplies storages when no grids are read, and `StartSubbasins` then reduces the deficit to one
 * mean per subbasin and spreads it again by the topographic index. `PrepareLakeBeds` and
 * `StartSubbasins` convert grids in place, so a second call would convert them twice.
 * `MarkIceSubbasins` needs the states that `StartSubbasins` returns.
 */
#include "vertical/soil/soil_start.h"

#include "core/base/units.h"
#include "vertical/glacier_cover.h"
#include "vertical/soil/cell_checks.h"

namespace brumo {
namespace {

/// The grid of an earlier run holds 0 on `lakes`, where that run counted the subbasin's mean less
/// `below_mean`. Such cells count so here too, or the mean would shrink by the lakes' share.
ZoneValues MeanDeficits(const ZoneTable& subbasins, const Grid& SD, const Grid& below_mean,
                        const MarkedCells& lakes) {
  // A zero outside the lakes is a real deficit and counts as such.
  const auto is_blank = [&](Cell cell) { return lakes.Contains(cell) && SD[cell] == 0; };
  ZoneValues means = subbasins.AreaWeightedSum(
      [&](Cell cell) { return is_blank(cell) ? -below_mean[cell] : SD[cell]; });
  // A blank cell stands for mean - below_mean, which holds the unknown mean itself. Solving for it
  // leaves -below_mean in the sum and takes the cell out of the area. With three equal cells,
  // below_mean -10, 4 and 6 and a mean of 20, the grid holds 30, 16 and 0 for the lake: (30 + 16 -
  // 6) / 2 = 20 again.
  const ZoneValues areas =
      subbasins.AreaWeightedSum([&](Cell cell) { return is_blank(cell) ? 0.0 : 1.0; });
  for (int zone = 1; zone <= subbasins.count(); ++zone) {
    // A subbasin of nothing but blank cells has no area left to divide by and starts without a
    // deficit.
    means[zone] = areas[zone] > 0 ? means[zone] / areas[zone] : 0;
  }
  return means;
}

}  // namespace

SoilStart StartFromTable(const ZoneTable& subbasins, const SubbasinParameterTable& parameters,
                         const SoilInputs& inputs) {
  const Domain& domain = subbasins.domain();
  SoilStart start = {.SD = Grid(domain, 0), .SIF = Grid(domain, 0)};
  ForEachCell(domain, [&](Cell cell) {
    const SubbasinParameters& p = parameters[subbasins.ZoneOf(cell)];
    // With SDini 0.5 and a capacity of 200 mm the cell starts at 100 mm. `StartSubbasins` keeps
    // only the subbasin's mean of these values.
    start.SD[cell] = p.SDini * inputs.capacity(cell);
    start.SIF[cell] = p.SUZini;
  });
  return start;
}

void PrepareLakeBeds(const modelobject& module, const LakeBeds& lakes) {
  Grid& depth = *lakes.max_ponding;
  const auto has_depth = [&](Cell cell) { return depth[cell] > module.nodata(); };
  const auto is_lowered = [&](Cell cell) {
    return lakes.initialization == LakeInitialization::kLowerElevation && (*lakes.codes)[cell] >= 0;
  };
  // Has to precede the loop, which would otherwise subtract the nodata value from the elevation of
  // a lowered cell.
  RequireInEveryCell(module, "max_ponding_storage", ErrorCode::kCellValue, "the depth of the lake",
                     [&](Cell cell) { return has_depth(cell) || !is_lowered(cell); });
  ForEachCell(module.domain(), [&](Cell cell) {
    // The elevation is in m, so it is lowered before the depth becomes mm: a depth of 2.5 lowers
    // the cell by 2.5 and is then stored as 2500. Cells without a depth keep their nodata value.
    if (is_lowered(cell)) module.GetGrid(GridTable::kElevationIndex)[cell] -= depth[cell];
    if (has_depth(cell)) depth[cell] *= kMillimetresPerMetre;
  });
}

std::vector<SubbasinState> StartSubbasins(const ZoneTable& subbasins,
                                          const SubbasinParameterTable& parameters,
                                          SoilInputs& inputs, Grid& SD, bool SD_from_file,
                                          double dt) {
  Grid& index = inputs.topographic_index;
  // Taken before the loop overwrites the index, since Q0 below needs the mean of the original
  // values.
  const ZoneValues mean_index = SubbasinMeans(subbasins, [&](Cell cell) { return index[cell]; });
  ForEachCell(subbasins.domain(), [&](Cell cell) {
    const int zone = subbasins.ZoneOf(cell);
    // From here on the index is the number of mm by which a cell's deficit lies below the mean.
    // Its own mean over the subbasin is 0.
    index[cell] = (index[cell] - mean_index[zone]) * parameters[zone].m;
    // From m/s to mm per step: 1e-5 m/s gives 36 mm in a step of 60 minutes.
    inputs.conductivity[cell] *= dt * kSecondsPerMinute * kMillimetresPerMetre;
  });

  // Needs the converted index. Storages from the table have no blanked lakes, so an empty set
  // makes their zeros count.
  const ZoneValues SDmean =
      MeanDeficits(subbasins, SD, index, SD_from_file ? inputs.lakes : MarkedCells());
  // The mean survives the spreading because the index averages 0. A wet cell can go below 0: with
  // a mean of 40 mm and an index of 60 mm it gets -20 mm.
  ForEachCell(subbasins.domain(),
              [&](Cell cell) { SD[cell] = SDmean[subbasins.ZoneOf(cell)] - index[cell]; });

  std::vector<SubbasinState> states(subbasins.count() + 1);
  for (int zone = 1; zone <= subbasins.count(); ++zone) {
    const SubbasinParameters& p = parameters[zone];
    const double Q0 = SaturatedBaseFlow(p.Tkorr, mean_index[zone], dt);
    states[zone] = {.Q0 = Q0, .SDmean = SDmean[zone], .QB = BaseFlow(Q0, SDmean[zone], p.m)};
  }
  return states;
}

void MarkIceSubbasins(const modelobject& module, const ZoneTable& subbasins,
                      const MarkedCells& glaciers, std::vector<SubbasinState>& states) {
  const GlacierCover cover = GlacierCover::Find(module);
  const ZoneValues ice_cells =
      subbasins.Sum([&](Cell cell) { return glaciers.Contains(cell) ? 1.0 : 0.0; });
  const ZoneValues covered = subbasins.Sum([&](Cell cell) { return cover.Share(cell); });
  for (int zone = 1; zone <= subbasins.count(); ++zone) {
    states[zone].has_ice = ice_cells[zone] > 0;
    // Only `has_ice` hands a subbasin's runoff to the glacier model, so a glacier share without an
    // ice cell is worth a warning. The run goes on.
    if (covered[zone] > 0 && !states[zone].has_ice) {
      module.diag().Warning("subbasin ", subbasins[zone].code,
                            " has glacier cells in GlacierizedCells but no cell in the grid "
                            "ice_firn, so its glacier runoff cannot reach the routing");
    }
  }
}

}  // namespace brumo
