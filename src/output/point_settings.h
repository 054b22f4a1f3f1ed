// The file blocks of the section [special_output]; docs/point-output.md describes them.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/cells/domain.h"
#include "core/files/control_file.h"

namespace brumo {

struct SamplePoint {
  double x = 0;              // map units
  double y = 0;              // map units
  std::optional<int> level;  // the layer of a stack
  Position position;
};

/// One grid, and the points at which it is sampled.
struct EntitySettings {
  std::string id;
  std::string symbol;
  std::vector<SamplePoint> points;
};

struct PointFileSettings {
  std::string header;
  std::string file_name;
  std::vector<EntitySettings> entities;
};

/// Reads the line "numfiles = n;".
int ReadFileCount(SectionReader& section);

/// Reads the next file block, and places its points on the raster.
PointFileSettings ReadFileBlock(SectionReader& section, const GridGeometry& geometry);

}  // namespace brumo
