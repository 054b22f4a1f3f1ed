// The infiltration model: rain that falls faster than the soil takes it in runs off at once.
#pragma once

#include <memory>

#include "core/frame/step_outputs.h"
#include "vertical/soil/soil_model.h"

namespace brumo {

struct InfiltrationSettings {
  ResultSettings excess;
  GridOutput saturation;
  double Pmacro = 0;  // share of the excess that macropores lead into the soil after all
};

/// The soil model, with the infiltration before each of its steps. Either may be off, but there is
/// no infiltration without the soil.
class infiltrationsmodellklasse : public bodenmodellklasse {
 public:
  infiltrationsmodellklasse(RunContext& context, const ParameterTables& tables);

  void RunTimeStep(const Date& date) override;
  void FlushStatistics() override;
  void Release() override;

 private:
  void SetUp(const InfiltrationSettings& infiltration);
  GridTableEntry& Register(const std::string& identifier, const GridOutput& file);
  void StepInfiltration(const Date& date);
  void StepCell(Cell cell);

  bool computes_ = false;
  double Pmacro_ = 0;
  Grid* fillable_porosity_ = nullptr;
  GridTableEntry* excess_ = nullptr;      // mm per step
  GridTableEntry* saturation_ = nullptr;  // 1 where the last step left the surface saturated
  std::unique_ptr<zonalstatistic> excess_statistics_;
  StepOutputs outputs_;  // into the statistics file and to the write codes
};

}  // namespace brumo
