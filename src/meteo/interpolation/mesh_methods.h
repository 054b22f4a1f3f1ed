// The methods for stations that form a mesh. Where the mesh gives no value, IDW does.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "meteo/interpolation/interpolation.h"
#include "meteo/interpolation/mesh_splines.h"

namespace brumo {

/// Methods 5 and 6.
class BilinearMethod : public Interpolation {
 public:
  explicit BilinearMethod(const InterpolationInputs& inputs);

  void ToCells(const MeteoRecord& record, Grid& result, const CellsDone& then) override;
  double AtPoint(const MeteoRecord& record, MapPoint point, double z) const override;

 private:
  void ChooseLookupStations();
  /// `point` is in the rotated frame.
  std::optional<double> InSquareOf(Cell cell, const StationValues& values, MapPoint point) const;
  /// `then(block, cells)` as in `IdwWeights::InterpolateWhere`.
  void Interpolate(const StationValues& values, Grid& result, const auto& then);

  const Layout& layout_;
  const IdwWeights& weights_;
  std::vector<std::optional<StationSquare>> squares_;  // the four around each station
  CellArray<std::uint32_t> square_of_cell_;
  CellArray<std::optional<double>> in_square_;
  std::optional<Grid> gradients_;  // method 6
};

/// Methods 7 and 8.
class SplineMethod : public Interpolation {
 public:
  explicit SplineMethod(const InterpolationInputs& inputs);

  void ToCells(const MeteoRecord& record, Grid& result, const CellsDone& then) override;
  /// The value of the station that is nearest to the point's cell.
  double AtPoint(const MeteoRecord& record, MapPoint point, double z) const override;

 private:
  const Layout& layout_;
  TSplines splines_;
  const IdwWeights& weights_;
  bool has_gradients_;
  CellArray<std::optional<double>> values_;
  CellArray<std::optional<double>> gradients_;  // 0 in method 7
};

}  // namespace brumo
