// The account of a catchment's water over three years, from the output files alone. The tests print
// the figures that docs/water-balance.md reports.
#include <algorithm>
#include <cmath>
#include <iostream>
#include <numeric>
#include <random>
#include <set>
#include <sstream>

#include "support/evapotranspiration_model.h"
#include "support/interception_model.h"
#include "support/routing_model.h"
#include "support/snow_model.h"

namespace brumo {
namespace {

/// In mm. The statistics files have five decimals, and there are up to 26,000 rows to add up.
constexpr double kRounding = 0.003;
// Grids written with this code are read back as the state of the last step (.grd) and as the total
// of the run (.sum); the account needs etrs.grd as well as etr.sum.
constexpr int kLastAndSum = 13;  // write code

// Subbasins 1 and 2 share a channel to the outlet of subbasin 3, where the reservoir lies.
const Rows kSubbasins = {{1, 1, 1, 2, 2, 2}, {1, 1, 1, 2, 2, 2}, {2, 2, 2, 2, 2, 2},
                         {2, 2, 2, 2, 2, 2}, {2, 2, 2, 2, 2, 2}, {3, 3, 3, 3, 3, 3},
                         {3, 3, 3, 3, 3, 3}, {3, 3, 3, 3, 3, 3}};
// Must equal the row length of kSubbasins, because flat grid indices are split into row and column
// with it: index 8 is row 1, column 2.
constexpr int kColumns = 6;
constexpr double kCellSize = 1000;        // m
// Serves for both ends of the run, 1 April and 31 March. The soil storage grid holds a fraction of
// this amount, so 0.9 at the end, after a full start, is a change of -6 mm.
constexpr double kRootZoneInWinter = 60;  // mm
constexpr double kStartVolume = 3e6;      // m³
// Already in steps, so unlike the soil's constants it goes into LinearStorage without conversion.
constexpr double kGlacierConstant = 5;    // steps
// SetWeather counts these as days, SettleRiver as steps; with hourly steps the latter are the
// first ten hours, still within the dry days. The number must not fall below delay_, or
// SettleRiver would index before the first step.
constexpr int kDryDays = 10;              // at the start
// SDini is a multiple of the root zone's content, so the groundwater deficit starts at 4 * 60 =
// 240 mm. LandStorages takes the recession constants from this same object, which keeps the
// account in line with the settings of the run.
const SoilSection kSoil = {.method = 2,
                           .m = 0.03,
                           .Tkorr = 0.02,
                           .Kkorr = 100,
                           .alpha = 0.1,
                           .SDini = 4,
                           .Pgrenz = 3,
                           .Rrueck = 0.6,
                           .QDsnow = 0.2};

// Positions among the values that follow the date columns. These four are in m³, which Reservoir()
// relies on when it converts them.
enum ReservoirColumn { kV = 2, kQin = 3, kETR = 15, kPREC = 18 };

// The start value must be 0.0: with an integer 0 the running total would be truncated after each
// addition.
double Sum(const std::vector<double>& values) {
  return std::accumulate(values.begin(), values.end(), 0.0);
}

/// The content of a linear storage that gives off `outflow`, with the constant `k` in steps.
double LinearStorage(double outflow, double k) { return outflow / std::expm1(1 / k); }

/// In mm over the whole catchment.
struct Account {
  // Subbasin amounts are scaled to the area of the whole catchment before they are added here, so
  // they need no further weights.
  double precipitation = 0;
  double evapotranspiration = 0;
  double discharge = 0;
  std::map<std::string, double> stored;  // the change of each storage
  // The keys are "subbasin 1" to "subbasin 3", "channel" and "reservoir"; the tests name their
  // expected leaks by them.
  std::map<std::string, double> lost;    // in each part of the model; a gain is negative

  // Uses just the outer flows and the storages. What one part passes to the next cancels when the
  // entries of `lost` are added up, so the result equals their sum, apart from floating-point
  // rounding.
  double Unexplained() const {
    double rest = precipitation - evapotranspiration - discharge;
    for (const auto& [name, change] : stored) rest -= change;
    return rest;
  }

