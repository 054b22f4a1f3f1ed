/*
 * Writes the two texts that describe a meteorological input: its section in the control file and
 * the table of its stations. Both are read by position, so optional settings still need their
 * line.
 */
#include "support/meteo_input.h"

#include "core/base/text.h"

namespace brumo {

std::string MeteoSection::Text(const std::string& name) const {
  return Concat(method, "\n", files.empty() ? name + ".dat" : files, "\n", parameters, "\n", name,
                ".asc\n", write_code, "\n", scaling_factor, "\n", name, ".txt ", statistics_code,
                "\n", nodata, "\n", idw_exponent, "\n", idw_fraction, "\n", max_distance, "\n",
                anisotropy_slope, "\n", anisotropy_ratio, "\n", limits, "\n", scenario, "\n");
}

std::string StationFileText(const std::vector<TestStation>& stations,
                            const std::vector<Date>& dates) {
  std::string text = "a title\n";
  const auto add_line = [&](const std::string& start, const auto& value_of) {
    text += start;
    for (const TestStation& station : stations) text += Printf(" %.17g", value_of(station));
    text += "\n";
  };
  for (const auto member : {&TestStation::altitude, &TestStation::x, &TestStation::y}) {
    // The four words stand above the four date columns, so each station keeps the same column in
    // the head and in the data.
    add_line("YY MM DD HH", [&](const TestStation& station) { return station.*member; });
  }
  text += "YY MM DD HH names\n";
  for (std::size_t step = 0; step < dates.size(); ++step) {
    const auto [year, month, day, hour] = dates[step];
    add_line(Concat(year, " ", month, " ", day, " ", hour), [&](const TestStation& station) {
      // A series of two values gives 0, 1, 0, 1 as indices over four steps. It must not be empty,
      // since the remainder of a division by 0 is undefined.
      return station.series[step % station.series.size()];
    });
  }
  return text;
}

}  // namespace brumo
