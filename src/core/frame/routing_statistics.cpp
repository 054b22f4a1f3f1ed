/*
 * Turns sums of simulated and observed discharge into measures of fit and appends them to the
 * statistics file as text tables. The caller fills the sums per zone and lag; each table applies
 * one measure to all of them, one line per lag and one column per zone. Both measures subtract
 * from 1 the ratio of an error term to the variance of the observations.
 */
#include "core/frame/routing_statistics.h"

#include <utility>

namespace brumo {
namespace {

constexpr std::string_view kRule = "----------------------\n";

// Fewer than three values give 0, which `ShareExplained` turns into a share of 1 when they are the
// observations.
double Variance(const Moments& m) {
  return m.count > 2 ? (m.sum_of_squares - m.sum * m.sum / m.count) / (m.count - 1) : 0;
}

double ShareExplained(double unexplained, const Moments& observations) {
  const double variance = Variance(observations);
  return variance == 0 ? 1 : 1 - unexplained / variance;
}

}  // namespace

double RSquare(const FitSums& sums) {
  const Moments& errors = sums.differences;
  // The errors are not centred on their mean. Observations 1, 2, 3 against simulations 2, 3, 4
  // give 3 / 2 = 1.5 over a variance of 1, so -0.5, while `ExplainedVariance` gives 1.
  const double mean_square = errors.count > 2 ? errors.sum_of_squares / (errors.count - 1) : 0;
  return ShareExplained(mean_square, sums.observations);
}

double ExplainedVariance(const FitSums& sums) {
  return ShareExplained(Variance(sums.differences), sums.observations);
}

routstatistic::routstatistic(DiagStream& diag, const ZoneTable& zones,
                             const StatisticsSettings& settings, ZoneValues header_values)
    : zonalstatistic(diag, zones, settings), header_values_(std::move(header_values)) {}

void routstatistic::WriteEfficiencyTable(const EfficiencySums& linear,
                                         const EfficiencySums& logarithmic) {
  if (!IsOn()) return;
  // Rows still pending go out first, so that the tables follow them.
  Flush();
  AppendTable("lin. R-square", "LIN. R-SQUARE", linear, RSquare);
  AppendTable("log. R-square", "LOG. R-SQUARE", logarithmic, RSquare);
  AppendTable("coeff.var.lin", "COEFF.VAR.LIN", linear, ExplainedVariance);
  AppendTable("coeff.var.log", "COEFF.VAR.LOG", logarithmic, ExplainedVariance);
  rows().row() += kRule;
  // The table text is not closed with `EndRow`, so the writer is flushed directly; `Flush` returns
  // at once when no rows are pending.
  rows().Flush();
}

void routstatistic::AppendTable(std::string_view label, std::string_view label_at_lag_0,
                                const EfficiencySums& sums, double (*measure)(const FitSums&)) {
  std::string& text = rows().row();
  text += kRule;
  for (int lag = -kLargestLag; lag <= kLargestLag; ++lag) {
    text += Concat(lag == 0 ? label_at_lag_0 : label, "\t", lag);
    for (const int zone : column_zones()) {
      text += '\t';
      AppendFixed(text, measure(sums.at(zone, lag)), decimals() - 1);
    }
    text += '\n';
  }
}

}  // namespace brumo
