/*
 * Reads the control-file section of evapotranspiration into one settings object and ends the run
 * on values that the formulas cannot use. The entries are read in a fixed sequence, and those of
 * unused methods are read too, so that the reader stays in step with the section. Some checks
 * depend on the method, which is why it is read first. The checks of the radiation and sunshine
 * coefficients follow once all entries are read, and they hold for every method.
 */
#include "vertical/evapotranspiration/evapotranspiration_settings.h"

#include <span>

namespace brumo {
namespace {

constexpr std::string_view kBoxTop =
    "\n---------------------- error in evapotranspiration model ------------------- \n";
constexpr std::string_view kBoxBottom =
    "\n\n-----------------------------------------------------------------------\n";
constexpr ErrorCode kBadCoefficient = ErrorCode::kEvaporationCoefficient;

// Stops at the first entry that is not a number. The entries before it have then been overwritten
// already, so callers must not use the numbers after a false result.
bool ReadNumbers(SectionReader& section, std::span<double> numbers) {
  for (double& number : numbers) {
    const std::optional<double> read = section.scanner().Double();
    if (!read) return false;
    number = *read;
  }
  return true;
}

/// Numbers before a free label.
template <std::size_t count>
std::array<double, count> ReadRow(SectionReader& section, std::string_view what) {
  std::array<double, count> numbers{};
  if (!ReadNumbers(section, numbers)) {
    section.Refuse(kBadCoefficient, "expected ", what);
  }
  // Drops the label behind the numbers, so that the next read does not start in it.
  section.scanner().RestOfLine();
  return numbers;
}

MonthlyValues ReadMonthly(SectionReader& section, std::string_view name, std::string_view method) {
  MonthlyValues monthly;
  // The values must be twelve numbers in a row; with only eleven before some text, the run ends
  // and the message names the parameter and the method.
  if (!ReadNumbers(section, monthly.values)) {
    section.diag().Fatal(ErrorCode::kMonthlyCoefficients, kBoxTop,
                         "there have to be 12 (monthly) values for the ", name, "-parameter for \n",
                         method, "-evaporation in the control file.", kBoxBottom);
  }
  return monthly;
}

// Methods above 1 are tied to a single vegetation layer and to steps of at least a day. Method 2
// with three layers is refused, and so is method 3 with a step of 60 minutes, while a step of
// exactly 1440 minutes passes. Method 1 skips both tests.
EtMethod ReadMethod(SectionReader& section, double step_minutes, int layer_count) {
  const int method = section.ReadValue<int>("Methode fuer ");
  // Takes the reason in pieces, so that both refusals share the opening lines and the frame.
  const auto refuse = [&](const auto&... reason) {
    section.diag().Fatal(
        ErrorCode::kEvaporationMethod, kBoxTop,
        "\nModelling evapotranspiration after HAMON, WENDLING or HAUDE is only possible\n",
        reason..., kBoxBottom);
  };
  if (method > 1 && layer_count > 1) {
    refuse("for unlayered Vegetation. Actual parameters: method: ", method,
           ", number of layers: ", layer_count);
  }
  if (method > 1 && step_minutes < kMinutesPerDay) {
    refuse(
        "for daily time steps or larger. The actual time step is less than 1440 min.\n"
        "actual parameters: method: ",
        method, ", timestep: ", step_minutes, " minutes");
  }
  return static_cast<EtMethod>(method);
}

// The calls follow the order of the entries in the section. Moving one would assign the names and
// switches of one result to another.
void ReadOutputs(SectionReader& section, EvapotranspirationSettings& settings) {
  settings.potential_transpiration = ReadResultSettings(
      section, "Name of the ETP-Grids for ", "Writegrid ETP for ", "Name of ETP-stat.file for ");
  settings.real_transpiration =
      ReadResultSettings(section, "Name of the ETR-Grids for ", "Writegrid ETR for    ",
                         "Name of the ETR-stat.file for ");
  settings.potential_evaporation = ReadResultSettings(
      section, "Name of the evaporation_potential-grid for ", "Writegrid EVAP for    ",
      "Name of the evaporation_potential-stat.files for ");
  settings.real_evaporation = ReadResultSettings(section, "Name of the evaporation_real grid for ",
                                                 "Writegrid evaporation real for    ",
                                                 "Name of the evaporation_real-stat.files for ");
  settings.snow_evaporation = ReadResultSettings(section, "Name of the snow evaporation grid for ",
                                                 "Writegrid snow evaporation for    ",
                                                 "Name of the evaporation_real-stat.files for ");
  settings.wet_canopy_evaporation = ReadResultSettings(
      section, "Name of the EIP-Grids for ", "Writegrid ETP for ", "Name of EIP-stat.file for ");
  settings.global_radiation = ReadStatisticsOutput(section, "Name of the RGEX-stat.file for ");

  // Must follow the reads above, which replace each of these settings as a whole and would
  // overwrite the flag.
  settings.potential_evaporation.statistics.names_module = false;
  settings.real_evaporation.statistics.names_module = false;
  settings.snow_evaporation.statistics.names_module = false;
}

Transmissivity ReadTransmissivity(SectionReader& section, bool is_used) {
  const auto [mean, amplitude] = ReadRow<2>(section, "the transmissivity and its annual amplitude");
  // The absolute value covers an amplitude of either sign. A mean of 0.6 with an amplitude of -0.1
  // passes, since 0.6 is not below 0.1; a mean of 0.1 with -0.2 is refused, since the
  // transmissivity could fall to -0.1. The row is read even if unused, but then not checked.
  if (is_used && mean < std::abs(amplitude)) {
    section.Refuse(kBadCoefficient, "the transmissivity of ", mean, " with an amplitude of ",
                   amplitude, " becomes negative");
  }
  return {mean, amplitude};
}

// Reads three entries in turn: the elevation scale, twelve monthly amplitudes, and the day
// fraction with the annual variability. A scale of 0 ends the run only when the method splits the
// temperature.
TemperatureAmplitude ReadAmplitude(SectionReader& section, bool is_used) {
  const auto [scale] = ReadRow<1>(section, "the elevation scale of the temperature amplitude");
  if (is_used && scale == 0) {
    section.Refuse(kBadCoefficient, "the elevation scale of the temperature amplitude is 0");
  }
  const MonthlyValues monthly = {ReadRow<12>(section, "12 monthly temperature amplitudes")};

  std::array<double, 2> split{};
  if (!ReadNumbers(section, split)) {
    section.diag().Fatal(kBadCoefficient,
                         "error reading fraction for temperature amplitude for day/night\n"
                         "or the annual variability\n");
  }
  const auto [fraction, variability] = split;
  // Checked for every method, also where the amplitude is not used. Both limits are allowed: 0 and
  // 1 pass, 1.2 ends the run. The variability has no such range.
  if (fraction < 0 || fraction > 1) {
    section.diag().Fatal(
        kBadCoefficient,
        "\n---------------------------- error in control file --------------------\n\n"
        "The splitting of the temperature amplitude between day and night\n"
        "has to be done in a way that the fraction for the bright day is between 0..1\n"
        "read: amplitude_fraction_day: ",
        fraction, kBoxBottom);
  }
  return {scale, monthly, fraction, variability};
}

// The first coefficient is the diffuse share and must lie between 0.05 and 0.5, limits included.
// All four together must give 1, so that a full clearness stands for the clear-sky radiation
// itself.
void CheckRadiationCoefficients(DiagStream& diag, const std::array<double, 4>& a) {
  if (a[0] < 0.05 || a[0] > 0.5) {
    diag.Fatal(kBadCoefficient, "fraction of diffuse radiation is too ",
               a[0] < 0.05 ? "small: " : "large: ", a[0], " (should be 0.05 ... 0.5)\n");
  }
  const double sum = a[0] + a[1] + a[2] + a[3];
  // The tolerance lets rounded coefficients through: 0.2 + 0.5 + 0.2 + 0.1 gives 1 and passes,
  // while 0.12 as the last one gives 1.02, which is off by 0.02 and ends the run.
  if (std::abs(sum - 1) > 0.01) {
    diag.Fatal(kBadCoefficient,
               "die Koeffizienten fuer die Modellierung der Globalstrahlung muessen in ihrer Summe "
               "1 ergeben\n derzeitige Summe: ",
               a[0], " + ", a[1], " + ", a[2], " + ", a[3], " = ", sum);
  }
}

// Returns the threshold if the coefficients have one. Otherwise it ends the run with one of two
// messages.
double CheckedSunshineThreshold(DiagStream& diag, const std::array<double, 4>& CS) {
  if (const std::optional<double> threshold = SunshineThreshold(CS)) return *threshold;

  constexpr std::string_view kWrong =
      "The coefficients for sunshine duration modelling are wrong!\n";
  const std::string values =
      Concat("CS[0]=", CS[0], ", CS[1]=", CS[1], ", CS[2]=", CS[2], ", CS[3]=", CS[3], "\n\n");
  // Without a slope the radiation would say nothing about the sunshine. Coefficients such as 0.5,
  // 0, 0, 0 get this more exact message instead of the one about the missing root.
  if (CS[1] == 0 && CS[2] == 0 && CS[3] == 0) {
    diag.Fatal(kBadCoefficient, kWrong,
               "There must be at minimum a linear relationship\n"
               "between radiation and sunshine duration\n",
               values);
  }
  // No return follows, because Fatal ends the run.
  diag.Fatal(kBadCoefficient, "\n----------------------------!! Error !! -----------------------\n",
             kWrong, "No null point (root) was found between 0 and 1!\n", values,
             "use e.g.: CS[0]=0.072, CS[1]=-0.808, CS[2]=1.749, CS[3]=-0.239\n"
             "----------------------------------------------------------------");
}

}  // namespace

EvapotranspirationSettings ReadEvapotranspirationSettings(SectionReader& section,
                                                          double step_minutes, int layer_count) {
  // The initialisers in braces are evaluated in the order written, so the method, PEC, fh and fk
  // are read from the section in just this sequence.
  EvapotranspirationSettings settings = {
      .step_minutes = step_minutes,
      .layer_count = layer_count,
      .method = ReadMethod(section, step_minutes, layer_count),
      .PEC = ReadMonthly(section, "PEC", "HAMON"),
      .fh = ReadMonthly(section, "fh", "HAUDE"),
      .fk = section.ReadValue<double>("fk - Coastfactor (WENDLING) for")};
  ReadOutputs(section, settings);
  settings.sunshine.a = ReadRow<4>(section, "the radiation coefficients a0 to a3");
  settings.sunshine.CS = ReadRow<4>(section, "the sunshine coefficients CS[0] to CS[3]");
  // The two questions to the settings depend on the method, which is already set at this point.
  settings.transmissivity = ReadTransmissivity(section, settings.needs_radiation());
  settings.amplitude = ReadAmplitude(section, settings.splits_temperature());

  CheckRadiationCoefficients(section.diag(), settings.sunshine.a);
  // The threshold x0 is not an entry of the section but is derived from CS, so it must come after
  // that row is read.
  settings.sunshine.x0 = CheckedSunshineThreshold(section.diag(), settings.sunshine.CS);
  return settings;
}

}  // namespace brumo
