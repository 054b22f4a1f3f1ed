/*
 * Reads the routing's settings from the control file and splits the network lines into one text
 * per description, without parsing their items. ReadRoutingSettings takes the values in the order
 * in which they stand, since each read moves the section forward. The limits of the resolution are
 * checked last, when it is known whether the network uses them. The lake settings and the
 * discharge unit come from sections that are looked up separately.
 */
#include "routing/description/routing_settings.h"

#include <cmath>

#include "core/frame/result.h"

namespace brumo {
namespace {

constexpr std::size_t kLineBufferSize = 1200;  // characters, with the line end and a terminator

ChannelResolution ReadResolution(SectionReader& section, double interval) {
  Scanner& scanner = section.scanner();
  const std::optional<double> qmin = scanner.Double();
  const std::optional<double> qmax = scanner.Double();
  // Read as a double, so that a count written with a decimal point is accepted too. Truncate makes
  // it a whole number below.
  const std::optional<double> intervals = scanner.Double();
  const std::optional<int> sub_intervals = scanner.Int();
  if (!qmin || !qmax || !intervals || !sub_intervals) {
    section.diag().Fatal(ErrorCode::kControlFile,
                         "values for min/max specific discharge and/or discharge and time interval "
                         "splitting   \nnot found in control file");
  }
  // The next setting begins on a new line, so whatever follows the four values is passed over.
  scanner.RestOfLine();
  return {.range = {*qmin, *qmax, Truncate(*intervals)},
          .interval = interval,
          .sub_intervals = *sub_intervals};
}

void CheckDischargeRange(const SectionReader& line, const DischargeRange& range) {
  // The quotient must be finite as well: 1e-300 and 1e10 are in order, but their quotient
  // overflows a double. The test also refuses NaN, for which both comparisons are false.
  if (range.qmin <= 0 || range.qmax <= range.qmin || !std::isfinite(range.qmax / range.qmin)) {
    line.Refuse(ErrorCode::kControlFile, "the specific discharges run from ", range.qmin, " to ",
                range.qmax, " l/s/km^2; expected 0 < lowest < highest");
  }
  if (range.intervals < 1 || range.intervals > RoutingSettings::kMostTableIntervals) {
    line.Refuse(ErrorCode::kControlFile, "there are ", range.intervals,
                " table intervals; expected 1 to ", RoutingSettings::kMostTableIntervals);
  }
}

void CheckSubIntervals(const SectionReader& line, int count) {
  if (count < 1 || count > RoutingSettings::kMostSubIntervals) {
    line.Refuse(ErrorCode::kControlFile, "there are ", count, " sub-intervals; expected 1 to ",
                RoutingSettings::kMostSubIntervals);
  }
}

std::vector<int> ReadGaugeColumns(SectionReader& section, const ZoneTable& subbasins) {
  const int count = section.ReadValue<int>("number column descriptors for");
  if (count < 0) section.Refuse(ErrorCode::kControlFile, "the number of gauges is ", count);
  // Indexed by zone, which counts from 1, hence one element more than there are subbasins. Element
  // 0 belongs to none, and a subbasin without an entry keeps 0, which means no column.
  std::vector<int> columns(subbasins.count() + 1);
  for (int i = 0; i < count; ++i) {
    const std::optional<int> code = section.scanner().Int();
    const std::optional<int> column = section.scanner().Int();
    if (!code || !column) {
      section.diag().Fatal(ErrorCode::kControlFile, "error reading a ",
                           code ? "column number" : "subbasin index",
                           " for column indexing in routing model");
    }
    const int zone = subbasins.ZoneOfCode(*code);
    if (zone == 0) {
      section.Refuse(ErrorCode::kSubbasinCode, "there is no subbasin with the gauge's code ",
                     *code);
    }
    // The file gives codes, but the vector goes by zone: with code 7 in zone 2, the pair "7 3"
    // sets columns[2] to 3. If a code is repeated, its last column holds.
    columns[zone] = *column;
  }
  // Without gauges no pair has been read, so there is no line to finish.
  if (count > 0) section.scanner().RestOfLine();
  return columns;
}

/// The lines up to the first without a keyword.
std::string_view ReadNetworkLines(SectionReader& section) {
  Scanner& scanner = section.scanner();
  const std::string_view text = scanner.rest();
  while (true) {
    // Measured before the line is read, so the closing line is left out of the result. The scanner
    // has passed that line on return, and the next value is read after it.
    const std::size_t length = text.size() - scanner.rest().size();
    const std::optional<std::string_view> line = scanner.Line();
    // The network needs a closing line without a keyword, so a control file that stops before one
    // ends the run.
    if (!line || !scanner.AtLineStart()) {
      section.diag().Fatal(ErrorCode::kRoutingInput,
                           "error reading a routing description from control file! (eof reached).");
    }
    if (!HasItemKeyword(*line)) return text.substr(0, length);
  }
}

void LogItemTotals(DiagStream& diag, std::string_view lines) {
  int descriptions = 0;
  for (Scanner scanner(lines); !scanner.AtEnd();) {
    if (Contains(scanner.RestOfLine(), "TG")) ++descriptions;
  }
  const int single = CountSubstring(lines, "OL");
  const int sums = CountSubstring(lines, "SUMTRIB");
  // "SUMTRIB 5&6&7" counts as one keyword and two "&", hence three tributaries. They share one
  // channel, so the total of channels below adds `sums` and not `summed`.
  const int summed = sums + CountSubstring(lines, "&");
  diag.Debug("number inbetween areas (routings)    : ", descriptions);
  diag.Debug("number tributaries  total      (OL)  : ", single + summed);
  diag.Debug(" - flowing into another at the end   : ", single);
  diag.Debug(" - flowing into another at the start : ", summed);
  diag.Debug("so the total of routingchannels is   : ", single + sums);
  diag.Debug("number of inflows              (ZL)  : ", CountSubstring(lines, "ZL"));
  diag.Debug("number of abstractions         (AL)  : ", CountSubstring(lines, "AL"));
  diag.Debug("number reservoirs              (SP)  : ", CountSubstring(lines, "SP"));
}

/// A line with "TG" starts a description, and the lines with other keywords continue it.
std::vector<DescriptionText> JoinDescriptions(DiagStream& diag, Scanner scanner) {
  std::vector<DescriptionText> descriptions;
  while (true) {
    // Copied before the line is read, so that messages about the description can point to its
    // first line.
    const Scanner origin = scanner;
    const std::string_view line = scanner.RestOfLine();
    if (Contains(line, "TG")) descriptions.push_back({.origin = origin});
    // Ends at the first line without a keyword, like ReadNetworkLines. If the first line has no
    // "TG", there is nothing to append to, and the result is empty even when other keywords stand
    // there.
    if (descriptions.empty() || !HasItemKeyword(line)) return descriptions;
    // The 2 stands for the line end and the terminator, so a line of 1198 characters passes and
    // one of 1199 ends the run.
    if (line.size() + 2 > kLineBufferSize) {
      diag.Fatal(ErrorCode::kDescriptionLine, "string is too long (max. ", kLineBufferSize,
                 " chars):\n", line.substr(0, kLineBufferSize - 1));
    }
    descriptions.back().text += line;
  }
}

}  // namespace

RoutingSettings ReadRoutingSettings(SectionReader& section, const ZoneTable& subbasins,
                                    double interval) {
  RoutingSettings settings = {.resolution = ReadResolution(section, interval)};
  // This copy stays behind while `section` reads on, so the checks at the end can refuse the
  // resolution from here rather than from behind the network.
  const SectionReader resolution_line = section;
  settings.statistics = ReadStatisticsOutput(section, "name of the Qstatfiles for ");
  // The members are initialised in the order of the lines in the file: name, columns, offset.
  settings.gauges = {
      .file_name = section.ReadValue<std::string>("name of spec.discharge files for "),
      .columns = ReadGaugeColumns(section, subbasins),
      .start_offset =
          section.ReadValue<int>("Zeitoffset fuer Beginn der R-square-Berechnung fuer ")};

  // ReadNetworkLines moves the section's scanner past the network, so the start is kept for
  // JoinDescriptions to go through the same lines again.
  const Scanner first_line = section.scanner();
  const std::string_view lines = ReadNetworkLines(section);
  LogItemTotals(section.diag(), lines);
  settings.inflow_count = CountSubstring(lines, "ZL");
  settings.descriptions = JoinDescriptions(section.diag(), first_line);

  // Values that nothing uses may be anything.
  if (settings.descriptions.empty()) {
    // The number was never checked, so it is replaced by a valid one. The discharge range is
    // passed on as it was read.
    settings.resolution.sub_intervals = 1;
    return settings;
  }
  CheckSubIntervals(resolution_line, settings.resolution.sub_intervals);
  // Tributaries and inflows are the items with a channel. A network with only abstractions and
  // reservoirs may therefore have any range.
  if (Contains(lines, "OL") || Contains(lines, "SUMTRIB") || Contains(lines, "ZL")) {
    CheckDischargeRange(resolution_line, settings.resolution.range);
  }
  return settings;
}

RoutingLakeSettings ReadLakeSettings(const modelobject& module) {
  // Checked before the section is looked up, so a run without the grid needs no [lake_model]. Both
  // settings are then false.
  if (!module.FindGrid("lake_codes")) {
    module.diag().Info("no LAKE-grid was found in ", module.name(),
                       "\nLake modelling is switched off for ", module.name(), ".\n");
    return {};
  }
  // The lines between the flow control parameter and readgrids. This number must follow the layout
  // of the section, or readgrids is taken from a wrong line.
  constexpr int kLinesOfOtherModules = 3;
  SectionReader section = module.FindSection("[lake_model]");
  const bool on = section.ReadValue<int>("flow control parameter for ") != 0;
  // Whole lines, whatever they hold: with lakes off, the other modules leave them unread.
  for (int i = 0; i < kLinesOfOtherModules; ++i) {
    if (!section.scanner().Line()) ControlFileError(module.diag(), "readgrids for ", module.name());
  }
  return {.on = on, .readgrids = section.ReadValue<int>("readgrids for ") != 0};
}

DischargeUnit ReadDischargeUnit(const modelobject& module) {
  SectionReader section = module.FindSection("[output_interval]");
  // The first two values are read only to get to the third, so their order matters though the
  // results are dropped.
  section.ReadValue<std::string>("output interval for ");
  section.ReadValue<std::string>("warning flag for ");
  // The cast does not check the number, so whoever uses the unit must be ready for a value without
  // an enumerator.
  return static_cast<DischargeUnit>(section.ReadValue<int>("unit of the routed discharge for "));
}

}  // namespace brumo
