/*
 * Reads the glacier section into `GlacierSettings` and ends the run on values that the model could
 * not work with. Each method reads melt factors, recession constants, start flows and outputs;
 * those above 10 go on with firn, evaluation date, geometry and mass balance. The section is read
 * in the order of the statements and, within braces, of the initialisers, which C++ evaluates from
 * left to right. Reordering fields therefore also reorders the reads.
 */
#include "vertical/glacier/glacier_settings.h"

namespace brumo {
namespace {

constexpr int kLastStaticMethod = 10;
// Methods above this, such as 21, count as dynamic, but with them neither firn nor bare ice melts;
// snow still does.
constexpr int kLastMeltingMethod = 12;
// Of the bands, each time a glacier's change is spread: far beyond any sensible setting, and more
// than a yearly update could work through in reasonable time.
constexpr double kMostBandTurns = 1e9;

GlacierMeltParameters ReadMeltParameters(SectionReader& section, int method) {
  const auto number = [&](std::string_view caption) { return section.ReadValue<double>(caption); };
  // The last digit chooses the formula: 1 and 11 use temperature alone, 2 and 12 add radiation.
  // All factors are read either way, though `GlacierMeltFactors` then uses only `DDF`, or only
  // `MF` with `Aice` and `Asnow`.
  return {.method = method % 10 == 1 ? GlacierMeltMethod::kTemperature
                                     : GlacierMeltMethod::kTemperatureAndRadiation,
          .DDF = {number("DDFice  for "), number("DDFfirn for "), number("DDFsnow for ")},
          .MF = number("MF  for "),
          .Aice = {number("Aice_min for "), number("Aice_max for ")},
          .Asnow = {number("Asnow_min for "), number("Asnow_max for ")}};
}

/// Below 0 the storage would grow without end.
double ReadRecessionConstant(SectionReader& section, std::string_view caption) {
  const double k = section.ReadValue<double>(caption);
  if (k < 0) {
    section.Refuse(ErrorCode::kGlacierSettings, "the recession constant is ", k,
                   "; expected 0 or more");
  }
  return k;
}

/// "qglac.txt" gives "qglac_qsgl_.txt".
StatisticsOutput SnowMeltFileBeside(const StatisticsOutput& runoff, const SectionReader& section) {
  const std::string_view name = runoff.file_name;
  // Only the last dot counts: "a.b.txt" gives "a.b_qsgl_.txt".
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) {
    section.Refuse(ErrorCode::kGlacierFileName, "the file name ", name, " needs an extension");
  }
  // The new file takes over the write code of the runoff file, as it has no setting of its own.
  return {Concat(name.substr(0, dot), "_qsgl_", name.substr(dot)), runoff.code};
}

// On failure `value` becomes 0 and the result is false. The overloads for int and double let
// `ReadNumbers` take a mix of both on one line.
bool Scan(Scanner& scanner, int& value) {
  const std::optional<int> read = scanner.Int();
  value = read.value_or(0);
  return read.has_value();
}

bool Scan(Scanner& scanner, double& value) {
  const std::optional<double> read = scanner.Double();
  value = read.value_or(0);
  return read.has_value();
}

/// Reads a line of several numbers. `what` describes them if one is missing.
void ReadNumbers(SectionReader& section, std::string_view what, auto&... values) {
  // The fold reads from left to right and stops at the first number that is missing, so the order
  // of the arguments is the order on the line.
  if (!(Scan(section.scanner(), values) && ...)) {
    section.diag().Fatal(ErrorCode::kGlacierSettings,
                         "\n------------- Fatal Error: -------------\nCouldn't read the ", what,
                         " dynamic glacier modelling ");
  }
  // Whatever follows the numbers is skipped, so that the next read does not start in the middle of
  // this line.
  section.scanner().RestOfLine();
}

void RequireCount(const SectionReader& section, std::string_view name, int value, int least,
                  std::optional<int> most = std::nullopt) {
  // Without an upper limit the value is compared with itself, which holds for every int.
  if (value >= least && value <= most.value_or(value)) return;
  if (most) {
    section.Refuse(ErrorCode::kGlacierSettings, name, " is ", value, "; expected ", least, " to ",
                   *most);
  }
  section.Refuse(ErrorCode::kGlacierSettings, name, " is ", value, "; expected ", least,
                 " or more");
}

/// Spreading a change gives band i a turn for each band from i up, and the lowest band its extra
/// turns with each of them.
void RequireFeasibleTurns(const SectionReader& section, const GeometrySettings& geometry) {
  // Computed as double, because the product can exceed an int: 50000 bands give 50000 * 50001 / 2
  // = 1,250,025,000 turns, which is refused.
  const double bands = geometry.numElevBands;
  // 10 bands with an extra weight of 2 give 10 * 11 / 2 + 10 * 2 = 75 turns.
  const double turns = bands * (bands + 1) / 2 + bands * geometry.extraWeightFactorBand0;
  if (turns <= kMostBandTurns) return;
  section.Refuse(ErrorCode::kGlacierSettings, "numElevBands ", geometry.numElevBands,
                 " and extraWeightFactorBand0 ", geometry.extraWeightFactorBand0, " give ", turns,
                 " turns of a band each time a glacier's change is spread; expected at most ",
                 kMostBandTurns);
}

FirnSettings ReadFirnLine(SectionReader& section) {
  FirnSettings firn;
  ReadNumbers(section,
              "three parameters firn_levels (int),\n"
              "firn_base (double), and deltafirnper100m (double)  \nfor",
              firn.firn_levels, firn.firn_base, firn.deltafirnper100m);
  RequireCount(section, "firn_levels", firn.firn_levels, 1);
  return firn;
}

void ReadEvaluationDate(SectionReader& section, int& day, int& month) {
  ReadNumbers(section, "two parameters GMBEvalDay (int 1...31)\nand GMBEvalMonth (int 1..12) for",
              day, month);
  // The day stands before the month, so "30 4" passes and "31 4" does not. `IsEvaluationDue` waits
  // for exactly this date; with one that never comes the glaciers would never change.
  if (day < 1 || day > MonthLength(month, true)) {
    section.Refuse(ErrorCode::kGlacierSettings, "there is no day ", day, " in month ", month,
                   "; expected the day of the evaluation, and then its month");
  }
}

GeometrySettings ReadGeometryLine(SectionReader& section) {
  GeometrySettings geometry;
  VolumeAreaRelation& relation = geometry.relation;
  ReadNumbers(section,
              "four parameters VAscaling, VAexponent, numElevBands and extraWeightFactorBand0\n"
              "for Volume-Area-Relation in",
              relation.VAscaling, relation.VAexponent, geometry.numElevBands,
              geometry.extraWeightFactorBand0);
  // 0 is refused as well, unlike for the extra weight below.
  if (relation.VAscaling <= 0 || relation.VAexponent <= 0) {
    section.Refuse(ErrorCode::kGlacierSettings, "VAscaling is ", relation.VAscaling,
                   " and VAexponent ", relation.VAexponent, "; expected both above 0");
  }
  RequireCount(section, "numElevBands", geometry.numElevBands, 1);
  // A negative weight would take turns from the lowest band that it never gets.
  RequireCount(section, "extraWeightFactorBand0", geometry.extraWeightFactorBand0, 0);
  // This relies on both counts being in range already: a negative extra weight would lower the
  // number of turns and let too many bands pass.
  RequireFeasibleTurns(section, geometry);
  return geometry;
}

MassBalanceOutputs ReadMassBalanceOutputs(SectionReader& section) {
  // Four outputs follow each other in the section: the two grids, each with a name and a write
  // code, and then the two statistics files.
  return {.current = ReadGridOutput(section, "name of the glacier mass balance grid for ",
                                    "write code for glacier mass balance grid in "),
          .last_evaluation =
              ReadGridOutput(section, "name of the glacier mass balance grid (old reference) for ",
                             "write code for glacier mass balance grid (old reference) in "),
          .of_subbasin = ReadStatisticsOutput(
              section, "name of the glacier mass balance statistics file (1) for "),
          .of_glacier_part = ReadStatisticsOutput(
              section, "name of the glacier mass balance statistics file (2) for ")};
}

DynamicGlacierSettings ReadDynamicSettings(SectionReader& section) {
  DynamicGlacierSettings dynamic;
  // Only 1 asks for stored state; any other number counts as no. The answer holds for the firn and
  // the mass balance alike.
  dynamic.reads_state = section.ReadValue<int>("read grid parameter for glacier model ") == 1;
  // This replaces the whole of `dynamic.firn`, so it must come before the stack and the statistics
  // are filled in below. Their entries stand after the geometry line in the section.
  dynamic.firn = ReadFirnLine(section);
  ReadEvaluationDate(section, dynamic.GMBEvalDay, dynamic.GMBEvalMonth);
  dynamic.geometry = ReadGeometryLine(section);
  dynamic.firn.stack =
      ReadGridOutput(section, "name of the firn stack for ", "write code for the firn stack in ");
  dynamic.firn.statistics = ReadStatisticsOutput(section, "name of the firn-statistic-file for ");
  dynamic.mass_balance = ReadMassBalanceOutputs(section);
  return dynamic;
}

}  // namespace

