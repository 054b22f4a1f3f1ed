// The potential evapotranspiration by the chosen method.
#pragma once

#include <optional>

#include "core/frame/step_outputs.h"
#include "vertical/evapotranspiration/layered_demand.h"

namespace brumo {

class PotentialDemand {
 public:
  /// Borrows all that it is given.
  PotentialDemand(teilmodellklasse& module, const EvapotranspirationSettings& settings,
                  const ParameterTables& tables, EvaporationInputs& inputs,
                  EvaporationResults& results);
  PotentialDemand(const PotentialDemand&) = delete;
  PotentialDemand& operator=(const PotentialDemand&) = delete;

  /// These work for the module's date.
  void Compute();
  void RecordAndWrite();

 private:
  void NameOutputs();
  void ComputeHamon();
  void ComputeWendling();
  void ComputeHaude();
  /// The empirical methods know one demand, `formula(Cell)`, for dry and for wet leaves.
  void FillSingleLayer(const auto& formula);

  const teilmodellklasse& module_;
  const EvapotranspirationSettings& settings_;
  const EvaporationInputs& inputs_;
  EvaporationResults& results_;
  Daylight daylight_;
  std::optional<LayeredDemand> penman_monteith_;
  StepOutputs outputs_;
};

}  // namespace brumo
