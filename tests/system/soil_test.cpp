#include "support/soil_model.h"

namespace brumo {
namespace {

TEST(SoilRun, InfiltrationMatchesAHandCalculation) {
  Scenario scenario;
  scenario.SetSection("soil_table", "1\n1 loam 20 30 1e-5 300");
  SwitchOnSoilModel(scenario, {{1}}, {.k_ELS_QD = 0.001, .SDini = 3});
  scenario.AddStandardGrid("hydraulic_conductivity", 10 / 8.64e7);
  scenario.SetSection("infiltration_model", InfiltrationSection(0.2));
  scenario.AddStandardGrid("precipitation", 40);
  ASSERT_TRUE(Succeeded(scenario.Run()));
  // With Ks = 10 mm and n_f * suction = 30 mm, 3.75 + sqrt(639.0625) of the 40 mm infiltrate.
  const double excess = (40 - 29.02968) * 0.8;
  EXPECT_NEAR(TableColumn("out/excess.txt", 0).at(0), excess, 2e-5);
}

TEST(SoilRun, InfiltrationNeedsTheSoilModel) {
  Scenario scenario;
  scenario.SetSection("infiltration_model", InfiltrationSection(0));
  EXPECT_TRUE(FailedWith(scenario.Run(), 47, "Das Infiltrationsmodell kann nur"));
}

}  // namespace
}  // namespace brumo
