/*
 * Carries the outflow of one or several source subbasins through a channel to an outlet. The
 * sources are combined to a weighted mean, the channel routes that single series, and the result
 * is scaled to the outlet's area. The weights depend on area shares and factors, so
 * `InitDelayLines`, which sets them, has to run before the first `Route`.
 */
#include "routing/tributary.h"

#include <algorithm>

#include "routing/channels/stage_table_file.h"

namespace brumo {

Tributary::Tributary(DiagStream& diag, const TributaryItem& item, int outlet_code,
                     const RiverNetwork& network)
    : network_(network),
      summed_(item.summed),
      codes_(item.codes),
      outlet_code_(outlet_code),
      channel_(diag, Concat(summed_ ? "SUMTRIB " : "OL ", codes_.front(), " in TG ", outlet_code),
               item.channel, network.resolution) {
  // Keeps the order of the codes. The first source has a special role, since the channel's own
  // delay line belongs to it.
  for (const int code : codes_) sources_.push_back({.zone = network.subbasins.ZoneOfCode(code)});
}

double Tributary::CatchmentShare() const {
  double share = 0;
  for (const Source& source : sources_) share += network_.shares.share[source.zone];
  return share;
}

void Tributary::WriteWqTable(DiagStream& diag) const {
  std::string source = Concat(summed_ ? "subbasins " : "subbasin ", codes_.front());
  for (std::size_t i = 1; i < codes_.size(); ++i) {
    // Codes 3, 5 and 7 become "subbasins 3, 5 and 7".
    source += Concat(i + 1 == codes_.size() ? " and " : ", ", codes_[i]);
  }
  brumo::WriteWqTable(diag, Printf("wq_table.%.3d", sources_.front().zone), channel_, source,
                      outlet_code_);
}

void Tributary::InitDelayLines() {
  SetWeights();
  const auto line_flow = [&](int zone) {
    return network_.gauged_flows[zone].value_or(network_.SubbasinFlows[zone]);
  };
  const int first = sources_.front().zone;
  channel_.InitDelayLines(network_.SubbasinFlows[first], line_flow(first));
  // The other sources get lines of the same length, which is known only once the channel has
  // initialised its own.
  for (Source& source : std::span(sources_).subspan(1)) {
    source.idle_line.assign(channel_.delay_line().size(), line_flow(source.zone));
  }
}

/// A flow in mm refers to its catchment's area divided by the area factor, at either end.
void Tributary::SetWeights() {
  const ZoneShareTable& shares = network_.shares;
  if (!summed_) {
    // A single source keeps its weight of 1, so the whole conversion lies in the outlet weight.
    outlet_weight_ = area_share_ / shares.factor[sources_.front().zone];
    return;
  }
  double total = 0;
  for (Source& source : sources_) {
    // With shares of 0.2 and 0.1 and factors of 1 and 0.5, both sources come to 0.2 and weigh one
    // half each. At an outlet with share 0.8 and factor 1, the outlet weight is 0.4 / 0.8 = 0.5.
    source.weight = shares.share[source.zone] / shares.factor[source.zone];
    total += source.weight;
  }
  // If the total is 0 the weights become 0, which avoids a division by zero.
  for (Source& source : sources_) source.weight = total > 0 ? source.weight / total : 0;
  const int outlet = network_.subbasins.ZoneOfCode(outlet_code_);
  outlet_weight_ = shares.factor[outlet] / shares.share[outlet] * total;
}

void Tributary::Route(std::span<double> series) {
  GatherInflow(series);
  channel_.Route(series);
  for (double& flow : series) flow *= outlet_weight_;
}

void Tributary::AppendInflow(std::vector<double>& values) const {
  const std::size_t start = values.size();
  values.resize(start + network_.resolution.sub_intervals);
  // The span is taken after the resize, which may have moved the values. Gathering does not touch
  // the channel, so its state stays as it is.
  GatherInflow(std::span(values).subspan(start));
}

void Tributary::GatherInflow(std::span<double> series) const {
  const std::optional<double>& observed = network_.gauged_flows[sources_.front().zone];
  // A gauged flow is one value for the step and fills all sub-intervals alike; the computed flows
  // are then left out. Without it the series starts from 0 for the sum below.
  std::ranges::fill(series, observed.value_or(0));
  if (observed) return;
  for (const Source& source : sources_) {
    const std::vector<double>& flows = network_.SubintervalFlows[source.zone];
    for (std::size_t m = 0; m < series.size(); ++m) series[m] += source.weight * flows[m];
  }
}

}  // namespace brumo
