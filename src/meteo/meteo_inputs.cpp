/*
 * Runs the set of inputs as one: each step of the run is passed on to the inputs in turn, and
 * ReadNextTimeStep tells whether the run goes on.
 */
#include "meteo/meteo_inputs.h"

#include <algorithm>

namespace brumo {

MeteoInputs::MeteoInputs(RunContext& context) {
  for (const std::string& name : context.settings.meteo_names) {
    // A deque leaves its elements in place as it grows, so pointers from Find and the references
    // to itself that an input hands out during construction stay valid.
    inputs_.emplace_back(context, name, shared_weights_).SetInitialised(true);
  }
}

meteointerpol* MeteoInputs::Find(std::string_view name) {
  const auto input = std::ranges::find(inputs_, name, &meteointerpol::name);
  return input == inputs_.end() ? nullptr : &*input;
}

Date MeteoInputs::GetCurrentDate() const {
  return inputs_.empty() ? kNoDate : inputs_.front().GetCurrentDate();
}

void MeteoInputs::CalcStationRegression() {
  for (meteointerpol& input : inputs_) input.CalcStationRegression();
}

void MeteoInputs::InterpolateTimeStep(const Date& date) {
  for (meteointerpol& input : inputs_) input.InterpolateTimeStep(date);
}

void MeteoInputs::WriteResultGrids() {
  for (meteointerpol& input : inputs_) input.WriteResultGrid();
}

bool MeteoInputs::ReadNextTimeStep() {
  // Needed for front below, and it ends a run without inputs after its one step.
  if (inputs_.empty()) return false;
  for (meteointerpol& input : inputs_) input.ReadNextTimeStep();
  // The run goes on as long as one input still has data.
  if (!std::ranges::all_of(inputs_, &meteointerpol::IsEndOfData)) return true;

  const meteointerpol& first = inputs_.front();
  if (!first.time().ends_run) {
    first.diag().Warning("the meteorological data end before the end date ",
                         DateText(first.end_date()), ": the last date simulated is ",
                         DateText(first.date()), ", and the end-of-run grids were not written");
  }
  return false;
}

void MeteoInputs::SetEndToCurrentDate() {
  for (meteointerpol& input : inputs_) input.SetEndToCurrentDate();
}

void MeteoInputs::FlushStatistics() {
  for (meteointerpol& input : inputs_) input.FlushStatistics();
}

void MeteoInputs::Release() {
  std::for_each(inputs_.rbegin(), inputs_.rend(), [](meteointerpol& input) { input.Release(); });
}

}  // namespace brumo
