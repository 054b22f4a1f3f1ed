#include "setup/preprocessor.h"

#include <filesystem>

#include "support/test_run.h"

namespace brumo {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

class Preprocessor : public ::testing::Test {
 protected:
  std::string Compile(const std::string& source, const SymbolLimits& limits = {}) {
    PutFile("a.ctl", source);
    return CompileControlFile(run_.diag(), "a.ctl", limits).text;
  }
  int Failure(const std::string& source, const SymbolLimits& limits = {}) {
    return FailureCode([&] { Compile(source, limits); });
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
  // The comment's cut leaves a line break in place of the blank before it.
  EXPECT_EQ(Failure("$set $a = 1\n$a x$u # note\n"), 17);
  EXPECT_THAT(run_.console(), HasSubstr("undefined symbol at line 2:\n 1 x$u\n\n\n---"));
  EXPECT_FALSE(std::filesystem::exists("a.ctl_0.$$$"));
}

TEST_F(Preprocessor, AnUndefinedSymbolShowsInTheQuoteOfALongLine) {
  // The quote keeps 1024 bytes: the symbol, what follows it, and as much before it as still fits.
  const std::string x(1099, 'x');
  const std::string value(2000, 'v');
  const std::string y(1500, 'y');
  const std::pair<std::string, std::string> cases[] = {
      // 1 + 6 + 1099 + 1 bytes before the symbol, of which the last 1024 - 14 show.
      {"key = " + x + " $nosuchsymbol\n",
       "[97 bytes before] " + x.substr(0, 1009) + " $nosuchsymbol\n"},
      // What a value put before it is cut the same way.
      {"$set $a = " + value + "\n$a $u\n", "[981 bytes before] " + value.substr(0, 1020) + " $u\n"},
      // Before and after it, half of the quote each.
      {y + " $u " + y + "\n",
       "[990 bytes before] " + y.substr(0, 511) + " $u " + y.substr(0, 509) + " [992 more bytes]"},
  };
  for (const auto& [source, quote] : cases) {
    EXPECT_EQ(Failure(source), 17);
    EXPECT_THAT(run_.console(), HasSubstr(":\n" + quote + "\n\n---")) << source.size();
  }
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
  EXPECT_FALSE(std::filesystem::exists("a.ctl_0.$$$"));
}

TEST_F(Preprocessor, CountsAllThatTheDefinitionsHold) {
  // Against a limit of 1 MB, each name and each value also costs 128 bytes of bookkeeping.
  const SymbolLimits limits = {.most_held_megabytes = 1};
  const std::string kilobytes_1000(1000 * 1024, 'x');
  const std::string kilobytes_300(300 * 1024, 'y');
  const auto digits_400 = [](char digit) { return std::string(400 * 1024, digit); };
  std::string small_symbols;
  for (int i = 0; i < 4000; ++i) small_symbols += Concat("$set $s", i, " = v", i, "\n");
  const std::pair<std::string, int> cases[] = {
      // Literal text counts: $b passes the limit, and $c does not get its 2 MB because of it.
      {"$set $a = " + kilobytes_1000 + "\n$set $b = " + std::string(25 * 1024, 'z') +
           "\n$set $c = $a//$a\n",
       2},
      // A redefinition that is not a number is kept for the notes on equal values.
      {"$set $r = " + kilobytes_300 + "1\n$set $r = " + kilobytes_300 +
           "2\n$set $r = " + kilobytes_300 + "3\n$set $r = " + kilobytes_300 + "4\n",
       4},
      // $s0 to $s3513 take 1,048,466 bytes with their bookkeeping, and $s3514 299 more.
      {small_symbols, 3515},
  };
  for (const auto& [source, line] : cases) {
    EXPECT_EQ(Failure(source, limits), 17);
    EXPECT_THAT(run_.console(), HasSubstr(Concat("line ", line, ": the value of ")));
    EXPECT_THAT(run_.console(), HasSubstr(" makes the symbols hold more than 1 MB"));
  }
  // A redefinition by a number must fit while it is made, but is not kept; nor is a value held
  // twice for two names.
  EXPECT_EQ(Compile("$set $n = " + digits_400('7') + "\n$set $n = " + digits_400('8') +
                        "\n$set $n = " + digits_400('9') + "\n$n\n",
                    limits),
            digits_400('7') + "\n");
  EXPECT_EQ(
      Compile("$set $a = " + kilobytes_300 + "\n$set $b = $a\n$set $c = $b\n$set $d = $c\n$d\n",
              limits),
      kilobytes_300 + "\n");
}

TEST_F(Preprocessor, BoundsTheNotesOnEqualValuesAndWhatTheyQuote) {
  Compile("$set $w = abc\n$set $x = abc\n$set $y = abc\n$set $z = abc\n",
          {.most_equal_value_notes = 3});
  const std::string& console = run_.console();
  const std::size_t first = console.find("symbol $w is the same as symbol $x");
  const std::size_t second = console.find("symbol $w is the same as symbol $y");
  const std::size_t third = console.find("symbol $x is the same as symbol $y");
  EXPECT_LT(first, second);
  EXPECT_LT(second, third);
  EXPECT_NE(third, std::string::npos);
  EXPECT_THAT(console, Not(HasSubstr("as symbol $z")));
  // Of the six pairs, three are left out.
  EXPECT_THAT(console, HasSubstr("3 more pairs of symbols have the same content"));

  const std::string value(5000, 'v');
  Compile("$set $a = " + value + "\n$set $b = " + value + "\n");
  EXPECT_THAT(run_.console(),
              HasSubstr("(which is: " + value.substr(0, 1024) + " [3976 more bytes])"));
}

TEST_F(Preprocessor, ReportsFilesThatItCannotUse) {
  EXPECT_EQ(FailureCode([&] { CompileControlFile(run_.diag(), "missing.ctl"); }), 28);
  PutOnFullDisk("a.ctl_0.$$$");
  EXPECT_EQ(Failure("text\n"), 11);
  // Beyond the file's buffer, the write fails before the close.
  EXPECT_EQ(Failure(std::string(1 << 16, 'x')), 11);
  EXPECT_THAT(run_.console(), HasSubstr("error closing a.ctl_0.$$$"));
  std::filesystem::remove("a.ctl_0.$$$");

  // The copy is opened before the lines are read for their symbols.
  std::filesystem::create_directory("a.ctl_0.$$$");
  EXPECT_EQ(Failure("text $undefined\n"), 28);
  std::filesystem::remove("a.ctl_0.$$$");
  // A refused control file leaves no copy, not even an earlier one.
  PutFile("a.ctl_0.$$$", "an earlier copy");
  EXPECT_EQ(Failure("text $undefined\n"), 17);
  EXPECT_FALSE(std::filesystem::exists("a.ctl_0.$$$"));
}

}  // namespace
}  // namespace brumo
