/*
 * `MakeInterpolation` picks the class for the configured method, and the caller then works through
 * the `Interpolation` interface. For a whole grid, a method fills the cells block by block and
 * passes each finished range to `then`, also where all it can give is the missing marker. For a
 * single point it returns the value directly and leaves the grid alone. The combined method runs
 * the inverse-distance one and blends the regression into its result within the same pass.
 */
#include "meteo/interpolation/interpolation.h"

#include <algorithm>

#include "meteo/interpolation/mesh_methods.h"
#include "meteo/interpolation/nearest_stations.h"

namespace brumo {
namespace {

/// Fills every cell with `value`.
void Fill(Grid& result, double value, const CellsDone& then) {
  ForEachBlock(result.domain(), [&](CellRange block) {
    for (const Cell cell : block) result[cell] = value;
    // Called for a constant grid as well, since the caller's further work on the cells hangs on
    // it.
    then(block);
  });
}

/// The cells that have no value, gathered block by block during the pass.
class CellsWithoutValue {
 public:
  // Each block has a list of its own, so that threads working on different blocks never write to
  // the same one. The number of blocks is fixed here.
  explicit CellsWithoutValue(const Domain& domain) : of_block_(domain.blocks().size()) {}

  /// Forgets what `block` held in an earlier step.
  void Gather(std::size_t block, CellRange cells, const Grid& result, ValidRange range) {
    std::vector<Cell>& found = of_block_[block];
    found.clear();
    const std::span<const double> values = result.cells().subspan(cells.first, cells.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
      // `i` counts from the start of the block: in a block that begins at cell 4000, the fourth
      // value belongs to cell 4003.
      if (!range.IsValid(values[i])) found.push_back({cells.first + i});
    }
  }

  /// In the order of the cells.
  void ForEach(const auto& body) const {
    for (const std::vector<Cell>& found : of_block_) std::ranges::for_each(found, body);
  }

 private:
  std::vector<std::vector<Cell>> of_block_;
};

/// Method 1.
class IdwMethod : public Interpolation {
 public:
  // `weights_` refers to an entry of the shared weights, which therefore have to outlive this
  // object.
  explicit IdwMethod(const InterpolationInputs& inputs)
      : in_(inputs), weights_(inputs.Weights()), out_of_reach_(inputs.owner.domain()) {}

  // Cells without a value are only noted during the pass, which may run on several threads. The
  // warnings follow when it is over, one after the other and in the order of the blocks.
  void ToCells(const MeteoRecord& record, Grid& result, const CellsDone& then) override {
    const bool warns = in_.owner.settings().search_warning;
    weights_.Interpolate(record.values, result, [&](std::size_t block, CellRange cells) {
      // This has to come before `then`, which may change the values: the combined method, for one,
      // fills such cells from the regression there.
      if (warns) out_of_reach_.Gather(block, cells, result, in_.settings.range);
      then(cells);
    });
    if (warns) WarnOfCellsOutOfReach();
  }

  double AtPoint(const MeteoRecord& record, MapPoint point, double /*z*/) const override {
    // The kernel holds rotated station places, so the point has to be rotated in the same way
    // before distances are taken.
    return weights_.kernel().IDW(record.values, in_.layout.rotate(point));
  }

 private:
  void WarnOfCellsOutOfReach() const {
    // The combined methods use this class too, and their message starts without the space.
    const std::string_view start = in_.settings.method == MeteoMethod::kIdw ? " at x=" : "at x=";
    out_of_reach_.ForEach([&](Cell cell) {
      // The coordinates in the message are the rotated ones, not those of the original grid.
      const MapPoint place = in_.layout.rotated_cells[cell];
      in_.owner.diag().Warning(start, place.x, ", y=", place.y,
                               " no station within the specified search radius!");
    });
  }

