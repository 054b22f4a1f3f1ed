/*
 * Steps through a list of grid files, keeping the date and the name of the current row; each name
 * is read from the line on which `rows_` has just found a date.
 */
#include "meteo/files/grid_list_file.h"

namespace brumo {

GridListFile::GridListFile(DiagStream& diag, const TableFile& file, std::string_view input_name,
                           const Date& start)
    : rows_(diag, file.name), extra_columns_(file.extra_columns), date_(start) {
  constexpr int kHeaderLines = 5;
  if (!rows_.is_open()) diag.Fatal(ErrorCode::kMeteoInput, "\nerror opening file ", file.name);
  // The result can be ignored: if the file ends within the header, `FindStartDate` finds no row
  // and fails.
  for (int line = 0; line < kHeaderLines; ++line) rows_.NextHeaderLine();
  rows_.FindStartDate(input_name, start);
  ReadGridName();
}

bool GridListFile::NextGridName() {
  const std::optional<Date> date = rows_.NextRow();
  if (!date) return false;
  date_ = *date;
  ReadGridName();
  return true;
}

void GridListFile::ReadGridName() {
  rows_.SkipItems(extra_columns_, "additional columns");
  const std::optional<std::string_view> name = rows_.line().Word();
  if (!name) rows_.Refuse("expected the name of a grid file");
  grid_name_ = *name;
}

}  // namespace brumo
