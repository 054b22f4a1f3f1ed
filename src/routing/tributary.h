// A channel that carries the outflow of one subbasin (OL), or of several together (SUMTRIB).
#pragma once

#include <span>
#include <vector>

#include "routing/channels/network.h"
#include "routing/description/description.h"

namespace brumo {

class Tributary {
 public:
  Tributary(DiagStream& diag, const TributaryItem& item, int outlet_code,
            const RiverNetwork& network);

  /// The share of the total area that drains through the channel, as far as it is known yet.
  double CatchmentShare() const;
  /// Takes the channel's part in the outlet's catchment, times the outlet's area factor.
  void SetAreaShare(double share) { area_share_ = share; }

  void WriteWqTable(DiagStream& diag) const;
  /// With a delay line for each source.
  double StorageBytes() const { return channel_.StorageBytes(static_cast<int>(codes_.size())); }
  /// Comes after the areas of all descriptions have been checked.
  void InitDelayLines();
  /// Leaves in `series` what the channel adds to the outlet, in mm per step over the outlet's area.
  void Route(std::span<double> series);
  /// Appends what `Route` would give the channel now.
  void AppendInflow(std::vector<double>& values) const;

  bool summed() const { return summed_; }
  std::span<const int> codes() const { return codes_; }
  Channel& channel() { return channel_; }
  const Channel& channel() const { return channel_; }

  /// Calls `visit(zone, delay line)` for every further source, and last for the first.
  void ForEachDelayLine(const auto& visit) {
    for (Source& source : std::span(sources_).subspan(1)) {
      visit(source.zone, std::span(source.idle_line));
    }
    visit(sources_.front().zone, channel_.delay_line());
  }

 private:
  struct Source {
    int zone = 0;
    double weight = 1;  // in the mean of all sources
    /// The state file has a delay line for every source, though only the first one's is in use.
    std::vector<double> idle_line;
  };

  void SetWeights();
  void GatherInflow(std::span<double> series) const;

  const RiverNetwork& network_;
  bool summed_;
  std::vector<int> codes_;
  int outlet_code_;
  std::vector<Source> sources_;
  Channel channel_;
  double area_share_ = 0;
  double outlet_weight_ = 0;
};

}  // namespace brumo
