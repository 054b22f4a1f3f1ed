// The output file of a reservoir or an abstraction: one row of numbers per step.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "core/base/date.h"
#include "core/files/output_file.h"

namespace brumo {

class StepOutput {
 public:
  /// Creates the file with its header. `kind` and `number` name the owner, and `titles` holds a
  /// tab and a title for each value of a row.
  StepOutput(DiagStream& diag, const std::string& path, std::string_view kind, int number,
             std::string_view titles, std::size_t rows_per_buffer);

  void AddOutputRow(const Date& date, std::span<const double> values);
  void FlushOutput();

 private:
  DiagStream& diag_;
  RowWriter rows_;
  std::size_t rows_per_buffer_;
};

}  // namespace brumo
