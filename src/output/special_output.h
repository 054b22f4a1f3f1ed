// The module that writes time series of any grid at given coordinates.
#pragma once

#include <vector>

#include "output/point_file.h"
#include "submodel/submodel.h"

namespace brumo {

/// It is built and stepped last, so that it finds every grid, as the step has left it.
class SpecialOutputClass : public teilmodellklasse {
 public:
  explicit SpecialOutputClass(RunContext& context);

  /// Adds a row to every file, whatever the module's time interval.
  void RunTimeStep(const Date& date) override;
  void FlushStatistics() override;
  void Release() override { files_.clear(); }

 private:
  std::vector<SpecialOutputFile> files_;
};

}  // namespace brumo
