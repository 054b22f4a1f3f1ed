// A station file: one column per station, one row per time step.
#pragma once

#include "meteo/files/dated_rows.h"
#include "meteo/meteo_settings.h"
#include "meteo/stations.h"

namespace brumo {

class StationFile {
 public:
  static constexpr std::size_t kMostStations = 100000;
  static constexpr double kLargestCoordinate = 1e9;  // m, also for altitudes

  /// Reads the header. `input_name` is for messages.
  StationFile(DiagStream& diag, const TableFile& file, ValidRange range,
              std::string_view input_name);

  const std::string& path() const { return rows_.path(); }
  const Stations& stations() const { return stations_; }
  /// Of the current row, which may be the end marker.
  const Date& date() const { return date_; }
  const StationValues& values() const { return values_; }

  void FindStationStartDate(std::string_view input_name, const Date& start);
  /// False at the end marker and at the end of the file.
  bool NextStationRecord();

 private:
  Stations ReadStationHeader();
  /// The numbers of the next header line, up to `most`.
  std::vector<double> ReadHeaderNumbers(std::string_view what, std::size_t most);
  void ReadValues();

  DatedRows rows_;
  int extra_columns_;
  Stations stations_;
  Date date_;
  StationValues values_;
};

/// Fails unless both files list the same stations in the same order.
void RequireSameStations(DiagStream& diag, const StationFile& first, const StationFile& second);

}  // namespace brumo
