/*
 * Checks how the lake settings are read from the control file and the grids into optional results,
 * which stay empty when lakes are off. The fixture's module reads from its run, so each test adds
 * grids and control text first and calls the readers afterwards.
 */
#include "vertical/lake_section.h"

#include "support/test_run.h"

namespace brumo {
namespace {

class LakeSection : public ::testing::Test {
 protected:
  // Must be declared before module_, whose construction uses its context.
  TestRun run_;
  modelobject module_{run_.context(), "evapotranspiration"};
};

TEST_F(LakeSection, IsOffWithoutTheGridOrWithASwitchOf0) {
  EXPECT_FALSE(ReadOpenWater(module_));
  run_.AddGrid("lake_codes", 1);
  run_.SetControlFile("[lake_model]\n0\n");
  EXPECT_FALSE(ReadLakeBeds(module_) || ReadOpenWater(module_) || ReadLakeWater(module_));
}

TEST_F(LakeSection, NeedsAPondingGridAndPrefersPondingStorage) {
  run_.AddGrid("lake_codes", 1);
  run_.SetControlFile("[lake_model]\n1\n2\n0.1\n0.004\n");
  EXPECT_EQ(FailureCode([&] { ReadLakeWater(module_); }), 28);

  const Grid& top = run_.AddGrid("ponding_storage_top", 0);
  // Addresses are compared, so the result has to point at the run's own grid.
  EXPECT_EQ(ReadLakeWater(module_)->ponding, &top);
  const Grid& ponding = run_.AddGrid("ponding_storage", 0);
  const OpenWater lakes = ReadOpenWater(module_).value();
  EXPECT_EQ(lakes.water.ponding, &ponding);
  EXPECT_EQ(lakes.albedo, 0.1);
  EXPECT_EQ(lakes.roughness_length, 0.004);

  run_.SetControlFile("[lake_model]\n1\n0\n0.1\n0.004\n");
  EXPECT_EQ(FailureCode([&] { ReadOpenWater(module_); }), 211);
}

}  // namespace
}  // namespace brumo