  InterpolationInputs in_;
  const IdwWeights& weights_;
  CellsWithoutValue out_of_reach_;
};

/// Gives the cells `combine(value of the regression, what the cell holds)`.
void ApplyRegression(const RegressionParameters& parameters, const Layout& layout, CellRange cells,
                     Grid& result, const auto& combine) {
  // Copies, and a loop of its own for the usual case, let that loop be vectorised.
  const RegressionParameters regression = parameters;
  const auto combined = combine;
  // Without a trend the value depends on the elevation alone, and the place of the cell is not
  // needed.
  if (!regression.trend) {
    for (const Cell cell : cells) {
      result[cell] = combined(ProfileValue(regression, layout.elevation[cell]), result[cell]);
    }
    return;
  }
  for (const Cell cell : cells) {
    // The trend takes the unrotated place of the cell, unlike the inverse distances.
    result[cell] = combined(RegressionValue(regression, layout.cells[cell], layout.elevation[cell]),
                            result[cell]);
  }
}

/// Methods 2 and 10.
class RegressionMethod : public Interpolation {
 public:
  explicit RegressionMethod(const InterpolationInputs& inputs)
      : layout_(inputs.layout), range_(inputs.settings.range) {}

  void ToCells(const MeteoRecord& record, Grid& result, const CellsDone& then) override {
    // Whether there is a regression is a matter of the whole record, so it is settled once and not
    // for each cell.
    if (!record.regression.Exists(range_)) return Fill(result, range_.missing(), then);
    ForEachBlock(result.domain(), [&](CellRange block) {
      // The blend function ignores its second argument, so whatever the cell held before does not
      // matter.
      ApplyRegression(record.regression, layout_, block, result,
                      [](double value, double) { return value; });
      then(block);
    });
  }

  double AtPoint(const MeteoRecord& record, MapPoint point, double z) const override {
    return record.regression.Exists(range_) ? RegressionValue(record.regression, point, z)
                                            : range_.missing();
  }

 private:
  const Layout& layout_;
  ValidRange range_;
};

/// Methods 3 and 11: the weighted mean of both, or the one that has a value.
class RegressionAndIdwMethod : public Interpolation {
 public:
  explicit RegressionAndIdwMethod(const InterpolationInputs& inputs)
      : idw_(inputs),
        layout_(inputs.layout),
        range_(inputs.settings.range),
        blend_{range_, inputs.settings.idw_fraction} {}

  void ToCells(const MeteoRecord& record, Grid& result, const CellsDone& then) override {
    if (!record.regression.Exists(range_)) return idw_.ToCells(record, result, then);
    // The grid first receives the inverse-distance values, and the blend reads them back from it.
    // The caller's `then` must wait until the blend is done, or it would work on half-finished
    // values. Warnings concern the inverse distances, and so are also given for cells that the
    // regression fills.
    idw_.ToCells(record, result, [&](CellRange cells) {
      ApplyRegression(record.regression, layout_, cells, result, blend_);
      then(cells);
    });
  }

  double AtPoint(const MeteoRecord& record, MapPoint point, double z) const override {
    const double idw = idw_.AtPoint(record, point, z);
    if (!record.regression.Exists(range_)) return idw;
    const double regression = RegressionValue(record.regression, point, z);
    // If the regression gives no valid value at this point, the inverse-distance value stands,
    // which may itself be the missing marker.
    return range_.IsValid(regression) ? blend_(regression, idw) : idw;
  }

 private:
  struct Blend {
    double operator()(double regression, double idw) const {
      // With a fraction of 0.25, a regression value of 8 and an inverse-distance value of 12 give
      // 0.75 · 8 + 0.25 · 12 = 9. An invalid inverse-distance value must not enter the sum, as the
      // marker would be averaged like a measurement.
      return range.IsValid(idw) ? (1 - idw_fraction) * regression + idw_fraction * idw : regression;
    }

    ValidRange range;
    double idw_fraction;
  };