  void Print(const std::string& title) const {
    // Percentages refer to precipitation, which must therefore not be zero.
    const auto line = [&](const std::string& name, double amount) {
      std::cout << Printf("  %-28s %12.5f mm %9.4f %%\n", name.c_str(), amount,
                          100 * amount / precipitation);
    };
    std::cout << title << "\n";
    line("precipitation", precipitation);
    line("evapotranspiration", evapotranspiration);
    line("discharge", discharge);
    for (const auto& [name, change] : stored) line("stored in " + name, change);
    for (const auto& [name, amount] : lost) line("lost in " + name, amount);
    line("unexplained", Unexplained());
  }
};

/// 48 km² from 2400 down to 500 m, with roots that grow and retreat. The three years end in rain
/// and thaw, so that every storage holds water.
class Catchment : public Scenario {
 public:
  explicit Catchment(int minutes) : Scenario(kSubbasins, {.cellsize = kCellSize}) {
    // Has to come before the calls below that ask for time_step(): the flow times and the weather
    // are worked out from it.
    SetTimeStep(minutes);
    // The first step ends at hour 24 with daily steps and at hour 1 with hourly ones. The period
    // has 1096 days, 29 February 2004 included, and must agree with kDays in SetWeather.
    SetPeriod({2001, 4, 1, minutes / 60}, {2004, 3, 31, 24});
    WriteExactGrids();
    SwitchOnRadiationCorrection(*this);
    SwitchOnEvapotranspiration(*this, {.write_code = kLastAndSum});
    SwitchOnSnowModel(*this, kSubbasins, {.method = 3, .RMFMIN = 1, .RMFMAX = 4});
    SetSection("interception_model", InterceptionSection(2));
    SetSection("infiltration_model", InfiltrationSection(0.2));
    SwitchOnSoilModel(*this, kSubbasins, kSoil);
    SetSection("landuse_table",
               "1\n1 crop 0.2  70 70 70 70 70 70 70 70 70 70 70 70  100 160 240 300  1 4 4 1  "
               "0.1 0.3 0.3 0.1  0.5 0.9 0.9 0.5  0.3 0.9 0.9 0.3");
    SetSection("soil_table", "1\n1 loam 20 40 3e-7 100");
    // Row 7 is level because SetLake puts its lake there, and the cells of a lake need a common
    // top. Above it the land falls from 2400 m to 750 m.
    SetElevation(
        Map([](int row, int col) { return row == 7 ? 500 : 2400 - 250 * row - 30 * col; }));
    AddStandardGrid("topographic_faktor",
                    Map([](int row, int col) { return 14 + (row + col) % 7; }));
    // One second instead of none: with a flow time of 0 the subbasins' accounts do not close,
    // which a test of its own measures.
    SetFlowTimeOfOutlets(1);
    SetWeather(/*ends_in_frost=*/false);
    // Whatever the flow, it takes two steps and a half, which the delay line cuts down to two.
    SetChannel(RoutingSection().resolution,
               ChannelValues(2.5 * 1.256 * 60 * minutes, channel_constant_));
    // Pairs of volume in m³ and release in m³/s, with linear interpolation between them: the 3
    // million m³ at the start lie between the first two rows and give 0.6 m³/s.
    SetSection("abstraction_rule_reservoir_1", "3\n1e6 0\n6e6 1.5\n9e6 20\n\n\n\n\n");
  }

  // Copies kSubbasins for its shape alone; each value is replaced by value_at(row, col), with both
  // counted from 0.
  static Rows Map(const auto& value_at) {
    Rows rows = kSubbasins;
    for (int row = 0; row < std::ssize(rows); ++row) {
      for (int col = 0; col < std::ssize(rows[row]); ++col) rows[row][col] = value_at(row, col);
    }
    return rows;
  }

  /// The cells of the first column are the outlets; the others need up to three steps.
  void SetFlowTimeOfOutlets(double seconds) {
    // The outlets are the cells (1, 0), (4, 0) and (7, 0), one for each subbasin. Elsewhere the
    // integer division gives one step in columns 0 and 1, two in 2 and 3, and three in 4 and 5;
    // the factor 60 turns minutes into seconds.
    AddStandardGrid("flow_times", Map([&](int row, int col) {
                      const bool is_outlet = col == 0 && (row == 1 || row == 4 || row == 7);
                      return is_outlet ? seconds : (1 + col / 2) * 60.0 * time_step();
                    }));
  }

