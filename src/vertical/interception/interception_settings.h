// The section [interception_model]; docs/interception.md describes it.
#pragma once

#include "core/frame/result.h"

namespace brumo {

/// The demand with which the canopy's water evaporates.
enum class InterceptionMethod { kNoEvaporation, kPotentialTranspiration, kWetCanopyEvaporation };

struct InterceptionSettings {
  InterceptionMethod method = InterceptionMethod::kNoEvaporation;
  ResultSettings throughfall;
  ResultSettings evaporation;
  ResultSettings storage;
  double SIdicke = 0;  // mm per unit of leaf area index, for land uses without `IntercepCap`
  bool reads_storage = false;
};

InterceptionSettings ReadInterceptionSettings(SectionReader& section);

}  // namespace brumo
