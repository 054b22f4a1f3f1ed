/*
 * Runs the special output module on a small raster and checks the tables it writes, the cells it
 * samples and the codes with which it refuses bad input. SetEntities wraps entity blocks in one
 * file block, and SetFiles puts the opening lines of the section before it. The module reads that
 * control file when it is constructed, so the text must be set first. RunTimeStep gathers rows,
 * which reach the file on FlushStatistics or when the buffer is full.
 */
#include "output/special_output.h"

#include <filesystem>

#include "support/test_run.h"

namespace brumo {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

/// The raster covers x from 1000 to 1300 and y from 5000 to 5200.
class SpecialOutput : public ::testing::Test {
 protected:
  // No two cells are alike, so a sampled value tells its place: 21 is row 2, column 1. The long
  // fraction shows the rounding on output, to 22.1235.
  SpecialOutput() { run_.AddGrid("depth", {{11, 12, 13}, {21, 22.123456789, 23}}); }

  void SetFiles(const std::string& lines) {
    run_.SetControlFile("[special_output]\n1\n60\n" + lines);
  }
  // The line break before the last brace matters: the second case of RefusesBadFileBlocks closes
  // its block on the line of the filename and is refused.
  void SetEntities(const std::string& entities) {
    SetFiles("numfiles = 1;\nfile {\nheader = points;\nfilename = p.txt;\n" + entities + "\n}\n");
  }
  std::vector<double> FirstRow() {
    SpecialOutputClass module(run_.context());
    module.RunTimeStep({2001, 1, 1, 24});
    module.FlushStatistics();
    return TableRows("p.txt").at(0).values;
  }
  int SetUpFailure() {
    return FailureCode([&] { SpecialOutputClass module(run_.context()); });
  }