  /// A channel whose travel time follows the flow, `length` in m. What its delay line holds is not
  /// known, so the run ends in frost, when that is next to nothing.
  void SetNaturalChannel(double length, int sub_intervals, double kv) {
    // SettleRiver then counts no inflow as waiting in the delay line and takes the channel's
    // content from the linear storage alone.
    delay_ = 0;
    // Written into the channel's description as kh and used again by SettleRiver, so the two
    // cannot drift apart.
    channel_constant_ = 0.3;
    SetChannel(Concat("1 2000 40 ", sub_intervals),
               Concat("kh=", channel_constant_, ", kv=", kv,
                      ", Bh=3, Bv=30, Th=0.5, Mh=28, Mv=12, I=0.008, L=", length, ", AE=30"));
    // Replaces the mild ending that the constructor chose.
    SetWeather(/*ends_in_frost=*/true);
  }

  // The model's grid and areas_ have to change together, since Amount and Millimetres weigh the
  // results with areas_.
  void SetCellAreas(const Rows& areas) {
    AddStandardGrid("RelCellArea", areas);
    areas_ = areas;
  }

  // The three recession constants are equal, so the total in glacier.txt is enough to work out
  // what the glacier storages hold together. The cells must lie in subbasin 1, the one that
  // LandStorages treats as glaciated.
  void SetGlaciers(const Rows& cells) {
    const std::string k = Concat(kGlacierConstant);
    SwitchOnGlaciers(*this, cells, {.DDFice = 1, .recession = Concat(k, "\n", k, "\n", k)});
    has_glaciers_ = true;
  }

  /// Makes the reservoir a lake, 12 m deep in two cells and `shore_depth` in a third.
  void SetLake(double shore_depth) {
    // The lake lies in the level bottom row, within subbasin 3; cells without a lake code get a
    // depth of 0.
    Rows codes = Uniform(kNo);
    Rows depths = Uniform(0);
    codes[7][3] = codes[7][4] = codes[7][5] = 1;
    depths[7] = {0, 0, 0, shore_depth, 12, 12};
    AddStandardGrid("lake_codes", codes);
    AddStandardGrid("max_ponding_storage", depths);
    AddVariableGrid("ponding_storage", 0);
    AddVariableGrid("ponding_storage_top", 0);
    // The final 0 leaves the starting volume to the reservoir's V0 instead of the ponding grid, as
    // SettleRiver assumes when it subtracts kStartVolume.
    SetSection("lake_model", "1\n2\n0.1\n0.01\n0");
  }

  /// Runs the model and reads its results.
  Account Settle() const {
    // An ASSERT would not compile in a method that returns a value, so the settling goes on even
    // after a failed run. The files in out/ belong to the latest run and must be read before the
    // next one.
    EXPECT_TRUE(Succeeded(Run()));
    Account account;
    for (const int subbasin : {1, 2, 3}) SettleLand(subbasin, account);
    SettleRiver(account);
    return account;
  }

  /// The part of a grid file that lies in a subbasin, in mm over the whole catchment.
  double Amount(int subbasin, const std::vector<double>& grid) const {
    // The sum covers the subbasin but the area covers the whole catchment, which is what makes the
    // results of subbasins additive. With equal cells, 8 mm on the 6 cells of subbasin 1 give 8 *
    // 6 / 48 = 1 mm.
    double sum = 0;
    double area = 0;
    std::size_t cell = 0;
    for (std::size_t row = 0; row < kSubbasins.size(); ++row) {
      for (std::size_t col = 0; col < kSubbasins[row].size(); ++col, ++cell) {
        area += areas_[row][col];
        if (kSubbasins[row][col] == subbasin) sum += areas_[row][col] * grid.at(cell);
      }
    }
    return sum / area;
  }

