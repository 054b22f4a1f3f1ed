/*
 * Reads the head of a sub-model's section, checks the time step and keeps the date of the current
 * step. The constructor needs the section first, then the switch and the interval, because the
 * checks depend on both. RunTimeStep stores the date from which DayNightFractions works, so it has
 * to run before that in each step.
 */
#include "submodel/submodel.h"

#include <utility>

namespace brumo {
namespace {

constexpr double kShortestInterval = 0.01;                 // minutes
constexpr double kLongestInterval = 366 * kMinutesPerDay;  // minutes

}  // namespace

teilmodellklasse::teilmodellklasse(RunContext& context, std::string name, MissingSection missing,
                                   Interval interval)
    : modelobject(context, std::move(name)) {
  // The parameter `name` has been moved from, hence `this->name()`.
  diag().Debug("initializing module ", this->name());
  try {
    section_ = FindSection(Concat("[", this->name(), "]"));
  } catch (const Failure&) {
    // If a missing section is allowed, `flow_control_` stays 0 and the sub-model is off.
    // `section_` stays empty, so section() would throw.
    if (missing == MissingSection::kFails) throw;
    return;
  }
  flow_control_ = section().ReadValue<int>("flow control parameter for ");
  time_interval_ = section().ReadValue<double>("time interval for ");
  // Applies also to a sub-model that is off or does not use its interval; the limits below do not.
  CheckShiftFitsInterval();
  if (IsOn() && interval == Interval::kUsed) SetTimeInterval(time_interval_, section());
}

void teilmodellklasse::SetTimeInterval(double minutes, const SectionReader& section) {
  // Both limits themselves are accepted: 0.01 and 527040 minutes.
  if (minutes < kShortestInterval || minutes > kLongestInterval) {
    section.Refuse(ErrorCode::kTimeInterval, "the time interval is ", minutes,
                   " minutes; expected ", kShortestInterval, " to ", kLongestInterval);
  }
  time_interval_ = minutes;
}

void teilmodellklasse::CheckShiftFitsInterval() const {
  constexpr double kTolerance = 0.00001;  // hours
  // The tolerance absorbs rounding in the division. An hourly step allows a shift of 1 hour but
  // not one of 24.
  if (GetShiftHours() <= time_interval_ / kMinutesPerHour + kTolerance) return;
  diag().Fatal(ErrorCode::kTimeInterval, "\n-------- error --------\n\nthe time step ",
               time_interval_, " minutes as given in the section for the module ", name(),
               " \nis shorter than the parameter min_to_int_end with ", settings().min_to_int_end,
               " minutes\n"
               "from the [program_output]-section which gives the shift from \n"
               "the hour entry of meteo-data to the time step end\n"
               "this parameter (the 4-th in the section [program_output])\n"
               "should be set to 0 if the hour markes the end of the time step\n"
               "e.g. like in \"1984 01 01 24\" for daily time steps -> parameter set to 0\n"
               "and it should set to the variable $time, if the hour marks the time step start\n"
               "e.g. like in \"1984 01 01 00\" for daily time steps -> parameter set to 1440 or "
               "$time\n\n-------- error --------");
}

void teilmodellklasse::RunTimeStep(const Date& date) {
  if (!IsOn()) return;
  SetDate(date);
  if (IsProgressDue(date)) diag().Debug(ProgressText(name(), date), "(time of meteo data)");
}

// The hour of the date plus the shift is the end of the step: for daily data, hour 0 with a shift
// of 24 and hour 24 with no shift both give 24. The qualifier `brumo::` is needed because the
// member hides the free function of the same name.
DayNight teilmodellklasse::DayNightFractions() const {
  return brumo::DayNightFractions(SunriseSunset(date().day, date().month, settings().position),
                                  date().hour + GetShiftHours(), time_interval_);
}

ZoneTable teilmodellklasse::RankZones() const {
  const GridTableEntry& codes = grids()[GetGridIndex("zonegrid_soilmodel")];
  return RankSubbasins(diag(), codes.grid, codes.file_name, name());
}

}  // namespace brumo
