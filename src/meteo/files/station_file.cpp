/*
 * Reads a station file: first a header that fixes the number and places of the stations, then one
 * value per station for each dated row. Values are matched to stations by position alone. After
 * construction, `FindStationStartDate` has to load the first row before `NextStationRecord` moves
 * on from it.
 */
#include "meteo/files/station_file.h"

#include <cmath>

namespace brumo {
namespace {

constexpr int kDateColumns = 4;

}  // namespace

StationFile::StationFile(DiagStream& diag, const TableFile& file, ValidRange range,
                         std::string_view input_name)
    : rows_(diag, file.name), extra_columns_(file.extra_columns) {
  diag.BeginDebug(Concat("reading station description for ", input_name, " from ", path(), " ..."));
  if (!rows_.is_open()) diag.Fatal(ErrorCode::kMeteoInput, "\nerror opening ", path());
  stations_ = ReadStationHeader();
  diag.BeginDebug(Concat(" (", stations_.size(), ") Stationen "));
  // Until the first row is read, every station holds the missing value.
  values_ = StationValues(std::vector(stations_.size(), range.missing()), range);
}

Stations StationFile::ReadStationHeader() {
  rows_.NextHeaderLine();  // the title
  // The altitudes decide how many stations there are. One more than the limit is requested, so
  // that a surplus shows up below instead of being cut off silently.
  Stations stations = {.altitudes = ReadHeaderNumbers("altitudes", kMostStations + 1)};
  const std::size_t count = stations.altitudes.size();
  if (count > kMostStations) rows_.Refuse("expected at most ", kMostStations, " stations");

  const auto read_coordinates = [&](std::string_view what) {
    std::vector<double> numbers = ReadHeaderNumbers(what, count);
    if (numbers.size() < count)
      rows_.Refuse("expected ", count, " ", what, ", found ", numbers.size());
    return numbers;
  };
  const std::vector<double> x = read_coordinates("x coordinates");
  const std::vector<double> y = read_coordinates("y coordinates");
  for (StationIndex i = 0; i < count; ++i) stations.places.push_back({x[i], y[i]});
  rows_.NextHeaderLine();  // the names
  return stations;
}

// Moves to the next line and collects numbers until `most` are found, the line ends or a word
// follows. A short list is no error here; the caller judges the count.
std::vector<double> StationFile::ReadHeaderNumbers(std::string_view what, std::size_t most) {
  if (!rows_.NextHeaderLine()) rows_.Refuse("the file ends; expected a line with the ", what);
  rows_.SkipItems(kDateColumns, "labels above the date");
  rows_.SkipItems(extra_columns_, "labels above the additional columns");
  std::vector<double> numbers;
  while (numbers.size() < most) {
    Scanner item(rows_.line().Word().value_or(""));
    const std::optional<double> number = item.AnyDouble();
    // The start of "info" can be read as infinity with "o" left over, so it counts as a word and
    // ends the list. A plain "inf" leaves nothing over and goes on to the limit check.
    const bool is_word = !number || (!std::isfinite(*number) && !item.AtEnd());  // such as "info"
    if (is_word) break;
    // Negated so that NaN, for which every comparison is false, is refused as well.
    if (!(std::abs(*number) <= kLargestCoordinate)) {
      rows_.Refuse("expected ", what, " of at most ", kLargestCoordinate, ", found ", *number);
    }
    numbers.push_back(*number);
  }
  return numbers;
}

void StationFile::FindStationStartDate(std::string_view input_name, const Date& start) {
  rows_.FindStartDate(input_name, start);
  date_ = start;
  ReadValues();
}

bool StationFile::NextStationRecord() {
  const std::optional<Date> date = rows_.NextRow();
  if (!date) return false;
  // The date is stored before the test, so after an end marker `date()` gives 0 0 0 while the
  // values are still those of the previous row.
  date_ = *date;
  if (IsEndMarker(date_)) return false;
  ReadValues();
  return true;
}

void StationFile::ReadValues() {
  rows_.SkipItems(extra_columns_, "additional columns");
  for (StationIndex i = 0; i < values_.size(); ++i) {
    const std::optional<double> value = rows_.line().AnyDouble();
    if (!value) rows_.Refuse("expected a number for station ", i + 1, " of ", values_.size());
    values_[i] = values_.range().Screen(*value);
  }
}

// The order of the stations matters, because index i must mean the same station in both files.
// Numbers are compared exactly: 100 and 100.0 agree, 100 and 100.01 do not. Only the first
// difference is reported, since `Fatal` ends the run.
void RequireSameStations(DiagStream& diag, const StationFile& first, const StationFile& second) {
  const auto refuse = [&](const auto&... pieces) {
    diag.Fatal(ErrorCode::kStationFilesDiffer,
               "\n------- Error 73 in Interpolation input data ---------\n", pieces...,
               " data has to be identical in both files for interpolation method 6\n"
               "------- Program terminated due to input data error ---------\n\n");
  };
  const Stations& a = first.stations();
  const Stations& b = second.stations();
  // The sizes come first because the loop below indexes `b` with the count of `a`.
  if (a.size() != b.size()) {
    refuse("meteorological station files ", second.path(), " \nand ", first.path(),
           " contain a different number of stations \n(", b.size(), " and ", a.size(),
           ", resp.)\nthese");
  }
  for (StationIndex i = 0; i < a.size(); ++i) {
    if (a.altitudes[i] == b.altitudes[i] && a.places[i] == b.places[i]) continue;
    const auto described = [i](const Stations& stations) {
      return Concat("\nH: ", stations.altitudes[i], ",\tX: ", stations.places[i].x,
                    "\tY: ", stations.places[i].y, "\n");
    };
    refuse("Altitude and/or coordinates of station ", i + 1,
           " are different in\nmeteorological station files ", second.path(), described(b), "and\n",
           first.path(), described(a), "These");
  }
}

}  // namespace brumo
