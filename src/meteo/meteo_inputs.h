// All meteorological inputs of a run. Their rows are the run's time steps.
#pragma once

#include <deque>
#include <string_view>

#include "meteo/interpolator.h"

namespace brumo {

/// The operations are those of `meteointerpol`, for every input in the order of [meteo_names].
class MeteoInputs {
 public:
  explicit MeteoInputs(RunContext& context);

  /// The first input of this name, or null.
  meteointerpol* Find(std::string_view name);
  std::deque<meteointerpol>& inputs() { return inputs_; }
  /// The last input, or null.
  const meteointerpol* last() const { return inputs_.empty() ? nullptr : &inputs_.back(); }

  /// That of the first input. Without inputs a run has one step, on `kNoDate`.
  Date GetCurrentDate() const;
  void CalcStationRegression();
  void InterpolateTimeStep(const Date& date);
  void WriteResultGrids();
  /// False once all inputs have ended, with a warning if that is before the end date.
  bool ReadNextTimeStep();

  void SetEndToCurrentDate();
  void FlushStatistics();
  /// From the last input to the first.
  void Release();

 private:
  SharedIdwWeights shared_weights_;
  std::deque<meteointerpol> inputs_;
};

}  // namespace brumo