 private:
  // Rebuilds the whole routing section. Subbasins 1 and 2 join and pass through the channel; the
  // reservoir stands after it at outlet 3, so its inflow also contains the runoff of subbasin 3.
  void SetChannel(const std::string& resolution, const std::string& values) {
    const RoutingSection routing = {
        .descriptions = Concat("TG 3 (AE=48, factor=1) SUMTRIB 1&2 (", values,
                               ")\nSP 1 (file = reservoir.txt V0 = ", kStartVolume,
                               ", C0 = 0 0 0 0 0 0 0 0 0)\n"),
        .resolution = resolution};
    SetSection("routing_model", routing.Text());
  }

  /// Showers of six hours, the same in steps of any length.
  void SetWeather(bool ends_in_frost) {
    // The length of the period set in the constructor.
    constexpr int kDays = 1096;
    const int steps_per_day = 1440 / time_step();
    // The fixed seed and a single draw per day give daily and hourly runs the same weather. The
    // standard prescribes the sequence of this generator, so it does not depend on the library.
    std::minstd_rand random(1);
    TestStation summit = {0, 8 * kCellSize};
    TestStation valley = {6 * kCellSize, 0};
    // Copied while the series are still empty: the rain stations take over just the positions.
    TestStation rain_at_summit = summit;
    TestStation rain_in_valley = valley;
    for (int day = 0; day < kDays; ++day) {
      // Runs from 0 to 0.999, so the logarithm below cannot meet zero. Six days in ten are dry; on
      // the others the depth is roughly exponential with a mean of 8 mm: 0.8 gives 5.5 mm, and
      // 0.999 gives the largest, 47.9 mm.
      const double chance = random() % 1000 / 1000.0;
      double rain = chance < 0.6 ? 0 : -8 * std::log((1 - chance) / 0.4);
      // The first wave has a period of 2π * 58.13 = 365 days and peaks in mid-July, 106 days after
      // the start; the second adds swings of about a week.
      double temperature = 9 + 10 * std::sin((day - 15) / 58.13) + 4 * std::sin(day * 0.9);
      if (day < kDryDays) rain = 0;
      if (day >= kDays - 2) {
        rain = 25;
        temperature = 9;
      }
      // Comes after the mild last two days so that frost overrides them and their 25 mm stay on
      // the ground as snow.
      if (day >= kDays - 60 && ends_in_frost) temperature = -10;
      for (int step = 0; step < steps_per_day; ++step) {
        // A day of 24 steps has 6 wet ones, while a daily step would give 0 and needs the minimum
        // of 1. The depth is kept: 12 mm fall as 6 * 2 mm or as 1 * 12 mm.
        const int wet_steps = std::max(steps_per_day / 4, 1);
        const double shower = step >= steps_per_day - wet_steps ? rain / wet_steps : 0;
        valley.series.push_back(temperature);
        summit.series.push_back(temperature - 10);
        rain_in_valley.series.push_back(0.8 * shower);
        rain_at_summit.series.push_back(1.4 * shower);
      }
    }
    AddStationMeteo("temperature", {summit, valley});
    AddStationMeteo("precipitation", {rain_at_summit, rain_in_valley}, {.write_code = kLastAndSum});
    AddFairWeather(*this);
  }

  // With equal cells these are 6, 24 and 18 of 48 cells, or 0.125, 0.5 and 0.375.
  double Share(int subbasin) const {
    return Amount(subbasin, std::vector(kSubbasins.size() * kColumns, 1.0));
  }

  /// A subbasin's column of a statistics file, in mm over the whole catchment.
  std::vector<double> Series(int subbasin, const std::string& file) const {
    // The file has one column per subbasin, in mm over that subbasin; 8 mm from subbasin 1 become
    // 1 mm.
    std::vector<double> series = TableColumn("out/" + file, subbasin - 1);
    const double share = Share(subbasin);
    for (double& value : series) value *= share;
    return series;
  }

