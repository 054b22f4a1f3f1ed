/*
 * Builds the routing section and its tables, and a scenario with one square cell per subbasin in a
 * single row. Each cell is 6 km wide, so 1 mm in an hour is 36000 m³ in 3600 s, or 10 m³/s. The
 * constructor sets a complete dry run, and the other methods replace parts of it before or between
 * runs.
 */
#include "support/routing_model.h"

namespace brumo {
namespace {

constexpr double kCellSize = 6000;  // m

Rows Numbered(int count) {
  Rows rows(1);
  for (int code = 1; code <= count; ++code) rows[0].push_back(code);
  return rows;
}

}  // namespace

std::string RoutingSection::Text() const {
  std::string text = Concat(flow_control, "\n$time\n", resolution,
                            "\ndischarge.txt 2001\nobserved.txt\n", gauges.size(), "\n");
  for (const auto& [code, column] : gauges) text += Concat(code, " ", column, "\n");
  return text + Concat(start_offset, "\n", descriptions);
}

std::string ChannelValues(double length, double kh) {
  return Concat("kh=", kh, ", kv=0, Bh=10, Bv=50, Th=100, Mh=30, Mv=15, I=0.01, L=", length,
                ", AE=36");
}

std::string SeriesText(const std::vector<Date>& dates, const Rows& rows) {
  std::string text = "YY MM DD HH values\n";
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // Every row needs a date, or `at` throws. Surplus dates are ignored.
    AppendDateColumns(text, dates.at(i));
    for (const double value : rows[i]) text += Concat(" ", value);
    text += "\n";
  }
  return text;
}

RiverScenario::RiverScenario(int hours, int subbasins)
    : Scenario(Numbered(subbasins), {.cellsize = kCellSize}), subbasins_(Numbered(subbasins)) {
  SetTimeStep(60);
  SetHours(1, hours);
  SetDischargeUnit(1);
  SwitchOnSoilModel(*this, subbasins_, SoilSection::PassThrough());
  SetRain({{0}, {0}, {0}});
}

void RiverScenario::SetRain(const Rows& series) {
  std::vector<TestStation> stations;
  for (const std::vector<double>& values : series) {
    // The number of stations so far is the index of the column, so they stand at x = 3000, 9000
    // and 15000 m, in the middle of their cells.
    stations.push_back({kCellSize * (stations.size() + 0.5), kCellSize / 2, 0, values});
  }
  AddStationMeteo("precipitation", stations, {.method = 4});
}

void RiverScenario::SetDischargeUnit(int unit) {
  // This replaces the whole section, so the lines besides the unit must be given again.
  SetSection("output_interval",
             Concat("24\n0\n", unit, "\n0\nWriteAsciiGrids = 1\nDefaultOutputDirectory = out/"));
}

void RiverScenario::StartWarm(int read_mode) {
  SoilSection soil = SoilSection::PassThrough();
  soil.read_mode = read_mode;
  SetSection("soil_model", soil.Text(subbasins_));
  // The run left its state in "out", while the next one reads it from the working directory. This
  // throws if no run has written it.
  PutFile(soil.storage_file, FileText("out/" + soil.storage_file));
}

std::vector<double> RiverScenario::Discharge(int subbasin) {
  return TableColumn("out/discharge.txt", subbasin - 1);
}

}  // namespace brumo
