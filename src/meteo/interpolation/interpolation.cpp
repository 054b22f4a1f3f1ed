#include "meteo/interpolation/interpolation.h"

#include <algorithm>

#include "meteo/interpolation/mesh_methods.h"
#include "meteo/interpolation/nearest_stations.h"

namespace brumo {
namespace {

/// Method 1.
class IdwMethod : public Interpolation {
 public:
  explicit IdwMethod(const InterpolationInputs& inputs) : in_(inputs), weights_(inputs.Weights()) {}

  void ToCells(const MeteoRecord& record, Grid& result) override {
    weights_.Interpolate(record.values, result);
    if (in_.owner.settings().search_warning) WarnOfCellsOutOfReach(result);
  }

  double AtPoint(const MeteoRecord& record, MapPoint point, double /*z*/) const override {
    return weights_.kernel().IDW(record.values, in_.layout.rotate(point));
  }

 private:
  void WarnOfCellsOutOfReach(const Grid& result) const {
    const std::string_view start = in_.settings.method == MeteoMethod::kIdw ? " at x=" : "at x=";
    for (const Cell cell : result.domain().cells()) {
      if (in_.settings.range.IsValid(result[cell])) continue;
      const MapPoint place = in_.layout.rotated_cells[cell];
      in_.owner.diag().Warning(start, place.x, ", y=", place.y,
                               " no station within the specified search radius!");
    }
  }

  InterpolationInputs in_;
  const IdwWeights& weights_;
};

/// Gives every cell `combine(value of the regression, what the cell holds)`.
void ApplyRegression(const RegressionParameters& parameters, const Layout& layout, Grid& result,
                     const auto& combine) {
  ForEachBlock(result.domain(), [&](CellRange block) {
    // Copies, and a loop of its own for the usual case, let that loop be vectorised.
    const RegressionParameters regression = parameters;
    const auto combined = combine;
    if (!regression.trend) {
      for (const Cell cell : block) {
        result[cell] = combined(ProfileValue(regression, layout.elevation[cell]), result[cell]);
      }
      return;
    }
    for (const Cell cell : block) {
      result[cell] = combined(
          RegressionValue(regression, layout.cells[cell], layout.elevation[cell]), result[cell]);
    }
  });
}

/// Methods 2 and 10.
class RegressionMethod : public Interpolation {
 public:
  explicit RegressionMethod(const InterpolationInputs& inputs)
      : layout_(inputs.layout), range_(inputs.settings.range) {}

  void ToCells(const MeteoRecord& record, Grid& result) override {
    if (!record.regression.Exists(range_)) return result.Fill(range_.missing());
    ApplyRegression(record.regression, layout_, result, [](double value, double) { return value; });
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

  void ToCells(const MeteoRecord& record, Grid& result) override {
    idw_.ToCells(record, result);
    if (!record.regression.Exists(range_)) return;
    ApplyRegression(record.regression, layout_, result, blend_);
  }

  double AtPoint(const MeteoRecord& record, MapPoint point, double z) const override {
    const double idw = idw_.AtPoint(record, point, z);
    if (!record.regression.Exists(range_)) return idw;
    const double regression = RegressionValue(record.regression, point, z);
    return range_.IsValid(regression) ? blend_(regression, idw) : idw;
  }

 private:
  struct Blend {
    double operator()(double regression, double idw) const {
      return range.IsValid(idw) ? (1 - idw_fraction) * regression + idw_fraction * idw : regression;
    }

    ValidRange range;
    double idw_fraction;
  };

  IdwMethod idw_;
  const Layout& layout_;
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

  void ToCells(const MeteoRecord& record, Grid& result) override {
    if (record.common_value == record.values.missing()) return result.Fill(record.values.missing());
    ForEachCell(result.domain(), [&](Cell cell) {
      result[cell] =
          ValueOf(nearest_.Of(cell, record.values), record.values, layout_.elevation[cell]);
    });
  }

  double AtPoint(const MeteoRecord& record, MapPoint point, double z) const override {
    return ValueOf(nearest_.Of(point, record.values), record.values, z);
  }

 private:
  double ValueOf(std::optional<StationIndex> station, const StationValues& values, double z) const {
    if (!station) return values.missing();
    return ThiessenLapseRate(rates_, values[*station], layout_.stations.altitudes[*station], z);
  }

  const Layout& layout_;
  LapseRates rates_;
  NearestStations nearest_;
};

/// Method 9.
class GridListMethod : public Interpolation {
 public:
  explicit GridListMethod(const InterpolationInputs& inputs) : in_(inputs) {}

  void ToCells(const MeteoRecord& record, Grid& result) override {
    const Grid grid =
        in_.owner.ReadGrid(record.grid_name, {.fill = FillMode::kNeighbour, .verbose = false});
    std::ranges::copy(grid.cells(), result.cells().begin());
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
      break;
  }
  return std::make_unique<GridListMethod>(inputs);
}

}  // namespace brumo