  IdwMethod idw_;
  const Layout& layout_;
  // Has to be declared before `blend_`, which is initialised from it.
  ValidRange range_;
  Blend blend_;
};

/// Methods 4 and 12. The lapse rates of method 4 are 0.
class ThiessenMethod : public Interpolation {
 public:
  ThiessenMethod(const InterpolationInputs& inputs, Tie tie)
      : layout_(inputs.layout),
        rates_(inputs.settings.lapse_rates),
        nearest_(layout_.stations.places, layout_.cells, tie) {}

  void ToCells(const MeteoRecord& record, Grid& result, const CellsDone& then) override {
    const StationValues& values = record.values;
    // If the common value is the missing marker, the search for the nearest stations is skipped.
    if (record.common_value == values.missing()) return Fill(result, values.missing(), then);
    ForEachBlock(result.domain(), [&](CellRange block) {
      for (const Cell cell : block) {
        result[cell] = ValueOf(nearest_.Of(cell, values), values, layout_.elevation[cell]);
      }
      then(block);
    });
  }

  double AtPoint(const MeteoRecord& record, MapPoint point, double z) const override {
    return ValueOf(nearest_.Of(point, record.values), record.values, z);
  }

 private:
  double ValueOf(std::optional<StationIndex> station, const StationValues& values, double z) const {
    // No station was found for the place, so there is no altitude to start a lapse rate from
    // either.
    if (!station) return values.missing();
    return ThiessenLapseRate(rates_, values[*station], layout_.stations.altitudes[*station], z);
  }

  // Has to be declared before `nearest_`, whose constructor takes its places from it.
  const Layout& layout_;
  LapseRates rates_;
  NearestStations nearest_;
};

/// Method 9.
class GridListMethod : public Interpolation {
 public:
  explicit GridListMethod(const InterpolationInputs& inputs) : in_(inputs) {}

  void ToCells(const MeteoRecord& record, Grid& result, const CellsDone& then) override {
    // Read anew for each record, and complete before the blocks are copied from it.
    const Grid grid =
        in_.owner.ReadGrid(record.grid_name, {.fill = FillMode::kNeighbour, .verbose = false});
    ForEachBlock(result.domain(), [&](CellRange block) {
      for (const Cell cell : block) result[cell] = grid[cell];
      then(block);
    });
  }

  /// Points are asked for before the step's grid is read.
  double AtPoint(const MeteoRecord& /*record*/, MapPoint /*point*/, double /*z*/) const override {
    return in_.settings.range.missing();
  }

 private:
  InterpolationInputs in_;
};

}  // namespace

std::unique_ptr<Interpolation> MakeInterpolation(const InterpolationInputs& inputs) {
  switch (inputs.settings.method) {
    case MeteoMethod::kIdw:
      return std::make_unique<IdwMethod>(inputs);
    case MeteoMethod::kRegression:
    case MeteoMethod::kStationRegression:
      return std::make_unique<RegressionMethod>(inputs);
    case MeteoMethod::kRegressionAndIdw:
    case MeteoMethod::kStationRegressionAndIdw:
      return std::make_unique<RegressionAndIdwMethod>(inputs);
    case MeteoMethod::kThiessen:
      // The two Thiessen methods share a class and differ in the station they take when two are
      // equally far away.
      return std::make_unique<ThiessenMethod>(inputs, Tie::kLater);
    case MeteoMethod::kThiessenWithLapseRate:
      return std::make_unique<ThiessenMethod>(inputs, Tie::kEarlier);
    case MeteoMethod::kBilinear:
    case MeteoMethod::kBilinearWithGradient:
      return std::make_unique<BilinearMethod>(inputs);
    case MeteoMethod::kSpline:
    case MeteoMethod::kSplineWithGradient:
      return std::make_unique<SplineMethod>(inputs);
    case MeteoMethod::kGridList:
      // Leaves the switch for the return below it, so that every path returns a method.
      break;
  }
  return std::make_unique<GridListMethod>(inputs);
}

}  // namespace brumo
