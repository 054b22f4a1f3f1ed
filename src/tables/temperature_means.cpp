/*
 * Adds up the day's mean temperature step by step and derives from it a running mean over at most
 * seven days, with a history for each cell. UpdateWeeklyMean needs the finished sum of the day, so
 * it comes after the last AddStep and before StartNextDay clears the sum.
 */
#include "tables/temperature_means.h"

#include <algorithm>
#include <string>
#include <utility>

#include "core/cells/cell_loop.h"
#include "tables/grid_links.h"

namespace brumo {
namespace {

constexpr int kDaysPerWeek = 7;
constexpr int kHistoryLayers = 9;
constexpr const char* kWeeklyMeanName = "TemperatureMOVAVG7";

}  // namespace

TemperatureMeans::TemperatureMeans(modelobject& module)
    : module_(module),
      daily_(LinkOrCreate(module, "TemperatureAVG")),
      own_history_(kHistoryLayers, Grid(module.domain(), 0)) {}

void TemperatureMeans::LinkWeeklyMean() {
  weekly_ = module_.grids().Find(kWeeklyMeanName);
  // A supplied grid is not given the history as its stack: its sums over time would then be
  // taken from the stack's first layer.
  if (weekly_) return;
  weekly_ = &LinkOrCreateMasked(module_, kWeeklyMeanName, daily_.output.code().digits % 10);
  // The history moves into the entry's stack and leaves own_history_ empty, so history_ has to be
  // pointed at the new place.
  weekly_->stack = std::exchange(own_history_, {});
  history_ = &weekly_->stack;
}

void TemperatureMeans::AddStep(double step_minutes) {
  const Grid& temperature = Temperature();
  const double share_of_day = step_minutes / kMinutesPerDay;
  ForEachCell(module_.domain(),
              [&](Cell cell) { daily_.grid[cell] += share_of_day * temperature[cell]; });
}

void TemperatureMeans::UpdateWeeklyMean() {
  days_ = std::min(days_ + 1, kDaysPerWeek);
  ForEachCell(module_.domain(), [&](Cell cell) {
    double mean = daily(cell);
    double sum = 0;
    // Each pass adds one day and moves it a layer back: today goes to layer 1, the old layer 6 to
    // layer 7, and the old layer 7 drops out unsummed. With 10 on the first day and 14 on the
    // second, the sum is 24, as unfilled layers hold 0, and the mean is 24 / 2 = 12.
    for (int age = 1; age <= kDaysPerWeek; ++age) {
      sum += mean;
      std::swap(mean, (*history_)[age][cell]);
    }
    weekly_->grid[cell] = sum / days_;
  });
  module_.OutputGrid(*weekly_);
}

const Grid& TemperatureMeans::Temperature() {
  if (!temperature_) temperature_ = module_.FindGrid("temperature");
  if (!temperature_) {
    module_.diag().Fatal(ErrorCode::kGridMissing,
                         "could not find grid with label \"temperature\". \nThis grid must be "
                         "present (either by interpolating or by reading or as standard grid) for "
                         "using dynamic phenology");
  }
  return *temperature_;
}

}  // namespace brumo
