// The sound models that get damaged. Between them they use every sub-model and every method.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace brumo {

/// The bytes of files by their names.
using Files = std::map<std::string, std::string>;

struct Model {
  std::string name;
  Files inputs;
};

std::vector<Model> BuildModels();

}  // namespace brumo