  TestRun run_{{{1, 1, kNo}, {1, 1, 1}}, {.xllcorner = 1000, .yllcorner = 5000, .cellsize = 100}};
};

TEST_F(SpecialOutput, WritesTheHeaderAtOnceAndTheRowsWhenFlushed) {
  SetFiles(R"(numfiles = 2;
first {
  header = two_entities; filename = a.txt;
  entity { ID = depth; Symbol = D; Xcoords = 1050, 1150.5; Ycoords = 5150 5050; }
  entity {
    ID = depth; Symbol = L; Xcoords = 1; Xcoords = 1250; Ycoords = 5050; Level = 2;
  }
}
second { header = none; filename = b.txt;
}
)");
  // The first line counts columns and rows from 1, starting in the north-west; the third repeats
  // the coordinates. So x 1250, y 5050 and level 2 give L/3/2/2 and L/1250/5050/2. Of the two
  // Xcoords of L the later one counts.
  const std::string header =
      "YY\tMM\tDD\tHH\tD/1/1\tD/2/2\tL/3/2/2\ntwo_entities\n"
      "YY\tMM\tDD\tHH\tD/1050/5150\tD/1150.5/5050\tL/1250/5050/2\n";
  SpecialOutputClass module(run_.context());
  module.RunTimeStep({2001, 3, 4, 5});
  EXPECT_EQ(FileText("a.txt"), header);

  module.FlushStatistics();
  run_.grid("depth").Fill(1e-7);
  module.RunTimeStep({2001, 3, 4, 6});
  module.FlushStatistics();
  EXPECT_EQ(FileText("a.txt"),
            header + "2001\t3\t4\t5\t11\t22.1235\t23\n2001\t3\t4\t6\t1e-07\t1e-07\t1e-07\n");
  EXPECT_EQ(FileText("b.txt"),
            "YY\tMM\tDD\tHH\nnone\nYY\tMM\tDD\tHH\n2001\t3\t4\t5\n2001\t3\t4\t6\n");
  EXPECT_THAT(run_.console(), HasSubstr("write a.txt\n(56 of 2097152 buffer-bytes)"));
}

TEST_F(SpecialOutput, ItsIntervalOnlyHasToFitTheShift) {
  run_.SetControlFile("[special_output]\n1\n0\nnumfiles = 0;\n");
  EXPECT_EQ(SetUpFailure(), 0);
  // The interval of 0 passes with the shift that the run starts with, but not with 60.
  run_.settings().min_to_int_end = 60;
  EXPECT_EQ(SetUpFailure(), 63);
}

TEST_F(SpecialOutput, ABorderBelongsToTheCellWestOrNorthOfIt) {
  // x 1100 goes to column 1 and y 5100 to row 1, hence 11. The borders at 1300 and 5000 still
  // belong to the raster, whereas RefusesBadEntities has 1000 and 5200 refused.
  SetEntities("entity { ID = depth; Symbol = D; Xcoords = 1100, 1300; Ycoords = 5100, 5000; }");
  EXPECT_THAT(FirstRow(), ElementsAre(11, 23));
}

TEST_F(SpecialOutput, SamplesStacksAndGivesMissingValuesForWhatDoesNotExist) {
  const Domain& domain = run_.domain();
  run_.context().grids.Add({"firn"}, Grid(domain, 7), {Grid(domain, 10), Grid(domain, 20)});
  // Levels count from 0: 0 and 1 give 10 and 20, 2 and -1 the missing value. Without a Level the 7
  // is read. The entity without coordinates adds no column, which leaves seven values.
  SetEntities(R"(
entity { ID = firn; Symbol = F; Xcoords = 1001 1001 1001 1001; Ycoords = 5001 5001 5001 5001;
         Level = 0 1 2 -1; }
entity { ID = firn; Symbol = whole; Xcoords = 1001; Ycoords = 5001; }
entity { ID = depth; Symbol = outside; Xcoords = 1250; Ycoords = 5150; }
entity { ID = unknown; Symbol = U; Xcoords = 1001; Ycoords = 5001; }
entity { ID = depth; Symbol = nowhere; })");
  EXPECT_THAT(FirstRow(), ElementsAre(10, 20, kNo, kNo, 7, kNo, kNo));
}

TEST_F(SpecialOutput, AFullBufferIsAppended) {
  SetEntities(
      "entity { ID = depth; Symbol = D; Xcoords = 1001 1002 1003; Ycoords = 5001 5001 5001; }");
  SpecialOutputClass module(run_.context());
  // These 32767 rows stay in memory; the next one has the file written without a flush.
  for (int row = 1; row < 32768; ++row) module.RunTimeStep({2001, 1, 1, 1});
  EXPECT_EQ(TableRows("p.txt").size(), 0);
  module.RunTimeStep({2001, 1, 1, 1});
  EXPECT_EQ(TableRows("p.txt").size(), 32768);
}

TEST_F(SpecialOutput, RefusesBadEntities) {
  // Messages number the points from 0, so "point 1" is the second pair of coordinates.
  const std::tuple<std::string, int, std::string> cases[] = {
      {"Symbol = D; Xcoords = 1050 1150; Ycoords = 5050;", 1006, "for entity depth"},
      {"Symbol = D; Xcoords = 1050; Ycoords = 5050; Level = 1 2;", 1007, "number of levels"},
      {"Symbol = D; Xcoords = 1050 1000; Ycoords = 0 5050;", 1008,
       "x-coordinate 1000, defined as point 1 for entity depth, is located outside"},
      {"Symbol = D; Xcoords = 1050; Ycoords = 5200;", 1008,
       "y-coordinate 5200, defined as point 0"},
      {"Symbol = D; Xcoords = 1e300; Ycoords = 5050;", 1008, "x-coordinate 1e+300"},
      {"Symbol = D; Xcoords = 1050m; Ycoords = 5050;", 104, "after Xcoords, but found \"1050m\""},
      {"Symbol = D; Xcoords = 1050; Ycoords = nan;", 104, "after Ycoords, but found \"nan\""},
      {"Xcoords = 1050; Ycoords = 5050;", 104, "line 9): a block lacks the key Symbol"},
      {"Symbol = D; } entity", 104, "expected \"{\" after \"entity\""},
  };
  for (const auto& [keys, code, message] : cases) {
    SetEntities("entity { ID = depth; " + keys + " }");
    EXPECT_EQ(SetUpFailure(), code) << keys;
    EXPECT_THAT(run_.console(), HasSubstr(message));
  }
}

TEST_F(SpecialOutput, RefusesBadFileBlocks) {
  const std::pair<std::string, int> cases[] = {
      {"", 104},
      {"numfiles = 1;\nfile { header = h; filename = f; }\n", 104},
      {"numfiles = 2000000000;\nfile { header = h; filename = f;\n}\n", 104},
      {"numfiles = 1;\nfile { header = h;\n}\n", 104},
      {"numfiles = 1;\nfile { header = h; filename = missing/f;\n}\n", 1007},
      {"numfiles = 0;\n", 0},
  };
  for (const auto& [lines, code] : cases) {
    SetFiles(lines);
    EXPECT_EQ(SetUpFailure(), code) << lines;
  }
}

TEST_F(SpecialOutput, RowsThatCannotBeWrittenEndTheRun) {
  SetEntities("");
  SpecialOutputClass module(run_.context());
  module.RunTimeStep({2001, 1, 1, 1});
  PutOnFullDisk("p.txt");
  EXPECT_EQ(FailureCode([&] { module.FlushStatistics(); }), 18);

  // With a directory in the place of the file it is the opening that fails, hence another code
  // than for the full disk.
  std::filesystem::remove("p.txt");
  std::filesystem::create_directory("p.txt");
  EXPECT_EQ(FailureCode([&] { module.FlushStatistics(); }), 65);
}

}  // namespace
}  // namespace brumo
