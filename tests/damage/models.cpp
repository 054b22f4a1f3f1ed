/*
 * Builds the undamaged models that the damage starts from, each as a map from file name to
 * content. A builder sets up a Valley, a small raster of four subbasins over four time steps,
 * switches on sub-models through the Add functions and calls Finish, which writes the control file
 * and reads all inputs back from the current directory. Grids, tables and control sections refer
 * to each other by names and codes, so these have to be changed together. The warm start runs one
 * model first to get the state files for another.
 */
#include "damage/models.h"

#include <filesystem>
#include <stdexcept>

#include "core/files/grid_format.h"
#include "support/evapotranspiration_model.h"
#include "support/interception_model.h"
#include "support/landuse_text.h"
#include "support/routing_model.h"
#include "support/snow_model.h"

namespace brumo {
namespace {

// Subbasin 1 has the glacier, and subbasin 4 the lake.
const Rows kSubbasins = {{kNo, 1, 1, 2}, {1, 1, 2, 2}, {3, 3, 4, 4}, {3, 4, 4, kNo}};
const Rows kElevation = {
    {3300, 3200, 3100, 1500}, {2900, 2800, 1300, 1100}, {900, 700, 500, 500}, {800, 600, 550, 450}};
const Rows kHalves = {{1, 1, 2, 2}, {1, 1, 2, 2}, {1, 1, 2, 2}, {1, 1, 2, 2}};
const std::vector<double> kRain = {12, 0, 30, 3};
const std::vector<double> kTemperature = {-4, 6, 1, 14};
const std::vector<double> kWind = {2, 5, 0.5};

/// `values` on the first cells of the raster's `row`, counted from 0, and nodata elsewhere.
Rows Patch(int row, const std::vector<double>& values) {
  // Starts from nodata in the shape of the raster. The values must fit into its four columns:
  // Patch(1, {1, 2}) fills the first two cells of the second row.
  Rows rows(kSubbasins.size(), std::vector(kSubbasins.front().size(), kNo));
  std::ranges::copy(values, rows[row].begin());
  return rows;
}

/// A short string has no memory of its own, so no sanitizer sees it being freed twice.
std::string WithLongNames(std::string text) {
  for (const char* extension : {".asc", ".dat", ".grd", ".stk", ".txt"}) {
    for (std::size_t at = text.find(extension); at != text.npos;
         at = text.find(extension, at + 1)) {
      // The insertion goes behind the dot, so radar.asc becomes radar.long_enough_asc. That no
      // longer matches the extension, and the search moves on to the next name.
      text.insert(at + 1, "long_enough_");
    }
  }
  return text;
}

/// Four steps around the end of September, where the glaciers' year ends.
class Valley : public Scenario {
 public:
  explicit Valley(int step_hours) : Scenario(kSubbasins, {.cellsize = 1000}) {
    SetElevation(kElevation);
    SetTimeStep(60 * step_hours);
    // Daily steps end on 29 and 30 September and on 1 and 2 October, six-hour steps at 18 and 24
    // on 30 September and at 6 and 12 on 1 October.
    if (step_hours == 24) {
      SetPeriod({2001, 9, 29, 24}, {2001, 10, 2, 24});
    } else {
      SetPeriod({2001, 9, 30, 24 - step_hours}, {2001, 10, 1, 2 * step_hours});
    }
  }

  /// `format` is a key of [output_interval], or empty for 4-byte grids.
  void SetGridFormat(const std::string& format) {
    SetSection("output_interval", "24\n1\n1\n0\nDefaultOutputDirectory = out/\n" + format);
  }

