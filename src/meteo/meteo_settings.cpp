/*
 * Reads the section of one input, value by value in a fixed order, into MeteoSettings. The method
 * comes first, because it decides how many table files follow and whether lapse rates, inversion
 * settings or a regression file come next; from the result grid on, the order is the same for all
 * methods. The method number is taken as it is, so RequireKnownMethod has to be called before
 * StatisticsTitle puts the settings into words for the statistics file.
 */
#include "meteo/meteo_settings.h"

namespace brumo {
namespace {

constexpr std::string_view kMethodCaption =
    "1 [idw], 2 [regress], [3] [idw+regr], 4 [thiessen] 5 [bilinear] 6 [BIGRES] 7 [bicubic spline] "
    "8 [SPLINERES] 9 [ReadGrid] 10 [EDR from station data] 11 [IDW + EDR from station data] "
    "12 [Thiessen combines with elevation gradient] for ";

/// The next line that is not blank.
Scanner NextLine(SectionReader& section) {
  // The line gets a scanner of its own, so that an optional value left out at its end is not taken
  // from the next line.
  section.scanner().SkipWhiteSpace();
  return Scanner(section.scanner().RestOfLine());
}

/// An optional height or lapse rate is switched off by -9999.
std::optional<double> UnlessMissing(std::optional<double> value) {
  // Everything up to -9998 counts as missing, while a rate of -0.0065 is kept. An empty optional
  // compares as less than any number and stays empty.
  return value > kMissingValue + 1 ? value : std::nullopt;
}

/// The count of "AdditionalColumns=" if an integer follows right after it, else 0.
int ExtraColumns(const SectionReader& section, std::string_view line) {
  constexpr std::string_view kKey = "AdditionalColumns=";
  const std::size_t at = line.find(kKey);
  if (at == std::string_view::npos) return 0;
  const std::string_view after = line.substr(at + kKey.size());
  const std::string_view digits =
      after.starts_with('-') || after.starts_with('+') ? after.substr(1) : after;
  // Text such as "AdditionalColumns=x", or a blank before the number, gives 0 and is no error; -1
  // passes this test and is refused below.
  if (digits.empty() || digits.front() < '0' || digits.front() > '9') return 0;
  // A negative count would take labels above the date for stations.
  const std::optional<int> count = Scanner(after).Int();
  if (!count || *count < 0) {
    section.Refuse(ErrorCode::kMeteoInput, "expected 0 or more after ", kKey);
  }
  return *count;
}

/// The line is taken whole, so that a blank line is a file name that is missing.
TableFile ReadTableFile(SectionReader& section, int number) {
  const std::string_view text = section.scanner().Line().value_or("");
  const std::optional<std::string_view> name = Scanner(text).Word();
  if (!name) {
    section.diag().Fatal(ErrorCode::kMeteoInput, "error reading station data file name nr. ",
                         number, " for interpolation of ", section.module_name());
  }
  return {std::string(*name), ExtraColumns(section, text)};
}

LapseRates ReadLapseRates(SectionReader& section) {
  Scanner line = NextLine(section);
  const std::optional<double> lower_rate = line.Double();
  const std::optional<double> height = line.Double();
  const std::optional<double> upper_rate = line.Double();
  // Only the lower rate is required, but a height without a rate for the layer above it is
  // refused.
  if (!lower_rate || (height && !upper_rate)) {
    section.diag().Fatal(
        ErrorCode::kMeteoInput,
        "error reading the required parameter \"lapse rate\" and/or optional "
        "parameters inversion_hight and fix upper lapse rate for interpolation of ",
        section.module_name());
  }
  // The line "-0.0065 1500 0.003" sets an inversion height of 1500 m; -9999 for either the height
  // or the upper rate leaves it out. P-type is looked for only after three numbers, so without an
  // inversion two values of -9999 have to stand before it.
  return {.lower_rate = *lower_rate,
          .inversion_height = UnlessMissing(upper_rate) ? UnlessMissing(height) : std::nullopt,
          .upper_rate = upper_rate.value_or(0),
          .zero_stays_zero = upper_rate && Contains(line.Word().value_or(""), "P-type")};
}

InversionSettings ReadInversionSettings(SectionReader& section) {
  Scanner line = NextLine(section);
  // Fatal must not return, since there is no value to give back when one is missing.
  const auto required = [&](const auto& value) {
    if (value) return *value;
    section.diag().Fatal(
        ErrorCode::kMeteoInput,
        "error reading the required 5 or 6 regression parameters <lower inversion> "
        "<upper inversion> <tolerance> <overlap> <clusterrange> [<lapse rate above "
        "upper inversion>] for interpolation of ",
        section.module_name());
  };
  // The parts in braces are evaluated from left to right, and each takes the next number, so the
  // order here is the order on the line.
  return {.lower_height = required(line.Double()),
          .upper_height = required(line.Double()),
          .tolerance = required(line.Double()),
          .overlap = required(line.Int()) > 0,
          .cluster_range = required(line.Double()),
          .top_lapse_rate = UnlessMissing(line.Double())};
}

}  // namespace

MeteoSettings ReadParameters(SectionReader section) {
  const auto number = [&](std::string_view caption) { return section.ReadValue<double>(caption); };
  MeteoSettings settings;
  // Any integer gets through the cast, 42 as well; the constructor of meteointerpol has it checked
  // after the whole section has been read.
  settings.method = static_cast<MeteoMethod>(section.ReadValue<int>(kMethodCaption));
  settings.tables.push_back(ReadTableFile(section, 0));
  // With two tables StatisticsTitle names the first as gradients and the second as residuals, so
  // their order matters.
  if (ReadsGradients(settings.method)) settings.tables.push_back(ReadTableFile(section, 1));

  if (settings.method == MeteoMethod::kThiessenWithLapseRate) {
    settings.lapse_rates = ReadLapseRates(section);
  } else if (FitsRegression(settings.method)) {
    settings.inversion = ReadInversionSettings(section);
  } else {
    // The other methods have this line even if they use no regression, as with plain idw; leaving
    // it out would shift the values that follow.
    settings.regression_file = section.ReadValue<std::string>("name of the regression file in ");
  }

  settings.result.grid =
      ReadGridOutput(section, "name of the result grid in ", "grid write code for result grid in ");
  settings.limits.scaling_factor = number("scaling factor for ");
  settings.result.statistics =
      ReadStatisticsOutput(section, "name of the statistic result file in ");
  settings.range.nodata = number("nodata value in ");
  settings.idw_exponent = number("idw-weight in ");
  settings.idw_fraction = number("fraction of idw on weighted interpolation (method 3)");
  settings.max_distance = number("maximum distance in ");
  settings.anisotropy.slope = number("slope of the main axis of the anisotropy ellipse in ");
  settings.anisotropy.ratio = number("anisotropy b/a in ");
  settings.limits.lower_limit = number("lower limit of results in ");
  settings.limits.below_replacement = number("lower replacement for limit-exceeding results in ");
  settings.limits.upper_limit = number("upper limit of results in ");
  settings.limits.above_replacement = number("upper replacement for limit-exceeding results in ");
  // Scenario settings are read for 1 only; with another number the rest of the section is left
  // unread.
  if (section.ReadValue<int>("SzenUse in ") == 1) settings.scenario = ReadScenarioSettings(section);
  return settings;
}

void RequireKnownMethod(DiagStream& diag, MeteoMethod method) {
  // Relies on kIdw and kThiessenWithLapseRate being the first and last method; 0 and 13 are
  // refused.
  if (method >= MeteoMethod::kIdw && method <= MeteoMethod::kThiessenWithLapseRate) return;
  diag.Fatal(ErrorCode::kInterpolationMethod,
             "error! interpolation method has to range from 1..12 (here: ",
             static_cast<int>(method), ")\n");
}

std::string StatisticsTitle(const MeteoSettings& settings, const std::string& input_name,
                            const std::string& zone_file, const std::string& control_file) {
  const auto described = [](const TableFile& table) {
    return Concat("(", table.name, ", add. col.: ", table.extra_columns, ")");
  };
  // ReadParameters puts in at least one table, which front needs. With a single table, back is
  // that same table, so two_sets can be built for every method.
  const TableFile& table = settings.tables.front();
  const std::string start = input_name + " interpolated with ";
  const std::string zones = ", zones from " + zone_file;
  const std::string control = ", control file " + control_file;
  const std::string columns = Concat(", additional columns: ", table.extra_columns);
  const std::string two_sets = Concat(" of gradients ", described(table), " and residuals ",
                                      described(settings.tables.back()), ", linearly combined");
  switch (settings.method) {
    case MeteoMethod::kIdw:
      // The widths pad the numbers: an exponent of 2 is written as " 2.0" and a distance of 200000
      // as "  200000".
      return Concat(start, "idw from ", table.name, zones,
                    Printf(", weighting = %4.1f,  maxentf = %8.0f", settings.idw_exponent,
                           settings.max_distance),
                    control, columns);
    case MeteoMethod::kRegression:
      return Concat(start, "regression from  ", settings.regression_file, zones,
                    ", control file: ", control_file);
    case MeteoMethod::kRegressionAndIdw:
      return Concat(start, "idw+regression from ", table.name, zones,
                    Printf(",weighting = %4.1f, fraction distance: = %4.1f max distance = %8.0f",
                           settings.idw_exponent, settings.idw_fraction, settings.max_distance),
                    control, columns);
    case MeteoMethod::kThiessen:
      return Concat(start, "Thiessen from ", table.name, zones, control, columns);
    case MeteoMethod::kBilinear:
      return Concat(start, "bilinear interpolation from ", table.name, zones, control, columns);
    case MeteoMethod::kBilinearWithGradient:
      return Concat(start, "bilinear interpolation", two_sets, zones, control);
    case MeteoMethod::kSpline:
      return Concat(start, "bicubic spline interpolation ", described(table), zones, control);
    case MeteoMethod::kSplineWithGradient:
      return Concat(start, "bicubic spline interpolation", two_sets, zones, control);
    case MeteoMethod::kGridList:
      return Concat(input_name, " read in from grids containing already interpolated data ",
                    described(table), " zones from ", zone_file, control);
    case MeteoMethod::kStationRegression:
      return Concat(start, "elevation dependent regression for values taken from ", table.name,
                    control);
    case MeteoMethod::kStationRegressionAndIdw:
      return Concat(start, "elevation dependent regression + idw, all values taken from ",
                    table.name, control);
    case MeteoMethod::kThiessenWithLapseRate:
      return Concat(start, "Thiessen plus elevation lapserate, all values taken from ", table.name,
                    control);
  }
  // Reached only by a value without a case above, which RequireKnownMethod is there to refuse
  // beforehand.
  return input_name;
}

}  // namespace brumo
