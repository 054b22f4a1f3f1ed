#include "routing/channels/channel.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/base/date.h"
#include "core/base/numerics.h"

namespace brumo {
namespace {

double MaxOfSubintervals(std::span<const double> series) { return std::ranges::max(series); }

}  // namespace

Channel::Channel(DiagStream& diag, std::string name, const ChannelParams& params,
                 const ChannelResolution& resolution)
    : name_(std::move(name)),
      params_(params.WithDefaults()),
      resolution_(resolution),
      table_(params_, resolution.range, resolution.interval),
      main_recession_(std::exp(-1 / params_.kh)),
      plain_recession_(std::exp(-1 / params_.kv)) {
  for (const StageRow& row : table_.rows()) {
    if (!std::isfinite(row.travel_time)) {
      diag.Fatal(ErrorCode::kControlFile, "the channel of ", name_,
                 " has no finite travel time at ", row.q,
                 " l/s/km^2; check its cross-section and the discharge range");
    }
  }
  const double count = CountSubChannels();
  const int steps = resolution.sub_intervals;
  for (const StageRow& row : table_.rows()) {
    delays_.push_back(
        Truncate(row.travel_time / count / resolution.interval * kMinutesPerHour * steps));
  }
  sub_channel_count_ = count;
  storage_elements_ = std::trunc((steps + static_cast<double>(std::ranges::max(delays_))) * count);
}

double Channel::StorageBytes(int lines) const {
  const double steps = resolution_.sub_intervals;
  const double line = (steps + storage_elements_) * sizeof(double);
  const double sub_channel = sizeof(SubChannel) + steps * sizeof(double);
  return lines * line + sub_channel_count_ * sub_channel;
}

void Channel::Allocate() {
  const int steps = resolution_.sub_intervals;
  delay_line_.resize(steps + Truncate(storage_elements_));
  sub_channels_.assign(Truncate(sub_channel_count_), {.Qaus = std::vector<double>(steps)});
}

/// The smallest count for which the travel times of a sub-channel differ by at most a step.
double Channel::CountSubChannels() const {
  const double slowest = table_.rows().front().travel_time;
  const double fastest = table_.rows().back().travel_time;
  const double step = resolution_.interval / kMinutesPerHour;
  const auto too_few = [&](double count) { return slowest / count > fastest / count + step; };
  // Too few, by far more than rounding can change, up to two below the ratio.
  constexpr double kExactCounts = 9e15;
  double count = std::clamp(std::floor((slowest - fastest) / step) - 2, 1.0, kExactCounts);
  while (count < kExactCounts && too_few(count)) ++count;
  return count;
}

void Channel::InitDelayLines(double flow, double line_flow) {
  dry_ = flow == 0 && line_flow == 0;
  std::ranges::fill(delay_line_, line_flow);
  for (int i = 0; i < std::ssize(sub_channels_); ++i) {
    std::ranges::fill(sub_channels_[i].Qaus, flow);
    sub_channels_[i].qvzuq = 0;
    sub_channels_[i].fill_level = EntryPosition(i, flow);
  }
}

void Channel::Route(std::span<double> series) {
  dry_ = dry_ && std::ranges::all_of(series, [](double flow) { return flow == 0; });
  if (dry_) return;
  // The order matters beyond the direction of flow: a sub-channel writes past the end of its
  // segment, over what its upstream neighbour has just given off.
  for (int i = static_cast<int>(sub_channels_.size()) - 1; i >= 0; --i) {
    Retain(sub_channels_[i], Translate(i, series), series);
  }
}

void Channel::AppendState(std::vector<double>& values) const {
  values.push_back(dry_ ? 1 : 0);
  if (dry_) return;
  values.insert(values.end(), delay_line_.begin(), delay_line_.end());
  for (const SubChannel& sub_channel : sub_channels_) {
    values.insert(values.end(), sub_channel.Qaus.begin(), sub_channel.Qaus.end());
    values.push_back(sub_channel.qvzuq);
    values.push_back(sub_channel.fill_level);
  }
}

int Channel::EntryPosition(int sub_channel, double flow) const {
  // A segment is as long as the lowest flow needs. Flood plains can make a flow slower still, and
  // water that entered beyond the segment would never arrive.
  const int delay = std::min(delays_[table_.TableIndex(flow)], delays_.front());
  return sub_channel * SegmentLength() + resolution_.sub_intervals + delay;
}

/// Slower water leaves a gap behind the earlier water, which is filled with the smaller of the two
/// flows. Faster water takes the place of what it overtakes. Neither rule conserves the volume.
std::span<const double> Channel::Translate(int sub_channel, std::span<const double> series) {
  const auto line = delay_line_.begin();
  const int entry = EntryPosition(sub_channel, MaxOfSubintervals(series));
  int& fill_level = sub_channels_[sub_channel].fill_level;
  if (entry > fill_level) {
    const double gap_flow = std::min(line[fill_level - 1], series.front());
    std::fill(line + fill_level, line + entry, gap_flow);
  }
  std::ranges::copy(series, line + entry);

  const int steps = resolution_.sub_intervals;
  const auto segment = line + sub_channel * SegmentLength();
  std::copy(segment + steps, segment + steps + SegmentLength(), segment);
  fill_level = entry;
  return {segment, segment + steps};
}

/// Two linear storages side by side, for the main channel and for the flood plains.
void Channel::Retain(SubChannel& sub_channel, std::span<const double> inflows,
                     std::span<double> outflows) const {
  const double a = main_recession_;
  const double b = plain_recession_;
  const double f = table_.rows()[table_.TableIndex(MaxOfSubintervals(inflows))].plain_share;
  const double f_before = sub_channel.qvzuq;
  for (std::size_t m = 0; m < inflows.size(); ++m) {
    const double inflow = inflows[m];
    const double before = sub_channel.Qaus[m];
    const double outflow = (1 - a) * (1 - f) * inflow + a * (1 - f_before) * before +
                           (1 - b) * f * inflow + b * f_before * before;
    outflows[m] = outflow;
    sub_channel.Qaus[m] = outflow;
  }
  sub_channel.qvzuq = f;
}

}  // namespace brumo
