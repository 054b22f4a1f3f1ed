// The section [ExternalCoupling]. It is read and checked, but nothing is exchanged.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/frame/module.h"

namespace brumo {

struct ExternalInput {
  std::string file_name;
  std::string entity;
  int fill_code = 0;
  int rename_code = 0;
};

struct ExternalOutput {
  std::string name;
  std::string entity;
  std::string write_code;  // a word, such as "Sum"
};

struct CouplingSettings {
  int mode = 0;
  std::string awaited_semaphore;
  int wait_interval = 0;
  char time_unit = 'I';        // one of I, H, D, M and Y
  int external_time_step = 0;  // minutes
  std::vector<ExternalInput> grids_to_read;
  std::vector<ExternalOutput> grids_to_write;
  std::vector<ExternalOutput> statistics_to_write;
  std::string own_semaphore;
  std::string own_semaphore_content;
};

/// Nothing without the section, or with the mode 0.
std::optional<CouplingSettings> GetCouplingParameters(const modelobject& module);

}  // namespace brumo
