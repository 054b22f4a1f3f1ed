// The files of one input, stepped through side by side.
#pragma once

#include <optional>
#include <string>

#include "meteo/files/grid_list_file.h"
#include "meteo/files/regression_file.h"
#include "meteo/files/station_file.h"
#include "meteo/meteo_record.h"

namespace brumo {

class InputFiles {
 public:
  /// Opens the station files that the method reads, at `start`.
  InputFiles(DiagStream& diag, const MeteoSettings& settings, std::string input_name,
             const Date& start);
  /// Then, once the stations have been laid out, the regression file or the grid list. Makes the
  /// record of `start` current.
  void OpenOtherFiles(const MeteoSettings& settings, const Date& start);

  /// None for the methods without a station file.
  Stations stations() const { return values_ ? values_->stations() : Stations(); }
  MeteoRecord& record() { return record_; }
  const MeteoRecord& record() const { return record_; }
  bool ended() const { return ended_; }

  /// Makes the next record current, or ends: with the data, or once the record has reached `end`.
  void ReadNextTimeStep(const Date& end);

 private:
  bool NextStationRecords();
  void TakeRecord();
  [[noreturn]] void StationDatesDiffer() const;
  [[noreturn]] void RegressionDateDiffers() const;

  DiagStream& diag_;
  std::string input_name_;
  std::optional<StationFile> values_;
  std::optional<StationFile> gradients_;
  std::optional<RegressionFile> regression_;
  std::optional<GridListFile> grid_list_;
  MeteoRecord record_;
  bool ended_ = false;
};

/// The line that frames the messages about dates that differ.
inline std::string DateErrorRule() { return std::string(77, '-') + "\n"; }

}  // namespace brumo
