// The control file's sections of operating rules.
#pragma once

#include "core/frame/module.h"
#include "routing/water_works/rule_table.h"

namespace brumo {

enum class RuleOwner { kReservoir, kAbstraction };

/// Reads the section of the reservoir with the code `number`, or of the abstraction with it.
RuleTable ReadRuleTable(const modelobject& module, RuleOwner owner, int number);

}  // namespace brumo