  /// The direct runoff that has not reached the subbasin's outlet, from the storage-content file.
  double OnItsWay(int subbasin) const {
    const std::string state = FileText("out/state.txt");
    const std::string label = Concat("(zone ", subbasin, " and maxzeit)");
    // The label must be present. Reading starts right behind it and stops at the first text that
    // is not a number, where the next block begins.
    std::istringstream records(state.substr(state.find(label) + label.size()));
    double sum = 0;
    double area = 0;
    double n = 0, sx = 0, step = 0, rel = 0, weight = 0;
    // The largest weight stands for the subbasin's whole area. Weights of 1, 2 and 6 with sx of
    // 0.5, 3 and 6 give (3 + 6) / 6 = 1.5 mm before scaling; the area is updated last so that the
    // first record can be told by its zero.
    for (std::string rest; records >> n >> sx >> step >> rel >> weight >> rest;) {
      if (area > 0) sum += sx;  // The first record has arrived.
      area = std::max(area, weight);
    }
    return sum / area * Share(subbasin);
  }

  /// The changes since the start, when the root zone was full and all else but the groundwater
  /// empty.
  std::map<std::string, double> LandStorages(int subbasin) const {
    const auto grid = [&](const std::string& file) {
      return Amount(subbasin, GridValues("out/" + file));
    };
    const auto last = [&](const std::string& file) { return Series(subbasin, file).back(); };
    // Turns constants in hours into steps: 48 hours are 2 daily steps.
    const double steps_per_hour = 60.0 / time_step();
    // Relative moisture against a full start: 0.75 of a capacity of 40 mm is a change of -10 mm.
    std::vector<double> inactive = GridValues("out/sbia.grd");
    std::ranges::transform(
        inactive, GridValues("out/nfkia.grd"), inactive.begin(),
        [](double moisture, double capacity) { return (moisture - 1) * capacity; });
    // Groundwater is recorded as a deficit, hence start minus end: a fall from 240 to 200 mm means
    // 40 mm gained. Direct runoff is held in two places, on its way to the outlet and in the
    // linear storage behind it.
    std::map<std::string, double> stored = {
        {"snow", grid("snow.grd") - grid("etrs.grd")},  // It is written before it evaporates.
        {"canopy", grid("si.grd")},
        {"root zone", kRootZoneInWinter * (grid("soil_storage.asc") - Share(subbasin))},
        {"inactive soil", Amount(subbasin, inactive)},
        {"unsaturated zone", grid("suz.grd")},
        {"interflow", grid("sif.grd")},
        {"groundwater", kSoil.SDini * kRootZoneInWinter * Share(subbasin) - last("sd.txt")},
        {"delayed base flow", LinearStorage(last("qbb.txt"), kSoil.k_ELS_QBB * steps_per_hour)},
        {"direct runoff",
         OnItsWay(subbasin) + LinearStorage(last("qd.txt"), kSoil.k_ELS_QD * steps_per_hour)}};
    if (has_glaciers_ && subbasin == 1) {
      stored["groundwater"] = 0;  // There is none under glaciers.
      // Melted ice comes out of a stock that the model does not take from precipitation, so it
      // counts as a negative change beside what the glacier storages still hold.
      stored["glacier"] = LinearStorage(last("glacier.txt"), kGlacierConstant) -
                          Sum(Series(subbasin, "ice_melt.txt"));
    }
    return stored;
  }

  void SettleLand(int subbasin, Account& account) const {
    const double precipitation = Amount(subbasin, GridValues("out/precipitation.sum"));
    const double evapotranspiration = Amount(subbasin, GridValues("out/etr.sum"));
    account.precipitation += precipitation;
    account.evapotranspiration += evapotranspiration;
    // The reference stays valid, because the loop below adds entries to another map.
    double& lost = account.lost[Concat("subbasin ", subbasin)];
    lost = precipitation - evapotranspiration - Sum(Series(subbasin, "qg.txt"));
    // Rain on the lake goes to the reservoir without becoming runoff; SettleRiver adds there what
    // is taken off here.
    if (subbasin == 3) lost -= RainLessEvaporationOnLake();
    for (const auto& [name, change] : LandStorages(subbasin)) {
      account.stored[name] += change;
      lost -= change;
    }
  }

  // Uses the weighted cell areas: 3 million m³ are 62.5 mm on 48 equal cells, but 56.8 mm when the
  // relative areas add up to 52.8.
  double Millimetres(double cubic_metres) const {
    double cells = 0;
    for (const std::vector<double>& row : areas_) cells += Sum(row);
    return cubic_metres / (cells * kCellSize * kCellSize) * 1000;
  }

