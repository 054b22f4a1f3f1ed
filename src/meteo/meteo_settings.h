// The section of a meteorological input.
#pragma once

#include <string>
#include <vector>

#include "core/files/control_file.h"
#include "core/frame/result.h"
#include "meteo/climate_scenario.h"
#include "meteo/interpolation/kernels.h"
#include "meteo/interpolation/regression.h"
#include "meteo/stations.h"

namespace brumo {

enum class MeteoMethod {
  kIdw = 1,
  kRegression = 2,
  kRegressionAndIdw = 3,
  kThiessen = 4,
  kBilinear = 5,
  kBilinearWithGradient = 6,
  kSpline = 7,
  kSplineWithGradient = 8,
  kGridList = 9,
  kStationRegression = 10,
  kStationRegressionAndIdw = 11,
  kThiessenWithLapseRate = 12,
};

constexpr bool ReadsStations(MeteoMethod method) {
  return method != MeteoMethod::kRegression && method != MeteoMethod::kGridList;
}
constexpr bool ReadsGradients(MeteoMethod method) {
  return method == MeteoMethod::kBilinearWithGradient || method == MeteoMethod::kSplineWithGradient;
}
constexpr bool ReadsRegression(MeteoMethod method) {
  return method == MeteoMethod::kRegression || method == MeteoMethod::kRegressionAndIdw;
}
constexpr bool FitsRegression(MeteoMethod method) {
  return method == MeteoMethod::kStationRegression ||
         method == MeteoMethod::kStationRegressionAndIdw;
}
constexpr bool IsPureRegression(MeteoMethod method) {
  return method == MeteoMethod::kRegression || method == MeteoMethod::kStationRegression;
}
constexpr bool NeedsMesh(MeteoMethod method) {
  return method >= MeteoMethod::kBilinear && method <= MeteoMethod::kSplineWithGradient;
}

/// A station file or a grid list.
struct TableFile {
  std::string name;
  int extra_columns = 0;  // between the date and the data
};

/// What is done to every interpolated value.
struct ResultLimits {
  double scaling_factor = 1;
  double lower_limit = 0;
  double below_replacement = 0;
  double upper_limit = 0;
  double above_replacement = 0;

  double Apply(double value) const {
    const double scaled = value * scaling_factor;
    const double capped = scaled > upper_limit ? above_replacement : scaled;
    return scaled >= lower_limit ? capped : below_replacement;
  }
};

struct MeteoSettings {
  MeteoMethod method = MeteoMethod::kIdw;
  std::vector<TableFile> tables;  // the second holds the gradients of methods 6 and 8
  std::string regression_file;
  InversionSettings inversion;  // methods 10 and 11
  LapseRates lapse_rates;       // method 12
  ResultSettings result;
  ValidRange range;
  double idw_exponent = 2;
  double idw_fraction = 0;  // share of IDW in methods 3 and 11
  double max_distance = 0;  // m
  Anisotropy anisotropy;
  ResultLimits limits;
  std::optional<ScenarioSettings> scenario;
};

/// Reads the whole section, also with a method that is not known.
MeteoSettings ReadParameters(SectionReader section);

/// Fails unless the method is one of the twelve.
void RequireKnownMethod(DiagStream& diag, MeteoMethod method);

/// The second line of the input's statistics file.
std::string StatisticsTitle(const MeteoSettings& settings, const std::string& input_name,
                            const std::string& zone_file, const std::string& control_file);

}  // namespace brumo
