// The blocks of the section [RegionalSuperposition].
#pragma once

#include <string>
#include <vector>

#include "core/frame/module.h"
#include "core/frame/result.h"

namespace brumo {

/// An input grid with its weight in every region.
struct SuperpositionEntity {
  const Grid* grid = nullptr;
  std::vector<double> weights;  // in the order of the run's region table
};

struct SuperpositionSettings {
  std::string name;  // the identifier of the result
  std::vector<SuperpositionEntity> entities;
  ResultSettings result;
};

/// The line "NumberOfEntities = n;".
int ReadSuperpositionCount(SectionReader& section);

/// Reads the next block, and checks it against the grids and the regions of `module`'s run.
SuperpositionSettings ReadSuperposition(SectionReader& section, const modelobject& module);

}  // namespace brumo