int ReadGlacierMethod(SectionReader& section) {
  const int method = section.ReadValue<int>("Glacier-Method for ");
  // Only the last digit is tested, so 1, 2, 11 and 12 pass, but so do 21 and 22; 3 or 10 end the
  // run.
  if (method % 10 == 1 || method % 10 == 2) return method;
  section.diag().Fatal(ErrorCode::kGlacierSettings,
                       "\n-----------Fatal Error:----------\n"
                       "Method for glacier melt must be 1(resp 11 for dynamic model; t-index)\n"
                       " or 2 (resp. 12 for dynamic model; t-index with correction by radiation)");
}

// Of the accepted numbers, 2 is the last without dynamics and 11 the first with it.
bool IsDynamicGlacierMethod(int method) { return method > kLastStaticMethod; }

GlacierSettings ReadGlacierSettings(SectionReader& section, int method, bool has_debris) {
  GlacierSettings settings = {
      .melt = ReadMeltParameters(section, method),
      .melts_ice_and_firn = method <= kLastMeltingMethod,
      .recession = {ReadRecessionConstant(section, "kice_els for "),
                    ReadRecessionConstant(section, "kfirn_els "),
                    ReadRecessionConstant(section, "ksnow_els for ")},
      .start_flows = {section.ReadValue<double>("initial Qice_els for "),
                      section.ReadValue<double>("initial Qfirn_els "),
                      section.ReadValue<double>("initial Qsnow_els for ")},
      .firn_melt =
          ReadResultSettings(section, "name of the firn grid for ", "write code for firn grid for ",
                             "name of the qfirn-statistic-file for "),
      .ice_melt =
          ReadResultSettings(section, "name of the ice grid for ", "write code for ice grid for ",
                             "name of the qice-statistic-file for "),
      .runoff = ReadStatisticsOutput(section, "name of the qglac-statistic-file for ")};
  // Static methods stop here. Their section has no entry for the file of the snow melt, so its
  // name is derived from that of the runoff.
  if (!IsDynamicGlacierMethod(method)) {
    settings.snow_melt = SnowMeltFileBeside(settings.runoff, section);
    return settings;
  }
  settings.snow_melt = ReadStatisticsOutput(section, "name of the qSnowOnGlac-statistic-file for ");
  settings.dynamic = ReadDynamicSettings(section);
  // The entry is asked for only if there is a debris grid, and it comes last, after all the
  // dynamic settings. In every other case `debris_scaling` keeps its default.
  if (has_debris) {
    settings.debris_scaling = section.ReadValue<double>(
        "global debris scaling factor (requirede when using a debris_on_glaciers grid) ");
  }
  return settings;
}

}  // namespace brumo
