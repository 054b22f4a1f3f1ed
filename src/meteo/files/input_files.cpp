/*
 * Keeps the files of one input in step and copies their current rows into a single `MeteoRecord`.
 * The constructor opens the station files, `OpenOtherFiles` adds the regression file or grid list
 * and takes the first record, and `ReadNextTimeStep` then advances whatever is open. Files that
 * are read together must agree on their dates, otherwise the run stops. Once `ended_` is set it
 * stays set.
 */
#include "meteo/files/input_files.h"

#include <utility>

namespace brumo {

InputFiles::InputFiles(DiagStream& diag, const MeteoSettings& settings, std::string input_name,
                       const Date& start)
    : diag_(diag), input_name_(std::move(input_name)) {
  if (ReadsStations(settings.method)) {
    values_.emplace(diag, settings.tables.front(), settings.range, input_name_);
    values_->FindStationStartDate(input_name_, start);
  }
  if (ReadsGradients(settings.method)) {
    gradients_.emplace(diag, settings.tables.back(), settings.range, input_name_);
    // This dereferences `values_`, so a method that reads gradients must also read stations.
    RequireSameStations(diag, *values_, *gradients_);
    gradients_->FindStationStartDate(input_name_, start);
  }
}

void InputFiles::OpenOtherFiles(const MeteoSettings& settings, const Date& start) {
  if (ReadsRegression(settings.method)) {
    regression_.emplace(diag_, settings.regression_file, settings.range, input_name_, start);
  }
  if (settings.method == MeteoMethod::kGridList) {
    grid_list_.emplace(diag_, settings.tables.front(), input_name_, start);
  }
  // Has to come before the two assignments below, since it sets `common_value` from the stations
  // and clears `is_first`.
  TakeRecord();
  // The first step is always interpolated, even if the stations agree.
  record_.common_value.reset();
  record_.is_first = true;
}

void InputFiles::ReadNextTimeStep(const Date& end) {
  ended_ = ended_ || record_.date >= end;
  if (ended_) return;
  if (values_) {
    ended_ = !NextStationRecords();
    if (regression_ && !ended_ &&
        (!regression_->NextRegressionRecord() || regression_->date() != values_->date())) {
      RegressionDateDiffers();
    }
  } else {
    ended_ = regression_ ? !regression_->NextRegressionRecord() : !grid_list_->NextGridName();
  }
  // Also runs when the data have just ended. The date may then be the 0 0 0 of an end marker
  // beside the values of the previous step, so callers need to check `ended()` first.
  TakeRecord();
}

bool InputFiles::NextStationRecords() {
  const bool goes_on = values_->NextStationRecord();
  if (!gradients_) return goes_on;
  // Both files advance before they are compared, so one that ends early is noticed. When both end,
  // the dates are not compared, as one file may stop at an end marker and the other at its last
  // row.
  if (gradients_->NextStationRecord() != goes_on ||
      (goes_on && gradients_->date() != values_->date())) {
    StationDatesDiffer();
  }
  return goes_on;
}

void InputFiles::TakeRecord() {
  if (grid_list_) {
    record_.date = grid_list_->date();
    record_.grid_name = grid_list_->grid_name();
  }
  if (regression_) {
    record_.date = regression_->date();
    record_.regression = regression_->parameters();
  }
  if (values_) {
    // The stations' date replaces that of the regression file; while the data go on,
    // `ReadNextTimeStep` has made sure that the two are equal.
    record_.date = values_->date();
    record_.values = values_->values();
    record_.common_value = record_.values.CommonValue();
  }
  record_.is_first = false;
  if (gradients_) record_.gradients = gradients_->values();
}

void InputFiles::StationDatesDiffer() const {
  diag_.Write(Level::kFatal, "error reading date from stationfiles:");
  for (const StationFile* file : {&*values_, &*gradients_}) {
    const Date& date = file->date();
    diag_.Debug("file ", file->path(), ": YYYY=", date.year, ", MM=", date.month, ", DD=", date.day,
                ", HH=", date.hour);
  }
  diag_.Debug("");
  diag_.Fatal(ErrorCode::kStationFilesDiffer, input_name_, ": the station files ", values_->path(),
              " and ", gradients_->path(),
              " must have the same rows, but one ends before the other or their dates differ: ",
              DateText(values_->date()), " and ", DateText(gradients_->date()));
}

void InputFiles::RegressionDateDiffers() const {
  const auto described = [](const auto& file) {
    const Date& date = file.date();
    return Concat(file.path(), ":\n", date.day, ".", date.month, ".", date.year, " ", date.hour,
                  " h\n\n");
  };
  diag_.Fatal(ErrorCode::kDatesDiffer, DateErrorRule(), "error in date column of ", input_name_,
              " for IDW*Regress \n\nDate from station/regress file ", described(*values_),
              "but date from regres file ", described(*regression_), DateErrorRule());
}

}  // namespace brumo