  std::vector<double> Reservoir(ReservoirColumn column) const {
    std::vector<double> series = TableColumn("out/reservoir.txt", column);
    for (double& value : series) value = Millimetres(value);
    return series;
  }

  double RainLessEvaporationOnLake() const { return Sum(Reservoir(kPREC)) - Sum(Reservoir(kETR)); }

  void SettleRiver(Account& account) const {
    std::vector<double> inflow = Series(1, "qg.txt");
    std::ranges::transform(inflow, Series(2, "qg.txt"), inflow.begin(), std::plus());
    // The runoff of subbasin 3 enters the reservoir without passing through the channel and must
    // come off to leave the channel's own outflow.
    std::vector<double> outflow = Reservoir(kQin);
    std::ranges::transform(outflow, Series(3, "qg.txt"), outflow.begin(), std::minus());
    // What the channel holds at the end of a step: the remainder of its linear storage, derived
    // from the outflow (1.055 times as much for a constant of 1.5), and the latest delay_ inflows,
    // which have not reached that storage yet.
    const auto content_after = [&](std::size_t step) {
      double content = LinearStorage(outflow[step], channel_constant_);
      for (int back = 0; back < delay_; ++back) content += inflow[step - back];
      return content;
    };
    // The set-up puts base flow into the channel: what it holds early on, less what it has kept.
    double at_start = content_after(kDryDays - 1);
    // Works back from the end of the dry spell: a content of 5 mm after a net gain of 2 mm means 3
    // mm at the start.
    for (int step = 0; step < kDryDays; ++step) at_start -= inflow[step] - outflow[step];
    account.stored["channel"] = content_after(inflow.size() - 1) - at_start;
    account.lost["channel"] = Sum(inflow) - Sum(outflow) - account.stored["channel"];

    // Column 2 is subbasin 3, the outlet of the whole catchment, so its mm need no scaling.
    account.discharge = Sum(TableColumn("out/discharge.txt", 2));
    account.stored["reservoir"] = Reservoir(kV).back() - Millimetres(kStartVolume);
    account.lost["reservoir"] = Sum(Reservoir(kQin)) + RainLessEvaporationOnLake() -
                                account.discharge - account.stored["reservoir"];
  }