  Model Finish(const std::string& name) const {
    // Has to come first, because the loop picks up what lies in the current directory: the control
    // file as well as the files that the builders put there.
    Write();
    Model model{name};
    for (const std::string& file : FilesIn(".")) {
      // Names and contents are changed alike, so that each reference still finds its file.
      if (file != "out") model.inputs[WithLongNames(file)] = WithLongNames(FileText(file));
    }
    return model;
  }
};

/// Three by three stations around the raster, with a gap.
std::vector<TestStation> StationMesh(const std::vector<double>& series) {
  std::vector<TestStation> stations;
  for (int i = 0; i < 9; ++i) {
    // The stations lie at -1000, 2000 and 5000 in both directions, each 350 higher than the one
    // before. The factor grows from 1 to 1.4, so a first rainfall of 12 is 16.8 at the ninth
    // station.
    stations.push_back({-1000.0 + 3000 * (i % 3), -1000.0 + 3000 * (i / 3), 300.0 + 350 * i});
    for (const double value : series) stations.back().series.push_back(value * (1 + 0.05 * i));
  }
  // This needs a series of at least two values.
  stations[2].series[1] = kNo;
  return stations;
}

// Each step has its date and eleven numbers. The binary form has no header and stores the date as
// four 8-byte integers, so a step takes 32 + 88 = 120 bytes; the text form has a header and one
// line per step.
std::string RegressionFile(const std::vector<Date>& dates, bool binary) {
  std::string bytes = binary ? "" : "jr mo tg st\n";
  for (const auto& [year, month, day, hour] : dates) {
    for (const std::int64_t part : {year, month, day, hour}) {
      bytes += binary ? std::string(reinterpret_cast<const char*>(&part), 8) : Concat(part, " ");
    }
    for (const double value : {0.5, 0.004, 600., 2.9, 0., 1000., 2., 0.001, 0.4, 1e-5, 1e-5}) {
      if (binary) AppendBinaryValue(bytes, value, GridFormat::kDouble);
      if (!binary) bytes += Concat(value, " ");
    }
    if (!binary) bytes += "\n";
  }
  return bytes;
}

void AddInput(Valley& valley, const std::string& name, const std::vector<double>& series,
              MeteoSection section) {
  const std::vector<Date> dates = valley.StepDates();
  // The method decides what else the input needs: regressions, a second station file with
  // gradients, a list of grids or a line of numbers. The section is a copy, so the caller's stays
  // as it is.
  const int method = section.method;
  if (method == 2 || method == 3) {
    section.parameters = name + ".reg";
    PutFile(section.parameters, RegressionFile(dates, /*binary=*/method == 2));
  } else if (method == 6 || method == 8) {
    section.files = name + ".dat\n" + name + ".gradients AdditionalColumns=0";
    PutFile(name + ".gradients", StationFileText(StationMesh({0.001, 0.002}), dates));
  } else if (method == 9) {
    std::string list = "a\nlist\nof\nradar\ngrids\n";
    for (const Date& date : dates) {
      AppendDateColumns(list, date);
      list += " radar.asc\n";
    }
    section.files = name + ".list";
    PutFile(section.files, list);
    valley.PutGrid("radar.asc", kHalves);
  } else if (method >= 10) {
    section.parameters = method == 12 ? "0.004 900 -0.0005 P-type" : "800 1400 200 1 300 -0.001";
  }
  // By their digits these codes ask for the extremes, the mean over the run, the latest grid and a
  // table row for each step.
  section.write_code = 353;
  section.statistics_code = 2001;
  section.limits = "-60\n0\n500\n500";
  valley.AddStationMeteo(name, StationMesh(series), section);
}

/// Precipitation, temperature and wind by these methods, with scenarios and the gauge correction.
void AddCorrectedWeather(Valley& valley, int rain, int temperature, int wind) {
  const std::string months = " 1 2 3 4 5 6 6 5 4 3 2 1\n";
  std::string grids = "1\n5";
  for (int month = 1; month <= 12; ++month) grids += "\nmonthly.asc";
  valley.PutGrid("monthly.asc", kHalves);
  AddInput(valley, "precipitation", kRain, {.method = rain, .scenario = "1\n3\n1\n0 0" + months});
  AddInput(valley, "temperature", kTemperature,
           {.method = temperature, .scenario = "1\n1\n2\n0 0" + months + "3000 3000" + months});
  AddInput(valley, "wind_speed", kWind,
           {.method = wind, .anisotropy_slope = 30, .anisotropy_ratio = 0.7, .scenario = grids});
  valley.SetSection("precipitation_correction", "1\n0.5\n1.05\n0.02\n1.2\n0.1");
}

Model Weather(int rain, int temperature, int wind) {
  Valley valley(24);
  AddCorrectedWeather(valley, rain, temperature, wind);
  return valley.Finish(Concat("weather by methods ", rain, ", ", temperature, " and ", wind));
}

Model Regions() {
  Valley valley(6);
  valley.SetGridFormat("");
  AddCorrectedWeather(valley, 9, 2, 4);
  // The codes 1 to 3 are those that the superposition below lists as regions.
  valley.AddStandardGrid("regression_regions",
                         {{1, 1, 2, 2}, {1, 1, 2, 2}, {3, 3, 2, 2}, {3, 3, 3, 3}});
  valley.AddStandardGrid("CellSizeX", valley.Uniform(900), "statfile = x.txt statcode = 4001");
  valley.AddStandardGrid("patchy", Patch(1, {1, 2}), "writecode = 8 outname = patchy.grd");
  valley.SetSection("output_list", "2\n1\n3");
  valley.SetSection("region_transition_distance", "2000");
  // In every region the two weights add up to 1: 1 + 0, 0.2 + 0.8 and 0.5 + 0.5. The entities have
  // to bear the names that AddCorrectedWeather gives its inputs.
  valley.SetSection("RegionalSuperposition", R"(1
$time
NumberOfEntities = 1;
blend {
  entityinputgrid = temperature; regions = 1 2 3; weights = 1.0 0.2 0.5;
  entityinputgrid = wind_speed; regions = 1 2 3; weights = 0.0 0.8 0.5;
  outputgrid = blend.grd; writecode = 345;
  outputtable = blend.txt; statcode = 6002;
})");
  valley.SetSection("substance_transport",
                    "1\nTritium radioactive half_time = 4500 d evaporating min_conc = 0 max_conc = "
                    "100 mg/l soilini = 1 gwini = 2 statcode = 1 gridcode = 0 path = out/ statext "
                    "= stt gridext = grd");
  valley.SetSection("ExternalCoupling",
                    "1\nready.sem\n50\nD\n1440\n1\na.grd table 1 0\n1\nb.grd flux Sum\n1\nq.txt "
                    "runoff Mean\ndone.sem\nfinished");
  return valley.Finish("regions");
}

/// Every sub-model from the radiation to the soil, on one layer of grass.
void AddColumn(Valley& valley, int evapotranspiration, const SnowSection& snow,
               const SoilSection& soil) {
  SwitchOnRadiationCorrection(valley, {.splittings = 2, .shadow_write_code = 3});
  SwitchOnEvapotranspiration(valley, {.method = evapotranspiration});
  SwitchOnSnowModel(valley, kSubbasins, snow);
  // The flag of the snow serves the interception too, so that both start in the same way.
  valley.SetSection("interception_model", InterceptionSection(2, snow.reads_storage));
  valley.SetSection("infiltration_model", InfiltrationSection(0.1));
  SwitchOnSoilModel(valley, kSubbasins, soil);
  valley.AddStandardGrid("topographic_faktor",
                         {{9, 8, 9, 10}, {11, 12, 13, 14}, {12, 15, 18, 19}, {9, 13, 17, 20}});
  AddFairWeather(valley);
  valley.AddMeteo("precipitation", kRain);
  valley.AddMeteo("temperature", kTemperature);
  if (snow.method == 4) valley.AddMeteo("vapor_pressure", {4, 8});
}

void AddGlacier(Valley& valley, GlacierSection glacier) {
  glacier.recession = "3\n300\n30";
  // Methods above 10 get 1, 1 and 0.4 on the three glacier cells, the others 2, 1 and 1. All three
  // cells lie in subbasin 1, and the debris below is on the one in the second row.
  const bool dynamic = glacier.method > 10;
  Rows cells = Patch(0, {kNo, dynamic ? 1.0 : 2.0, 1});
  cells[1][1] = dynamic ? 0.4 : 1;
  SwitchOnGlaciers(valley, cells, glacier);
  valley.AddStandardGrid("debris_on_glaciers", Patch(1, {kNo, 0.5}));
}

/// A river with every kind of inflow and abstraction, which ends in the reservoir or lake 1.
void AddRiver(Valley& valley, int flow_control) {
  // Ends with the parenthesis that the text before each use opens.
  const std::string channel =
      "kh=0.2, kv=2, Bh=6, Bv=30, Th=0.3, Mh=28, Mv=12, I=0.008, L=2400, AE=4)\n";
  // Subbasin 1 drains into 2, and 2 and 3 join in 4. Two of the entries read series.txt, which is
  // written below.
  const std::string descriptions = Concat(
      "TG 2 (AE=6, factor=1)\n from OL 1 (", channel,
      " and AL 1 (modus = intern_with_rule)\n"
      " and AL 2 (modus = extern taken.txt 0.1 0.5 0.8 m3/s)\n"
      "TG 3 (AE=3, factor=1)\n and ZL 1 (modus = intern , ",
      channel, " and ZL 2 (modus = extern series.txt 2 5 , ", channel,
      " and ZL 3 (modus = intern , ", channel,
      " and AL 4 (modus = from_file input_file = series.txt column = 1 output_file = given.txt)\n"
      "TG 4 (AE=14, factor=1)\n from SUMTRIB 2&3 (",
      channel, " and ZL 4 (modus = constant 0.4, ", channel,
      " and AL 3 (modus = intern_with_rule_from_reservoir)\n"
      " and SP 1 (file = dam.txt V0 = 5e6, C0 = 0 0 0 0 0 0 0 0 0, dTmin = 900)\n");
  valley.SetSection(
      "routing_model",
      RoutingSection{descriptions, flow_control, "1 2000 8 3", {{2, 1}, {4, 2}}}.Text());
  // Two entries on each line, to go with the two days that head the rules of the reservoir and of
  // abstraction 3, such as 273 and 365.
  const std::string hours = "WeekDays = 1234567 167\nstart_hour = 1 7\nstop_hour = 24 20";
  valley.SetSection("abstraction_rule_reservoir_1", "2 273 365\n4e6 0 0\n6e6 1 2\n" + hours);
  valley.SetSection("abstraction_rule_abstraction_1", "2\n0 0\n5 1\nTargetCap = 3\n\n\n\n");
  valley.SetSection("abstraction_rule_abstraction_3",
                    "2 120 365\n1e6 0 0\n6e6 1 0.5\nTargetCap = 3 3\n" + hours);
  // One row for each of the four steps, with a gap in the second. The same numbers serve as given
  // flows and as observations.
  const Rows flows = {{0.5, 0.2}, {1.5, kNo}, {2, 0.4}, {1, 0.3}};
  PutFile("series.txt", SeriesText(valley.StepDates(), flows));
  PutFile("observed.txt", SeriesText(valley.StepDates(), flows));
}

void AddLake(Valley& valley) {
  valley.SetSection("lake_model", "1\n2\n0.1\n0.01\n0");
  // Lake and storage cover the same two cells, the third and fourth of the third row, in subbasin
  // 4.
  valley.AddStandardGrid("lake_codes", Patch(2, {kNo, kNo, 1, 1}));
  valley.AddStandardGrid("max_ponding_storage", Patch(2, {kNo, kNo, 4, 2}));
  valley.AddVariableGrid("ponding_storage", 0, 3);
  valley.AddVariableGrid("ponding_storage_top", 0);
}

void AddAlpineChain(Valley& valley, bool warm) {
  // The warm chain reads the stored state with snow method 3 instead of 4 and glacier method 11
  // instead of 12, so it goes on with other methods than those that wrote the state.
  AddColumn(valley, 1, {.method = warm ? 3 : 4, .reads_storage = warm},
            {.method = 2, .alpha = 0.1, .Rrueck = 0.5, .QDsnow = 0.1, .read_mode = warm ? 1 : 0});
  AddGlacier(valley, {.method = warm ? 11 : 12, .reads_state = warm});
  // The nodata between the two values falls on the glacier cell of the second row.
  SwitchOnPermafrost(valley, Patch(1, {0.02, kNo, 0.05}));
  AddRiver(valley, 1);
  valley.AddStandardGrid("flow_times",
                         {{1, 1, 5e4, 1}, {3e4, 9e4, 1, 4e4}, {1, 3e4, 1, 1}, {1, 7e4, 1, 1}});
  valley.SetSection("special_output", R"(1
$time
numfiles = 1;
points {
  header = stakes;
  filename = points.txt;
  entity { ID = temperature; Symbol = T; Xcoords = 1500, 2500; Ycoords = 1500, 500; }
  entity { ID = firn_WE_stack; Symbol = F; Xcoords = 1500; Ycoords = 3500; Level = 2; }
})");
}

Model Alpine() {
  Valley valley(6);
  AddAlpineChain(valley, /*warm=*/false);
  return valley.Finish("alpine");
}

Model WarmStart(const std::string& grid_format) {
  Files state;
  {
    // This valley ends with the block, before the second is set up, and only its output files live
    // on in state.
    Valley before(6);
    before.SetGridFormat(grid_format);
    AddAlpineChain(before, /*warm=*/false);
    if (const auto ran = Succeeded(before.Run()); !ran) throw std::runtime_error(ran.message());
    state = Scenario::Outputs();
  }
  Valley valley(6);
  // The same format as in the first run, so the state grids have the precision that this model
  // writes itself.
  valley.SetGridFormat(grid_format);
  AddAlpineChain(valley, /*warm=*/true);
  for (const char* name :
       {"state.txt", "sd.grd", "suz.grd", "sif.grd", "sbia.grd", "nfkia.grd", "ssp.grd", "si.grd",
        "si_Layer_1.grd", "solid.grd", "liquid.grd", "snow.grd", "snow_age.grd", "snow_days.grd",
        "firn.stk", "balance.grd", "old_balance.grd", "GlacierizedCells.asc", "GlacierCodes.asc"}) {
    // Since at throws for a file that the first run did not write, a renamed output stops the
    // building instead of leaving the model with less state.
    PutFile(name, state.at(name));
  }
  return valley.Finish("warm start " + grid_format);
}

Model LakeDistrict() {
  Valley valley(24);
  AddColumn(valley, 2, {.method = 2}, {});
  AddGlacier(valley, {.method = 2});
  AddRiver(valley, 2);
  AddLake(valley);
  valley.AddMeteo("global_radiation", {3000, 1500});
  for (const char* name : {"root_cohesion", "soil_cohesion", "wet_soil_density"}) {
    valley.AddStandardGrid(name, 1800);
  }
  valley.AddStandardGrid("internal_friction_angle", 0.6);
  valley.AddStandardGrid("soil_depth", 2);
  valley.AddVariableGrid("soil_stability_index", 0, 3);
  return valley.Finish("lake district");
}

Model Pasture(int evapotranspiration) {
  Valley valley(24);
  valley.SetGridFormat("");
  AddColumn(valley, evapotranspiration, {.method = 3, .write_code = 353}, {});
  AddGlacier(valley, {.method = 1});
  valley.AddMeteo("temperature_14", kTemperature);
  valley.AddMeteo("air_humidity_14", 0.5);
  return valley.Finish(Concat("pasture by method ", evapotranspiration));
}

std::string PhenologyTable() {
  // Shared by the four dynamic blocks. Its five root depths match the five entries that JulDays
  // has in each of them.
  const std::string forcing =
      "F* = 9; DP1_t1_dorm = 60; DP1_T_Bf = 0; JDReset_TStart = 272; maxStartJDforDP1 = 300;\n"
      "RootDepth = 0.2 0.4 1 0.8 0.3;\n";
  const std::string season = forcing + "JulDays = 1 -1 20 330 366;\n";
  // 29 September is day 272 in 2001, so the run covers the days 272 to 275. The reset, the write
  // and several dormancy dates lie among them, which brings these events into a run of four days.
  return Concat(
      "5\n",
      LanduseBlock(
          1,
          "JulDays = 100 272 275; RootDepth = 0.5 1 0.3; AltDep = 0.01 0 0; IntercepCap = 0.3;\n"
          "StartVegetationPeriodForBalance = 1; StopVegetationPeriodForBalance = 3;\n"
          "JDVegetationResetForBalance = 272; JDVegetationWriteForBalance = 274;"),
      LanduseBlock(2, season, "DynamicPhenology_1"),
      LanduseBlock(3,
                   season + "DP2_t0_dorm = 272; DP2_t1_dorm = 273; DP2_T_Bc = 5; DP2_T_Bf = 0;\n"
                            "DP2_Par_a = 5; DP2_Par_b = -0.02;",
                   "DynamicPhenology_2"),
      LanduseBlock(4, forcing + "JulDays = 1 280 290 330 366; ForcingThreshold = -1 5 15 -1 -1;",
                   "DynamicPhenology_3"),
      LanduseBlock(5,
                   season + "DP4_t0_dorm = 272; DP4_T0 = 5; DP4_t1_dorm = 273; DP4_T1 = 0;\n"
                            "DP4_Par_a = 5; DP4_Par_b = -1; DP4_t_xs1 = 273; DP4_T_xylstop = 9;\n"
                            "DP4_SPSLF = 4;",
                   "DynamicPhenology_4"));
}

Model Woodland() {
  Valley valley(24);
  AddColumn(valley, 1, {.method = 1}, {.Rrueck = 1});
  valley.SetSection("landuse_table", PhenologyTable());
  // The layers refer to the blocks 1 to 5 of the table above, and each block is used once. The
  // codes 1 to 3 are those of the land use grid below.
  valley.SetSection("multilayer_landuse",
                    "3\n1 wood { Landuse_Layers = 2, 1; k_extinct = 0.4; LAI_scale = 20; }\n"
                    "2 scrub { Landuse_Layers = 3, 4; }\n3 field { Landuse_Layers = 5, -9999; }");
  valley.AddStandardGrid("landuse", {{1, 1, 1, 2}, {1, 1, 2, 2}, {3, 3, 2, 1}, {3, 3, 1, 1}},
                         "periodicity = 1 M 1 persistent = 0 1");
  // The names carry the year, month, day and hour of the first and the third step.
  for (const char* date : {"2001092924", "2001100124"}) {
    valley.PutGrid(Concat("landuse_", date), kHalves);
  }
  valley.AddStandardGrid("soil_types", kHalves);
  // Each list has one entry for either horizon, the first with 2 layers and the second with 3.
  // Both soils share the text, and their codes 1 and 2 are those of the grid of halves.
  const std::string horizons =
      " { method = MultipleHorizons;\n FCap = 25; mSB = 35; ksat_topmodel = 1e-7; suction = 300;\n"
      " layers = 2 3;\n thickness = 0.2 0.5;\n ksat = 1e-5 2e-6;\n theta_sat = 0.43;\n"
      " theta_res = 0.08;\n alpha = 3.6;\n Par_n = 1.56;\n}\n";
  valley.SetSection("soil_table", "2\n1 loam" + horizons + "2 clay" + horizons);
  valley.AddVariableGrid("leaf_area_index1", 1, 2373);
  valley.AddVariableGrid("Pheno_start1", -1, 3);
  return valley.Finish("woodland");
}

}  // namespace

std::vector<Model> BuildModels() {
  // The first four models use each of the twelve input methods once, Regions taking 9, 2 and 4. A
  // seed picks its model by the position in this list, so a change of order or length can give a
  // known seed another model.
  return {Weather(11, 7, 6),
          Weather(3, 8, 5),
          Weather(1, 10, 12),
          Regions(),
          Alpine(),
          WarmStart(""),
          WarmStart("WriteDoubleGrids = 1"),
          LakeDistrict(),
          Pasture(3),
          Pasture(4),
          Woodland()};
}

}  // namespace brumo
