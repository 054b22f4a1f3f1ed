/*
 * Checks how given demands are met from snow, lake and soil, and what then remains in each store.
 * The tests write the demands straight into the grids after Build, in place of a call for the
 * potential values, and then run SnowEvaporation or RealEvapotranspiration. The soil storage is a
 * fraction of the 100 mm root zone, so a loss of 2.5 mm lowers it from 1 to 0.975. Statistics are
 * flushed before their tables are read.
 */
#include "vertical/evapotranspiration/meadow.h"

namespace brumo {
namespace {

const Inputs kWeather = {{"sunshine_duration", 0.6}, {"air_humidity", 0.7}};

/// Every layer demands 1.5 mm and the soil 1 mm.
void SetDemands(Meadow& run, int layers) {
  // Meadow itself adds none of these grids, so Build has to come first.
  for (int k = 1; k <= layers; ++k) run.grid(Concat("pot_transpiration", k)).Fill(1.5);
  run.grid("potential_evaporation").Fill(1);
}

TEST(SnowEvaporation, MeetsTheDemandsOfTheLayersAndThenOfTheSoil) {
  Meadow run(kWeather, 1, 4);
  verdunstungsmodellklasse& model = run.Build({});
  model.SetSnowStorageGrid(&run.AddGrid("snow", Rows{{0, 1, 2, 10}}));
  run.AddGrid("interception_evaporation0", 0.25);
  SetDemands(run, 1);
  model.SnowEvaporation(kMidsummer);
  // Of 2 mm of snow the layer takes its 1.5 and the soil 0.5, which leaves a soil demand of 0.5.
  // SnowEvaporation must run first because it lowers the demands that RealEvapotranspiration
  // meets.
  run.Expect("snow_evaporation", {0, 1, 2, 2.5});
  run.Expect("snow", {0, 0, 0, 7.5});
  run.Expect("pot_transpiration1", {1.5, 0.5, 0, 0});
  run.Expect("potential_evaporation", {1, 1, 0.5, 0});

  model.RealEvapotranspiration(kMidsummer);
  // The total is the same everywhere, 0.25 from interception and 2.5 from snow and soil together.
  run.Expect("real_transpiration0", {2.75, 2.75, 2.75, 2.75});
}

TEST(RealEvapotranspiration, IsLimitedByTheMoistureAtTheStartAndByWhatTheSoilHolds) {
  Meadow run(kWeather, 2, 5);
  run.Set("soil_storage", {0.8, 0.3, 1, 1, 0.8});
  run.Set("available_soil_moisture", {100, 100, 2, 0, 100});
  run.Set("landuse2", {1, 1, 1, 1, kNo});
  verdunstungsmodellklasse& model = run.Build({});
  SetDemands(run, 2);
  model.RealEvapotranspiration(kMidsummer);
  // At a storage of 0.3 both layers are halved alike, so the second does not feel what the first
  // took, and the soil keeps its full 1 mm. With 2 mm in the third cell the order decides: 1.5,
  // then 0.5, then nothing for the soil. A root zone of 0 mm gives nothing and keeps its storage
  // of 1.
  run.Expect("real_transpiration1", {1.5, 0.75, 1.5, 0, 1.5});
  run.Expect("real_transpiration2", {1.5, 0.75, 0.5, 0, 0});
  run.Expect("real_evaporation", {1, 1, 0, 0, 1});
  run.Expect("real_transpiration0", {4, 2.5, 2, 0, 2.5});
  run.Expect("soil_storage", {0.76, 0.275, 0, 1, 0.775});
}

TEST(RealEvapotranspiration, ALakeDeeperThanAMillimetreSuppliesItInPlaceOfTheSoil) {
  for (const int flow_control : {1, 2}) {
    Meadow run(kWeather, 1, 3);
    run.lake_flow_control = flow_control;
    run.AddGrid("lake_codes", Rows{{0, 1, kNo}});
    run.AddGrid("ponding_storage_top", Rows{{5, 0.5, 5}});
    verdunstungsmodellklasse& model = run.Build({});
    SetDemands(run, 1);
    model.RealEvapotranspiration(kMidsummer);
    // Code 0 counts as a lake here and only nodata does not. The lake meets the layer's 1.5 mm and
    // the soil's demand lapses, so the total is 1.5 and not 2.5.
    const bool from_lake = flow_control == 1;
    run.Expect("ponding_storage_top", {from_lake ? 3.5 : 5, 0.5, 5});
    run.Expect("soil_storage", {from_lake ? 1 : 0.975, 0.975, 0.975});
    run.Expect("real_transpiration0", {from_lake ? 1.5 : 2.5, 2.5, 2.5});
  }
}

TEST(RealEvapotranspiration, ALakeThatFallsToAMillimetreLeavesTheRestToTheSoil) {
  Meadow run(kWeather, 2, 1);
  run.AddGrid("lake_codes", 1);
  run.AddGrid("ponding_storage", 2);
  verdunstungsmodellklasse& model = run.Build({});
  SetDemands(run, 2);
  model.RealEvapotranspiration(kMidsummer);
  // The depth is tested before each layer draws, not limited to what lies above a millimetre:
  // layer 1 takes 2 down to 0.5, and layer 2 and the soil then draw 2.5 mm from the root zone.
  run.Expect("ponding_storage", {0.5});
  run.Expect("real_transpiration2", {1.5});
  run.Expect("real_evaporation", {1});
  run.Expect("soil_storage", {1 - 0.025});
  run.Expect("real_transpiration0", {4});
}

TEST(RealEvapotranspiration, TheGlaciersShareOfACellCountsOnceAsZero) {
  Meadow run(kWeather, 1, 3);
  run.AddGrid("ice_firn", Rows{{kNo, 0.5, 1}});
  verdunstungsmodellklasse& model = run.Build({});
  SetDemands(run, 1);
  model.RealEvapotranspiration(kMidsummer);
  model.FlushStatistics();
  run.Expect("real_transpiration0", {2.5, 2.5, 0});
  run.Expect("soil_storage", {0.975, 0.975, 1});
  // The half-glacier cell keeps its full 2.5 in the grid but enters the mean with half its weight:
  // (2.5 + 0.5 * 2.5 + 0) / 3 = 1.25.
  EXPECT_DOUBLE_EQ(TableColumn("etr.txt", 0).at(0), 1.25);
  EXPECT_DOUBLE_EQ(TableColumn("etr_Layer_1.txt", 0).at(0), 0.75);
  EXPECT_DOUBLE_EQ(TableColumn("evar.txt", 0).at(0), 0.5);
}

TEST(RealEvapotranspiration, ACellWithoutVegetationLeavesItsSoilAloneAndOutOfTheSoilStatistics) {
  Meadow run(kWeather, 1, 3);
  run.Set("landuse1", {1, kNo, kNo});
  run.AddGrid("ice_firn", Rows{{0, 0, 0.5}});
  verdunstungsmodellklasse& model = run.Build({});
  SetDemands(run, 1);
  model.RealEvapotranspiration(kMidsummer);
  model.FlushStatistics();
  run.Expect("real_evaporation", {1, 0, 0});
  run.Expect("soil_storage", {0.975, 1, 1});
  // Only the glacier's half of the last cell joins the first cell, as 0.
  EXPECT_NEAR(TableColumn("evar.txt", 0).at(0), 1 / 1.5, 1e-5);
  // The total, unlike the soil's share, counts all three cells, those without vegetation as 0.
  EXPECT_NEAR(TableColumn("etr.txt", 0).at(0), 2.5 / 3, 1e-5);
}

}  // namespace
}  // namespace brumo
