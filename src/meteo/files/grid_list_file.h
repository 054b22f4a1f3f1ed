// A grid list: the name of a grid file for every time step.
#pragma once

#include "meteo/files/dated_rows.h"
#include "meteo/meteo_settings.h"

namespace brumo {

class GridListFile {
 public:
  /// Stands at the row of `start`. `input_name` is for messages.
  GridListFile(DiagStream& diag, const TableFile& file, std::string_view input_name,
               const Date& start);

  const Date& date() const { return date_; }
  const std::string& grid_name() const { return grid_name_; }

  /// False at the end of the file.
  bool NextGridName();

 private:
  void ReadGridName();

  DatedRows rows_;
  int extra_columns_;
  Date date_;
  std::string grid_name_;
};

}  // namespace brumo