  Rows areas_ = Uniform(1);
  bool has_glaciers_ = false;
  // Must describe the channel that is set: 2 for the constructor's, 0 for the natural one.
  int delay_ = 2;                  // steps
  double channel_constant_ = 1.5;  // steps
};

// Parts named in `leaks` may lose any amount, the others must close. The last check then demands
// that the total gap is the named leaks and nothing else.
void ExpectClosedExcept(const Account& account, const std::set<std::string>& leaks = {}) {
  double leaked = 0;
  for (const auto& [part, amount] : account.lost) {
    if (leaks.contains(part)) {
      leaked += amount;
    } else {
      EXPECT_NEAR(amount, 0, kRounding) << part;
    }
  }
  EXPECT_NEAR(account.Unexplained(), leaked, kRounding);
}

TEST(WaterBalance, ClosesOverThreeYearsInDailyAndInHourlySteps) {
  for (const int minutes : {1440, 60}) {
    SCOPED_TRACE(minutes);
    const Account account = Catchment(minutes).Settle();
    account.Print(Concat("steps of ", minutes, " minutes"));
    ExpectClosedExcept(account);
  }
}

// The relative areas run from 0.7 to 1.5, so an unweighted mean anywhere in the account would
// show.
TEST(WaterBalance, ClosesWithTwoVegetationLayersAndCellsOfUnequalArea) {
  Catchment catchment(1440);
  UseTwoVegetationLayers(catchment);
  catchment.SetCellAreas(
      Catchment::Map([](int row, int col) { return 0.7 + 0.1 * row + 0.02 * col; }));
  const Account account = catchment.Settle();
  account.Print("two layers, unequal cells");
  ExpectClosedExcept(account);
}

TEST(WaterBalance, ClosesWithALakeUnlessItsBedFallsDry) {
  // The 3 million m³ at the start stand 1 m deep over three cells of equal depth. With a shore of
  // 10.5 m they fill the two deep cells by 1.5 m, just to the shore's bed; with 0.5 m that bed
  // lies 10 m above the water.
  for (const double shore_depth : {12.0, 10.5, 0.5}) {
    SCOPED_TRACE(shore_depth);
    Catchment catchment(1440);
    catchment.SetLake(shore_depth);
    const Account account = catchment.Settle();
    account.Print(Concat("a lake with a shore ", shore_depth, " m below its top"));
    if (shore_depth == 12) {
      ExpectClosedExcept(account);
    } else {
      // Both sides of the exchange between land and lake are excused; the channel and the other
      // subbasins still have to close.
      ExpectClosedExcept(account, {"subbasin 3", "reservoir"});
    }
  }
}

TEST(WaterBalance, AChannelWhoseTravelTimeFollowsTheFlowIsOffByLittle) {
  struct Case {
    int minutes;
    double length;
    int sub_intervals;
    double kv;
  };
  const Case kCases[] = {
      {1440, 8000, 1, 2}, {1440, 8000, 6, 0.3}, {1440, 40000, 6, 0.3}, {60, 40000, 6, 0.3}};
  for (const auto& [minutes, length, sub_intervals, kv] : kCases) {
    const std::string title =
        Concat(length, " m, ", minutes, " minutes in ", sub_intervals, " parts, kv ", kv);
    SCOPED_TRACE(title);
    Catchment catchment(minutes);
    catchment.SetNaturalChannel(length, sub_intervals, kv);
    const Account account = catchment.Settle();
    account.Print("a natural channel, " + title);
    ExpectClosedExcept(account, {"channel"});
    // The channel is exempt from closing, but its error must stay below 1 % of the discharge.
    EXPECT_LT(std::abs(account.lost.at("channel")), 0.01 * account.discharge);
  }
}

TEST(WaterBalance, AFlowTimeOfZeroPutsOtherCellsRunoffInPlaceOfACellsOwn) {
  Catchment catchment(1440);
  catchment.SetFlowTimeOfOutlets(0);
  const Account account = catchment.Settle();
  account.Print("outlets with a flow time of 0");
  // The error arises on the land, so channel and reservoir must close even here.
  ExpectClosedExcept(account, {"subbasin 1", "subbasin 2", "subbasin 3"});
}

TEST(WaterBalance, AGlacierSubbasinOmitsItsSnowEvaporationAndTheYieldOfItsSoil) {
  for (const int glacier_columns : {3, 2}) {
    SCOPED_TRACE(glacier_columns);
    Catchment catchment(1440);
    // Three columns cover subbasin 1 completely; two leave its third column as ordinary soil.
    const auto is_glacier = [&](int row, int col) { return row < 2 && col < glacier_columns; };
    catchment.SetGlaciers(
        Catchment::Map([&](int row, int col) { return is_glacier(row, col) ? 1 : kNo; }));
    const Account account = catchment.Settle();
    account.Print(Concat("glaciers on ", glacier_columns, " thirds of subbasin 1"));
    ExpectClosedExcept(account, {"subbasin 1"});

    // Still the output of the run that Settle made. Clearing the cells without ice leaves the snow
    // evaporation of the glaciers.
    std::vector<double> evaporation = GridValues("out/etrs.sum");
    for (int cell = 0; cell < std::ssize(evaporation); ++cell) {
      if (!is_glacier(cell / kColumns, cell % kColumns)) evaporation[cell] = 0;
    }
    const double from_glaciers = catchment.Amount(1, evaporation);
    std::cout << "  evaporated from the glaciers: " << from_glaciers << " mm\n";
    // Without any soil cells the evaporation explains the whole loss. Otherwise the water from the
    // remaining soil is missing too, and the loss must be more than 1 mm larger.
    if (glacier_columns == 3) {
      EXPECT_NEAR(account.lost.at("subbasin 1"), from_glaciers, kRounding);
    } else {
      EXPECT_GT(account.lost.at("subbasin 1"), from_glaciers + 1);
    }
  }
}

}  // namespace
}  // namespace brumo
