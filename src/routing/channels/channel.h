// Flood routing in one channel: translation in a delay line, retention in linear storages.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "core/base/diagnostics.h"
#include "routing/channels/stage_table.h"

namespace brumo {

/// What all channels of a run have in common.
struct ChannelResolution {
  DischargeRange range;
  double interval = 0;    // minutes
  int sub_intervals = 0;  // of a step
};

/// A channel is cut into a chain of sub-channels, so many that the travel time through one of them
/// varies by at most a step. Flows are in mm per step, one value per sub-interval.
class Channel {
 public:
  struct SubChannel {
    std::vector<double> Qaus;  // the outflow of the previous step
    double qvzuq = 0;          // the flood plains' share in the previous step
    int fill_level = 0;        // the position in the delay line just after its last water
  };

  /// Refuses a channel without a finite travel time. Its size follows from the table, but its
  /// storages are only made by `Allocate`, once the memory of all channels is known to suffice.
  /// `name` is for messages.
  Channel(DiagStream& diag, std::string name, const ChannelParams& params,
          const ChannelResolution& resolution);

  /// The bytes of its storages, with `lines` delay lines of its length.
  double StorageBytes(int lines = 1) const;
  /// Expects at most `kMostStorageElements`.
  void Allocate();

  /// Starts with `line_flow` on its way and `flow` in the storages.
  void InitDelayLines(double flow, double line_flow);
  /// Takes the inflow of a step and leaves the outflow in its place.
  void Route(std::span<double> series);

  const ChannelParams& params() const { return params_; }
  const ChannelResolution& resolution() const { return resolution_; }
  const wqtab& table() const { return table_; }
  /// Of one sub-channel, in sub-intervals, for a row of the table.
  int delay(int row) const { return delays_[row]; }
  /// M · (sub-intervals + longest delay), which may be more than can be counted or held.
  double storage_elements() const { return storage_elements_; }
  /// As positions in its delay line are ints.
  static constexpr double kMostStorageElements = 2'147'483'647.0 - 10'000;
  const std::string& name() const { return name_; }
  double main_recession() const { return main_recession_; }
  double plain_recession() const { return plain_recession_; }

  /// Whether it has never held water, like most in the passes before the first step. Routing it
  /// then costs next to nothing.
  bool is_dry() const { return dry_; }
  /// Must follow a change of the state from outside.
  void MarkRestored() { dry_ = false; }
  /// Appends all that the next `Route` depends on, apart from its input. Of a dry channel that is
  /// only the fact, as it still holds what it was given at the start.
  void AppendState(std::vector<double>& values) const;
  /// The state. Both start at the channel's outlet.
  std::span<double> delay_line() { return delay_line_; }
  std::span<const double> delay_line() const { return delay_line_; }
  std::span<SubChannel> sub_channels() { return sub_channels_; }
  std::span<const SubChannel> sub_channels() const { return sub_channels_; }

 private:
  double CountSubChannels() const;
  int SegmentLength() const { return resolution_.sub_intervals + delays_.front(); }
  int EntryPosition(int sub_channel, double flow) const;
  /// Returns the sub-channel's part of its delay line that leaves it in this step.
  std::span<const double> Translate(int sub_channel, std::span<const double> series);
  void Retain(SubChannel& sub_channel, std::span<const double> inflows,
              std::span<double> outflows) const;

  std::string name_;
  ChannelParams params_;
  ChannelResolution resolution_;
  wqtab table_;
  double main_recession_;
  double plain_recession_;
  std::vector<int> delays_;
  double sub_channel_count_ = 0;
  double storage_elements_ = 0;
  std::vector<double> delay_line_;  // one segment per sub-channel
  std::vector<SubChannel> sub_channels_;
  bool dry_ = false;
};

}  // namespace brumo
