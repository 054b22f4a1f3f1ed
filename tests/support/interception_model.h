// The interception model for tests.
#pragma once

#include <string>

#include "core/base/text.h"

namespace brumo {

/// The section [interception_model] without its header, with 0.25 mm per unit of leaf area. The
/// files are "throughfall", "ei" and "si", each as ".grd" and ".txt".
inline std::string InterceptionSection(int method, bool reads_storage = false,
                                       const std::string& time_step = "$time", int write_code = 3) {
  std::string text = Concat("1\n", time_step, "\n", method, "\n");
  for (const char* name : {"throughfall", "ei", "si"}) {
    text += Concat(name, ".grd\n", write_code, "\n", name, ".txt 2001\n");
  }
  return text + Concat("0.25\n", reads_storage ? 1 : 0, "\n");
}

}  // namespace brumo
