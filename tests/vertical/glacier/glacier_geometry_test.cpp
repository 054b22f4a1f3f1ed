#include "vertical/glacier/glacier_geometry.h"

#include "support/test_run.h"

namespace brumo {
namespace {

using ::testing::DoubleNear;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Pointwise;

/// A row of cells of 1 km² that rises by 100 m per cell from 2000 m. With V = A, a cell's ice is
/// 1 m thick.
class Slope : public TestRun {
 public:
  struct Options {
    int bands = 1;
    int extra_weight = 0;
    double firn_base = 9000;
    std::vector<double> subbasins;
  };

  Slope(const std::vector<double>& shares, const std::vector<double>& codes, const Options& options)
      : TestRun({std::vector(shares.size(), 1.0)}, {.cellsize = 1000}) {
    Grid& elevation = AddGrid("elevation", 0);
    for (const Cell cell : domain().cells()) elevation[cell] = 2000 + 100.0 * cell.index;
    subbasins_ = std::make_unique<ZoneTable>(options.subbasins.empty()
                                                 ? AddGrid("subbasins", 1)
                                                 : AddGrid("subbasins", Rows{options.subbasins}));
    cells_ = std::make_unique<GlacierCells>(AddGrid("GlacierizedCells", Rows{shares}), *subbasins_);
    AddGrid("GlacierCodes", Rows{codes});
    const auto unwritten = [&]() -> zonalstatistic& {
      return module_.CreateStatistics({}, "", *subbasins_);
    };
    firn_ = std::make_unique<FirnStack>(module_, *cells_, FirnSettings{2, options.firn_base, 1},
                                        false, unwritten());
    balance_ = std::make_unique<MassBalance>(module_, *cells_, MassBalanceOutputs{}, false,
                                             unwritten(), unwritten());
    geometry_ = std::make_unique<GlacierGeometry>(
        module_, *cells_, *firn_, *balance_,
        GeometrySettings{{1, 1}, options.bands, options.extra_weight});
  }

  /// A year in which the glacier of a full cell gains `cells` of area.
  void Year(Cell full_cell, double cells) {
    balance_->Add(full_cell, 850 * cells);
    geometry_->UpdateGlacierGeometry();
    balance_->BeginYear();
  }
  void ExpectShares(const std::vector<double>& shares) {
    EXPECT_THAT(CellsOf(grid("GlacierizedCells")), Pointwise(DoubleNear(1e-9), shares));
  }
  FirnStack& firn() { return *firn_; }

 private:
  modelobject module_{context(), "snow_model"};
  std::unique_ptr<ZoneTable> subbasins_;
  std::unique_ptr<GlacierCells> cells_;
  std::unique_ptr<FirnStack> firn_;
  std::unique_ptr<MassBalance> balance_;
  std::unique_ptr<GlacierGeometry> geometry_;
};

TEST(GlacierGeometry, LowBandsChangeMostAndInnerCellsNotAtAll) {
  for (const int extra : {0, 2}) {
    Slope slope({0.9, 1, 0.9, 1, 0.9}, {1, 1, 1, 1, 1}, {.bands = 3, .extra_weight = extra});
    slope.Year({1}, -0.6);
    const double turn = 0.6 / (3 + 2 + 1 + 3 * extra);
    slope.ExpectShares({0.9 - (3 + 3 * extra) * turn, 1, 0.9 - 2 * turn, 1, 0.9 - turn});
  }
}

TEST(GlacierGeometry, TheBorderOfTheGridIsNoEdgeOfTheGlacier) {
  Slope slope({1, 0.5, 1}, {1, 1, 1}, {});
  slope.Year({0}, -0.25);
  slope.ExpectShares({1, 0.25, 1});
}

TEST(GlacierGeometry, ARetreatEatsIntoTheTongueAndIsNotRepeatedInAYearOfBalance) {
  Slope slope({0, 1, 1, 1, 1, 0}, {kNo, 7, 7, 7, 7, kNo}, {.firn_base = 2350});
  slope.Year({4}, -1.25);
  slope.ExpectShares({0, 0, 0.75, 1, 1, 0});
  EXPECT_THAT(CellsOf(slope.grid("GlacierCodes")), ElementsAre(kNo, kNo, 7, 7, 7, kNo));
  slope.Year({4}, 0);
  slope.ExpectShares({0, 0, 0.75, 1, 1, 0});
}

TEST(GlacierGeometry, GrowsFirstFromBareIceAndAlsoIntoNodata) {
  Slope slope({kNo, kNo, 1, 1, kNo}, {kNo, kNo, 1, 1, kNo}, {.firn_base = 2250});
  slope.Year({3}, 1.5);
  slope.ExpectShares({0.5, 1, 1, 1, kNo});
  EXPECT_EQ(slope.firn().Total({0}), 0);
}

TEST(GlacierGeometry, NewCellsBesideFirnInheritItButStayWithinTheSubbasin) {
  Slope slope({0, 1, 0}, {kNo, 1, kNo}, {.firn_base = 2000, .subbasins = {1, 2, 2}});
  slope.Year({1}, 0.5);
  slope.ExpectShares({0, 1, 0.5});
  EXPECT_EQ(slope.firn().Total({2}), 200);
}

TEST(GlacierGeometry, GrowthThatFindsNoRoomWarnsAndIsSetAgainstLaterLoss) {
  // The glacier of 1.5 km² grows to 2.5 and finds room for 0.5 of its 1 km² of growth. After the
  // next year's loss of 0.5 its volume gives 2 km², which its two full cells hold. Had the first
  // year's area been taken as reached, the loss would cut the cells to 1.5 km² under ice of 2.
  Slope slope({0.5, 1}, {1, 1}, {});
  slope.Year({1}, 1);
  slope.ExpectShares({1, 1});
  EXPECT_THAT(slope.console(), HasSubstr("too many iterations"));
  slope.Year({1}, -0.5);
  slope.ExpectShares({1, 1});
}

TEST(GlacierGeometry, GlaciersChangeApartAndKeepALeastVolume) {
  Slope slope({1, 1, 0}, {1, 2, kNo}, {});
  slope.Year({0}, -5);
  slope.ExpectShares({0.0543, 1, 0});
}

TEST(GlacierGeometry, ACodeOverNodataIsAnEmptyCellOfTheGlacier) {
  Slope slope({0, kNo, 1}, {kNo, 1, 1}, {});
  slope.Year({2}, 0.25);
  slope.ExpectShares({0, 0.25, 1});
}

TEST(FirnStack, MeltsFromTheTopAndDropsItsOldestLayer) {
  Slope slope({0, 1}, {1, 1}, {.firn_base = 2000});
  FirnStack& firn = slope.firn();
  EXPECT_EQ(firn.Draw({1}, 30), 0);
  firn.Bury({1}, 5);
  EXPECT_EQ(firn.Total({1}), 5 + 70);
  EXPECT_EQ(firn.Draw({1}, 80), 5);
  firn.Bury({0}, 5);  // A cell that held nodata.
  EXPECT_THAT(CellsOf(slope.grid("firn_WE_stack")), ElementsAre(5, 0));
}

}  // namespace
}  // namespace brumo
