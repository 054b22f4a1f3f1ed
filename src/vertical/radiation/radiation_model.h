// The radiation correction: how slope, aspect and shadows change the sunlight and the temperature.
#pragma once

#include <optional>
#include <span>

#include "core/frame/step_outputs.h"
#include "submodel/submodel.h"
#include "vertical/radiation/insolation.h"
#include "vertical/radiation/radiation_settings.h"

namespace brumo {

/// With steps longer than half a day it provides "temperature_night", also while it is off.
class expokorrklasse : public teilmodellklasse {
 public:
  explicit expokorrklasse(RunContext& context);

  void RunTimeStep(const Date& date) override;

  /// A cell's direct sunlight relative to open, level ground. Null unless the flow control is 1.
  const Grid* GetCorrectionGrid() const { return GetFlowControl() == 1 ? &factor_->grid : nullptr; }

 private:
  void RegisterGrids();
  GridTableEntry* RegisterZeros(std::string identifier, const GridOutput& output);

  /// Counts the step down to the next one that is corrected.
  bool SkipsStep();
  void SumSunlight(std::span<const Sunbeam> beams);
  /// Spreads the shadows of a sub-interval into the shadow grid, and writes it.
  void OutputShadows(const ShadowBits& shaded, std::size_t sub_interval);
  void SpreadShadows(const ShadowBits& shaded, CellRange block);
  void WriteShadows(std::size_t sub_interval);
  /// Also spreads `last_shadows`, if there are any.
  void Correct(double on_level_ground, const ShadowBits* last_shadows);
  void CorrectTemperature(CellRange block, bool has_sun);
  /// The night temperature is the temperature before the correction.
  void KeepNightTemperature(CellRange block);

  RadiationSettings radiation_;
  const Grid* temperature_ = nullptr;  // °C
  std::optional<Insolation> insolation_;
  int steps_to_skip_ = 0;

  GridTableEntry* factor_ = nullptr;
  GridTableEntry* shadow_ = nullptr;
  Grid* received_ = nullptr;                         // Wh/m²
  GridTableEntry* corrected_temperature_ = nullptr;  // °C; may be absent
  Grid* night_temperature_ = nullptr;                // °C; may be absent
  StepOutputs outputs_{*this};                       // to the write codes
};

}  // namespace brumo
