#include "meteo/precipitation_correction.h"

#include "core/cells/cell_loop.h"

namespace brumo {
namespace {

/// Nothing if the correction is off.
std::optional<GaugeCorrection> ReadGaugeCorrection(SectionReader section) {
  const auto number = [&](std::string_view caption) { return section.ReadValue<double>(caption); };
  const bool on = section.ReadValue<int>("do_it fuer ") != 0;
  const GaugeCorrection correction = {
      .threshold_temperature = number("Grenztemperatur fuer "),
      .rain = {number("Konstante Regen fuer "), number("Anstieg Regen fuer ")},
      .snow = {number("Konstante Schnee fuer "), number("Anstieg Schnee fuer ")}};
  return on ? std::optional(correction) : std::nullopt;
}

}  // namespace

precicorrclass::precicorrclass(RunContext& context, MeteoInputs& inputs)
    : modelobject(context, "precipitation_correction"),
      correction_(ReadGaugeCorrection(FindSection("[precipitation_correction]"))) {
  if (!correction_) return;
  precipitation_ = {inputs.Find("precipitation"), &GetGrid("precipitation")};
  temperature_ = {inputs.Find("temperature"), FindGrid("temperature")};
  wind_speed_ = {inputs.Find("wind_speed"), FindGrid("wind_speed")};
  const meteointerpol* like = precipitation_.input ? precipitation_.input : inputs.last();
  range_ = like ? like->range() : ValidRange{-kMissingValue - 1};
}

void precicorrclass::CorrectStationValues() {
  if (!precipitation_.input || temperature_.is_grid_only() || wind_speed_.is_grid_only()) return;
  meteointerpol& input = *precipitation_.input;
  if (ReadsStations(input.method()) && !IsPureRegression(input.method())) {
    CorrectStations(input.stations(), input.record());
  }
  if (ReadsRegression(input.method()) || FitsRegression(input.method())) {
    CorrectRegression(input.record().regression);
  }
}

double precicorrclass::FactorAt(MapPoint point, double z) const {
  const auto value_of = [&](const Source& source) {
    return source.input ? source.input->InterpolateAtPoint(point, z) : std::nullopt;
  };
  return correction_->Factor(value_of(temperature_), value_of(wind_speed_).value_or(0));
}

void precicorrclass::CorrectStations(const Stations& stations, MeteoRecord& record) const {
  for (StationIndex i = 0; i < stations.size(); ++i) {
    if (!record.values.Has(i) || record.values[i] == 0) continue;
    record.values[i] *= FactorAt(stations.places[i], stations.altitudes[i]);
  }
  if (!record.is_first) record.common_value = record.values.CommonValue();
}

void precicorrclass::CorrectRegression(RegressionParameters& regression) const {
  if (!regression.Exists(range_)) return;
  const GridGeometry& raster = domain().geometry();
  const MapPoint centre = {raster.xllcorner + raster.ncols * raster.cellsize / 2,
                           raster.yllcorner + raster.nrows * raster.cellsize / 2};
  regression =
      RefitRegression(regression, max_elevation_, [&](double z) { return FactorAt(centre, z); });
}

void precicorrclass::CorrectGrids() {
  if (!correction_) return;
  Grid& precipitation = *precipitation_.grid;
  const auto value_of = [](const Source& source, Cell cell) {
    return source.grid ? std::optional((*source.grid)[cell]) : std::nullopt;
  };
  ForEachCell(domain(), [&](Cell cell) {
    if (!range_.IsValid(precipitation[cell])) return;
    precipitation[cell] *=
        correction_->Factor(value_of(temperature_, cell), value_of(wind_speed_, cell).value_or(0));
  });
}

}  // namespace brumo
