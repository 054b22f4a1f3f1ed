/*
 * Compares routed discharge with observed rows, shifted by up to `kLargestLag` steps either way.
 * The constructor fills a window of observations around the start date. In each step `Current`
 * reads its middle, and `EndStep` then compares the simulated values with the whole window and
 * shifts it by one row. Two counters follow the end of the file: `rows_ahead_` tells whether the
 * middle is still a real row, and `reads_past_end_` when to stop comparing.
 */
#include "routing/gauges.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace brumo {
namespace {

constexpr std::size_t kBufferBytes = 1'000'000;
/// Far above any river in either unit, and low enough for the sums of squares to stay finite.
constexpr double kLargestDischarge = 1e30;

}  // namespace

std::optional<Gauges> Gauges::Open(DiagStream& diag, const GaugeSettings& settings,
                                   const Date& start) {
  StepSeries file(settings.file_name, kBufferBytes);
  if (file.is_open()) return Gauges(diag, std::move(file), settings, start);
  diag.Info("error opening ", settings.file_name,
            "\nRouting will be done without comparison to observed discharge data!");
  return std::nullopt;
}

Gauges::Gauges(DiagStream& diag, StepSeries file, const GaugeSettings& settings, const Date& start)
    : diag_(&diag),
      file_(std::move(file)),
      start_offset_(settings.start_offset),
      linear_(static_cast<int>(settings.columns.size())),
      logarithmic_(linear_) {
  RequireWellFormed();
  // Index 0 is left out. A column outside the file's values leaves the subbasin without a gauge.
  // Going up by zone keeps `gauges_` sorted, which the binary search in `Current` needs.
  for (int zone = 1; zone < std::ssize(settings.columns); ++zone) {
    const int column = settings.columns[zone];
    if (column >= 1 && column <= file_.value_count()) gauges_.push_back({zone, column - 1});
  }
  FillWindow(start);
}

// The start row first fills every slot, so that the lags before the start have a value, and
// `kLargestLag` + 1 shifts then bring it to the middle. With a largest lag of 2 and rows a, b, c,
// the window ends as a, a, a, b, c.
void Gauges::FillWindow(const Date& start) {
  if (!file_.Seek(start)) ++reads_past_end_;
  for (Gauge& gauge : gauges_) gauge.ObservedDischargeWindow.fill(file_.value(gauge.column));
  for (int lag = 0; lag <= kLargestLag; ++lag) {
    if (file_.ended()) ++reads_past_end_;
    ShiftInRow();
    NextRow();
  }
}

/// Past the end of the file this repeats its last row.
void Gauges::ShiftInRow() {
  for (Gauge& gauge : gauges_) {
    auto& window = gauge.ObservedDischargeWindow;
    std::shift_left(window.begin(), window.end(), 1);
    window.back() = file_.value(gauge.column);
    if (window.back() > kLargestDischarge) {
      diag_->Fatal(ErrorCode::kObservedFormat, "the observed discharge in ", file_.path(),
                   ", column ", gauge.column + 1, ", is ", window.back(), " on ",
                   DateText(file_.date()), "; expected at most ", kLargestDischarge);
    }
  }
  // Repeated rows do not count, so after the end `rows_ahead_` falls by one with each step until
  // `Current` has nothing more to give.
  if (!file_.ended()) ++rows_ahead_;
}

void Gauges::NextRow() {
  file_.Advance();
  // A broken row may turn up only as more of the file is loaded, so the check is made again at the
  // end.
  if (file_.ended()) RequireWellFormed();
}

void Gauges::RequireWellFormed() const {
  if (!file_.is_malformed()) return;
  diag_->Fatal(ErrorCode::kObservedFormat, "error analysing or reading ", file_.path(), " at row ",
               file_.lines_loaded(),
               " or before \n(e.g. due to wrong formatting or wrong number of columns or start "
               "date not found)");
}

std::optional<double> Gauges::Current(int zone) const {
  const auto gauge = std::ranges::lower_bound(gauges_, zone, {}, &Gauge::zone);
  if (rows_ahead_ == 0 || gauge == gauges_.end() || gauge->zone != zone) return std::nullopt;
  const double observed = gauge->ObservedDischargeWindow[kLargestLag];
  // A negative value counts as missing. 0 is an observation here, though `Compare` leaves it out.
  return observed >= 0 ? std::optional(observed) : std::nullopt;
}

void Gauges::EndStep(const Date& date, const ZoneValues& simulated) {
  if (!window_is_valid()) {
    const Date last = file_.date();
    diag_->Info("observed runoff: actual date ", date.day, ".", date.month, ".", date.year, " ",
                date.hour, "h not found (end of discharge file at ", last.day, ".", last.month, ".",
                last.year, ", ", last.hour, "h)");
  } else if (++steps_compared_ > start_offset_) {
    // The first `start_offset_` steps are counted but not compared: with an offset of 3, the
    // fourth is the first to enter.
    for (const Gauge& gauge : gauges_) Compare(gauge, simulated[gauge.zone], date);
  }

  rows_ahead_ = std::max(rows_ahead_ - 1, 0);
  ShiftInRow();
  NextRow();
  if (file_.ended() && window_is_valid()) {
    diag_->Info("end of discharge file reached!");
    ++reads_past_end_;
  }
}

void Gauges::Compare(const Gauge& gauge, double simulated, const Date& date) {
  if (std::abs(simulated) > kLargestDischarge) {
    diag_->Fatal(ErrorCode::kNotFinite, "the routed discharge at the gauge of column ",
                 gauge.column + 1, " is ", simulated, " on ", DateText(date), "; expected at most ",
                 kLargestDischarge);
  }
  for (int lag = -kLargestLag; lag <= kLargestLag; ++lag) {
    const double observed = gauge.ObservedDischargeWindow[lag + kLargestLag];
    if (observed <= 0) continue;
    linear_.at(gauge.zone, lag).Add(simulated, observed);
    // The logarithm needs positive values, so a step without simulated flow enters only the linear
    // sums.
    if (simulated > 0) {
      logarithmic_.at(gauge.zone, lag).Add(std::log(simulated), std::log(observed));
    }
  }
}

void Gauges::WriteEfficiencyTable(routstatistic& statistics) const {
  statistics.WriteEfficiencyTable(linear_, logarithmic_);
}

}  // namespace brumo
