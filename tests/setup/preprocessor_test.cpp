#include "setup/preprocessor.h"

#include <filesystem>

#include "support/test_run.h"

namespace brumo {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

class Preprocessor : public ::testing::Test {
 protected:
  std::string Compile(const std::string& source) {
    PutFile("a.ctl", source);
    return CompileControlFile(run_.diag(), "a.ctl").text;
  }
  int Failure(const std::string& source) {
    return FailureCode([&] { Compile(source); });
  }

  TestRun run_;
};

TEST_F(Preprocessor, CutsCommentsReplacesSymbolsAndJoins) {
  const std::string long_word(5000, 'x');
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},
      {"5  # count\n# gone\n # empty\n\nlast", "5 \n\n\nlast"},
      {"25# note\n26\t# costs $5\r\n27\r\n", "25\n26\n27\n"},
      {"$set $a = 25# note\n$a 1\n", "25 1\n"},
      {"$a\n$set $a = 1\n$set $a = 2\n", "1\n"},
      {"$set $d = /data\n$d//soil.grd $d///soil.grd a//b\n", "/datasoil.grd /data/soil.grd ab\n"},
      {"$set $a = x\n$set $ab = $a//y\nkey = $ab; n$a\t$a", "key = xy; nx\tx"},
      {"  $set $a = 1 # shown\n$a\n", "  $set $a = 1\n1\n"},
      {"$set $none =\n[$none//]\n", "[]\n"},
      {"$set $" + long_word + " = " + long_word + "\n$" + long_word + " 1\n", long_word + " 1\n"},
  };
  for (const auto& [source, compiled] : cases) {
    EXPECT_EQ(Compile(source), compiled);
    EXPECT_EQ(FileText("a.ctl_0.$$$"), compiled);
  }
}

TEST_F(Preprocessor, AnUndefinedSymbolIsReportedWithItsLine) {
  EXPECT_EQ(Failure("$set $a = 1\n# comment\n$a $a.grd\n"), 17);
  EXPECT_THAT(run_.console(), HasSubstr("undefined symbol at line 3:\n 1 $a.grd\n"));
  EXPECT_EQ(Failure("\n$set $b = $a\n$set $a = 1\n"), 17);
  EXPECT_THAT(run_.console(), HasSubstr("undefined symbol at line 2:\n$a\n"));
}

TEST_F(Preprocessor, PointsOutEqualValuesUnlessTheyAreNumbers) {
  Compile("$set $a = 1.5\n$set $b = 1.5\n$set $c = infil\n$set $d = infil\n");
  EXPECT_THAT(run_.console(), Not(HasSubstr("collusions")));
  Compile("$set $x = abc\n$set $y = abc\n");
  EXPECT_THAT(run_.console(),
              HasSubstr("content of symbol $x is the same as symbol $y, \n (which is: abc)."));
}

TEST_F(Preprocessor, RefusesSymbolsThatGrowWithoutBound) {
  EXPECT_EQ(Failure("$set $setx = $setx\n$set $a = $setx\n$a\n"), 17);
  EXPECT_THAT(run_.console(), HasSubstr("line 3: the replacement of $a never ends"));

  // 260 values of 1 MB are defined, but only one reaches the compiled file.
  const std::string megabyte(1 << 20, 'x');
  std::string source = "$set $a = " + megabyte + "\n";
  for (int i = 0; i < 260; ++i) source += Concat("$set $copy", i, " = $a//", i, "\n");
  EXPECT_EQ(Compile(source + "$copy7 1\n"), megabyte + "7 1\n");

  source += "$set $short = 1\n";
  for (int i = 0; i < 300; ++i) source += "$short $a ";
  EXPECT_EQ(Failure(source), 17);
  EXPECT_THAT(run_.console(),
              HasSubstr("line 263: the replacement of $a makes the symbols add more than 256 MB"));
}

TEST_F(Preprocessor, ReportsFilesThatItCannotUse) {
  EXPECT_EQ(FailureCode([&] { CompileControlFile(run_.diag(), "missing.ctl"); }), 28);
  PutOnFullDisk("a.ctl_0.$$$");
  EXPECT_EQ(Failure("text\n"), 11);
  std::filesystem::remove("a.ctl_0.$$$");
  std::filesystem::create_directory("a.ctl_0.$$$");
  EXPECT_EQ(Failure("text\n"), 28);
}

}  // namespace
}  // namespace brumo
