/*
 * Reads the snow model's section into `SnowSettings`, first the parameters and then the outputs.
 * Initialisers in braces are evaluated from left to right, so the order in which they are written
 * is the order in which the values are requested.
 */
#include "vertical/snow/snow_settings.h"

#include <algorithm>

namespace brumo {
namespace {

SnowMethod ReadMethod(SectionReader& section) {
  const int number = section.ReadValue<int>("Methode fuer ");
  if (number < 1) {
    section.Refuse(ErrorCode::kControlFile, "the melt method is ", number, "; expected 1 to 4");
  }
  // A number above that of `kCombinationWithHumidity` is not refused but taken as that method.
  return std::min(static_cast<SnowMethod>(number), SnowMethod::kCombinationWithHumidity);
}

SnowParameters ReadParameters(SectionReader& section) {
  const auto number = [&](std::string_view name) {
    return section.ReadValue<double>(Concat(name, " fuer "));
  };
  SnowParameters p;
  p.melt.method = ReadMethod(section);
  // With transzone 1 and T0R 0.5, rain and snow mix between -0.5 and 1.5 °C, and at 1 °C the snow
  // share is (1.5 - 1) / 2 = 0.25. A transzone of 0 gives a sharp limit at T0R, and `SnowShare`
  // then returns before its division.
  p.transition = {.transzone = number("transzone"), .T0R = number("T0R")};
  p.melt.T0 = number("T0");
  p.CWH = number("CWH");
  // A negative share would make `Drain` hold less than nothing: with -0.1 and 50 mm of solid
  // storage, the liquid storage would become -5 mm. With 0 all liquid water drains.
  if (p.CWH < 0) section.Refuse(ErrorCode::kControlFile, "CWH is ", p.CWH, "; expected 0 or more");
  p.melt.CRFR = number("CRFR");
  p.melt.C0 = number("C0");
  p.melt.C1 = number("C1");
  p.melt.C2 = number("C2");
  number("z0");  // No method uses it.
  p.melt.RMF = {.minimum = number("RMFMIN"), .maximum = number("RMFMAX")};
  p.albedo = {.ALBsnow_min = number("ALBsnow_min"), .ALBsnow_max = number("ALBsnow_max")};
  return p;
}

SnowOutputs ReadOutputs(SectionReader& section) {
  const auto result = [&](std::string_view name, std::string_view statistics) {
    return ReadResultSettings(section, Concat("Name des ", name, "-Grid fuer "),
                              Concat("Writegrid des ", name, "-Grid fuer "),
                              Concat("Name der ", name, statistics, " fuer "));
  };
  const auto outflow = [&] {
    return ReadResultSettings(section, "Name des Schneeabflussgrids fuer ",
                              "Writegrid Ausfluss fuer ", "Name der Schneeausflussstatistik fuer ");
  };
  // Both calls of `outflow` pass the same texts, so only their order tells the whole outflow from
  // the outflow in thaw.
  SnowOutputs files = {
      .rain = result("Regen", "statistik"),
      .snowfall = result("Schnee", "statistik"),
      .cover_days = result("Schnee-Tage", "-Statistik"),
      .age = result("Schneealter", "-Statistik"),
      .albedo = ReadStatisticsOutput(section, "Albedo-Statistik fuer "),
      .outflow = outflow(),
      .thaw_outflow = outflow(),
      .solid = ReadGridOutput(section, "Name des SSNOWgrids  fuer ", "Writegrid Ausfluss fuer "),
      .liquid = ReadGridOutput(section, "Name des SLIQgrids   fuer ", "Writegrid Ausfluss fuer ")};
  // The total is filled in after the braces because its statistics are requested before its grid,
  // in two separate calls.
  files.total.statistics = ReadStatisticsOutput(section, "Name des Schneespeichergrids fuer ");
  files.total.grid = ReadGridOutput(section, "name of the SSTOgrid for ",
                                    "Writegrid snow storage solid and liquid for ");
  files.reads_storage = section.ReadValue<int>("Einleseparameter fuer Speichergrids fuer ") == 1;
  return files;
}

}  // namespace

SnowSettings ReadSnowSettings(SectionReader& section) {
  return {.parameters = ReadParameters(section), .outputs = ReadOutputs(section)};
}

}  // namespace brumo
