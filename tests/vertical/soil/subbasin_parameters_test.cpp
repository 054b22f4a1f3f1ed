/*
 * Checks how the parameter table of the soil model is read: a row of subbasin codes followed by
 * fourteen rows of values, one column per code. The tests write such a text into a control file,
 * let ReadSubbasinParameters parse it, and look at the resulting table, which is indexed by zone
 * from 1, or at the failure code and message.
 */
#include "vertical/soil/subbasin_parameters.h"

#include <cmath>

#include "core/frame/module.h"
#include "support/test_run.h"

namespace brumo {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

class SubbasinTable : public ::testing::Test {
 protected:
  // dt is the time step in minutes.
  SubbasinParameterTable Read(const std::string& text, double dt = 60) {
    run_.SetControlFile("[soil_model]\n" + text);
    SectionReader section = module_.FindSection("[soil_model]");
    return ReadSubbasinParameters(section, module_.zones(), dt, "test.ctl");
  }
  /// `row` stands for all fourteen rows.
  SubbasinParameterTable Read(const std::string& codes, const std::string& row) {
    std::string text = codes + "\n";
    for (int i = 0; i < 14; ++i) text += row + " label\n";
    return Read(text);
  }

  TestRun run_{{{2, 3, 5, 7, 8}}};
  // Declared after run_, whose context it needs on construction.
  modelobject module_{run_.context(), "soil_model"};
};

TEST_F(SubbasinTable, AColumnHoldsUpToTheNextOne) {
  // Reading stops at the largest code in the grid, 8, so 9 and 10 are ignored, and a row may run
  // on to the next line. In the second case subbasin 5 takes the column of 3. A table starting at
  // 5 or 8 also serves the subbasins before it.
  const std::tuple<std::string, std::string, std::vector<double>> kCases[] = {
      {"2 8", "1 2", {1, 1, 1, 1, 2}},
      {"2 3 7\n8 9 10", "1 2 3\n4", {1, 2, 2, 3, 4}},
      {"8", "1", {1, 1, 1, 1, 1}},
      {"5 8", "1 2", {1, 1, 1, 1, 2}}};
  for (const auto& [codes, row, expected] : kCases) {
    const SubbasinParameterTable table = Read(codes, row);
    for (int zone = 1; zone <= 5; ++zone)
      EXPECT_EQ(table[zone].QDsnow, expected[zone - 1]) << codes;
  }
}

TEST_F(SubbasinTable, ConvertsToTheTimeStep) {
  // The single column 8 serves zone 5, here with a step of 24 h.
  const SubbasinParameters p =
      Read("8\n0.03\n2\n3\n0.5\n5\n48\n0\n0.1\n9\n10\n11\n10\n13\n14\n", 1440)[5];
  // m goes from metres to millimetres and k_ELS_QD from hours to minutes. A k_ELS_QBB of 0 comes
  // back as 60.
  EXPECT_THAT((std::vector{p.m, p.Tkorr, p.Kkorr, p.k_ELS_QD, p.SHmax, p.k_ELS_QBB, p.QBBini,
                           p.SUZini, p.SDini, p.Rrueck, p.QDsnow}),
              ElementsAre(30, 2, 3, 30, 5, 60, 9, 10, 11, 13, 14));
  // 24 h against a constant of 48 h.
  EXPECT_DOUBLE_EQ(p.kQI, std::exp(-0.5));
  EXPECT_DOUBLE_EQ(p.alpha, 2.4);
  // 10 * 24^0.6, far less than the 240 of linear scaling.
  EXPECT_NEAR(p.Pgrenz, 67.317, 0.001);
}

TEST_F(SubbasinTable, RefusesWhatWouldLeaveASubbasinWithWrongValues) {
  // Codes must exist in the grid and ascend. Starting at the second one, 3, is refused, unlike a
  // later start. An m of 0 fails like a negative one.
  const std::tuple<std::string, std::string, int, std::string> kCases[] = {
      {"codes", "1", 10, "error reading code[6] for soil_model"},
      {"2 7 codes", "1", 10, "error reading code[7] for soil_model"},
      {"2 4 8", "1 2 3", 10, "there is no code 4 (from test.ctl)"},
      {"3 8", "1 2", 10, "leaves subbasin 2 without a column"},
      {"2 7 5 8", "1 2 3 4", 10, "the subbasin code 5 follows 7"},
      {"2 8", "1", 10, "error reading m[8] for soil_model"},
      {"2 8", "1 0", 1, "recession parameter m for subbasin 8 is negative! (0)"}};
  for (const auto& [codes, row, code, message] : kCases) {
    // The bindings are captured by name because some compilers reject them under a plain [&].
    EXPECT_EQ(FailureCode([&, &codes = codes, &row = row] { Read(codes, row); }), code) << codes;
    EXPECT_THAT(run_.console(), HasSubstr(message));
  }
}

TEST(SubbasinTableOfTwo, NeedsBothCodesSinceTheLargestIsAlsoTheSecond) {
  TestRun run({{4, 9}});
  modelobject module(run.context(), "soil_model");
  const auto read = [&](const std::string& codes) {
    std::string text = codes + "\n";
    // Two values per row, so the refusal of "9" cannot come from a short row.
    for (int i = 0; i < 14; ++i) text += "1 2\n";
    run.SetControlFile("[soil_model]\n" + text);
    SectionReader section = module.FindSection("[soil_model]");
    return ReadSubbasinParameters(section, module.zones(), 60, "test.ctl");
  };
  EXPECT_EQ(FailureCode([&] { read("9"); }), 10);
  EXPECT_THAT(run.console(), HasSubstr("the codes start at 9, which leaves subbasin 4 without"));
  const SubbasinParameterTable table = read("4 9");
  EXPECT_EQ(table[1].QDsnow, 1);
  EXPECT_EQ(table[2].QDsnow, 2);
}

}  // namespace
}  // namespace brumo
