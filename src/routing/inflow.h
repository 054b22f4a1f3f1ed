// Water that enters a description from outside its subbasins (ZL), through a channel of its own.
#pragma once

#include <optional>
#include <span>

#include "routing/channels/network.h"
#include "routing/description/description.h"
#include "routing/description/step_series.h"

namespace brumo {

class Inflow {
 public:
  /// An inflow from a file finds its row for `start`. `position` counts the inflows of the
  /// description from 1, for messages.
  Inflow(DiagStream& diag, const InflowItem& item, int position, int outlet_code, const Date& start,
         const RiverNetwork& network);

  void WriteWqTable() const;
  void InitDelayLines();
  /// Takes the row of a regular step, if the inflow has a file.
  void ReadExternalInflow(const Date& date);
  /// Leaves in `series` what the channel adds to the outlet, in mm per step over `outlet_area` km².
  void Route(std::span<double> series, double outlet_area);

  /// In mm per step over the channel's own area.
  double Flow() const;
  int number() const { return item_.number; }
  bool is_internal() const { return item_.mode == InflowMode::kIntern; }
  Channel& channel() { return channel_; }
  const Channel& channel() const { return channel_; }

 private:
  void OpenFile(int position, const Date& start);
  double ValueOfRow() const;

  DiagStream& diag_;
  const RiverNetwork& network_;
  InflowItem item_;
  int outlet_code_;
  Channel channel_;
  std::optional<StepSeries> file_;
  double discharge_;  // m³/s, unless the inflow is internal
};

}  // namespace brumo
