// A regression file: the lines of an elevation regression for every time step.
#pragma once

#include <array>
#include <fstream>
#include <optional>

#include "meteo/files/dated_rows.h"
#include "meteo/interpolation/regression.h"

namespace brumo {

/// Reads the text form and the binary form.
class RegressionFile {
 public:
  /// Stands at the record of `start`. `input_name` is for messages.
  RegressionFile(DiagStream& diag, const std::string& path, ValidRange range,
                 std::string_view input_name, const Date& start);

  const std::string& path() const { return text_.path(); }
  /// Of the current record, which may be the end marker.
  const Date& date() const { return date_; }
  const RegressionParameters& parameters() const { return parameters_; }

  /// False at the end marker and at the end of the file.
  bool NextRegressionRecord();

 private:
  static constexpr std::size_t kValuesPerRecord = 11;

  bool is_binary() const { return binary_.is_open(); }
  void RecogniseForm();
  std::optional<Date> NextBinaryDate();
  double ReadValue(std::size_t column);
  void ReadParameters();

  DiagStream& diag_;
  ValidRange range_;
  DatedRows text_;
  std::ifstream binary_;
  std::size_t binary_records_ = 0;
  std::array<double, kValuesPerRecord> binary_values_{};  // not a number where the file ends
  Date date_;
  RegressionParameters parameters_;
};

}  // namespace brumo
