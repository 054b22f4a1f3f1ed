/*
 * Covers the way from raw text to values: a scanner for numbers and words, helpers that split,
 * cut, quote and format text, and readers for key-value blocks, control file sections and time
 * series. The scanner, the section reader and the time series file keep a position that moves as
 * they are read, so the expectations in their tests depend on their order.
 */
#include <cmath>

#include "core/files/input_file.h"
#include "core/files/key_value.h"
#include "core/files/scanner.h"
#include "core/files/time_series_file.h"
#include "core/frame/module.h"
#include "core/frame/result.h"
#include "support/test_run.h"

namespace brumo {
namespace {

using ::testing::ElementsAre;
using ::testing::EndsWith;
using ::testing::HasSubstr;
using State = cTimeSeriesFile::State;

TEST(Scanner, TakesWhatBelongsToANumberAndLeavesTheRest) {
  // A read that fails leaves its text in place: Double refuses the x and Word then gets it, and
  // 99999999999 is too large for Int but goes to Double. The carriage return does not show up in
  // the rest of the line.
  Scanner scanner(" +60.5 label\r\n\n -1e-3x 99999999999 nan", "a.txt");
  EXPECT_EQ(scanner.Int(), 60);
  EXPECT_EQ(scanner.RestOfLine(), ".5 label");
  EXPECT_EQ(scanner.Double(), -0.001);
  EXPECT_FALSE(scanner.Double());
  EXPECT_EQ(scanner.Word(), "x");
  EXPECT_FALSE(scanner.Int());
  EXPECT_EQ(scanner.Double(), 99999999999.0);
  EXPECT_FALSE(scanner.Double());
  EXPECT_TRUE(std::isnan(scanner.AnyDouble().value()));
  EXPECT_EQ(scanner.Where(), "a.txt, line 3");
  EXPECT_FALSE(scanner.Word());
  EXPECT_FALSE(scanner.Line());
  EXPECT_FALSE(Scanner("1e999").Double());
  EXPECT_EQ(Scanner("1e-999").Double(), 0);
}

TEST(Text, SplitsAtDelimitersButNotWithinQuotes) {
  EXPECT_THAT(SplitString("a, b;;c", " ;,"), ElementsAre("a", "b", "c"));
  // An escaped quote does not end the quoted part, a quote after an escaped backslash does, and a
  // quote left open runs to the end.
  EXPECT_THAT(SplitString(R"(a "b \" c" "d\\" "e f)", " "),
              ElementsAre("a", R"("b \" c")", R"("d\\")", "\"e f"));
  EXPECT_THAT(SplitString("a;", ";", true), ElementsAre("a", ""));
  EXPECT_THAT(SplitString(";;", ";", true), ElementsAre("", ""));
  EXPECT_THAT(SplitString("", ";", true), ElementsAre(""));
}

TEST(Text, RoundsDecimalsAsPrintfDoes) {
  // 0.125, 0.375 and 2.5 are exact ties, which printf rounds to the even digit: 0.12, 0.38 and 2.
  // At 5 decimals, 39999.999996 carries through to 40000.00000.
  std::vector<double> values = {0, 1e-9, 0.125, 0.375, 2.5, 0.9999995, 39999.999996, 4e4, 1e15};
  for (int i = 0; i < 2000; ++i) {
    values.push_back(i * 0.0005);  // on or beside a tie
    values.push_back(std::pow(1.02, i - 800));
  }
  for (const double size : values) {
    for (const double value : {size, -size}) {
      for (const int decimals : {0, 1, 2, 3, 5, 7, 8}) {
        std::string text;
        AppendFixed(text, value, decimals);
        ASSERT_EQ(text, Printf("%.*f", decimals, value));
      }
    }
  }
}

TEST(Text, FindsAndCutsSubstrings) {
  EXPECT_EQ(StrPos("soil_model", "model"), 5);
  EXPECT_EQ(StrPos("model", "model"), 0);
  EXPECT_EQ(StrPos("snow", "model"), 0);

  // A start counted from 0, and one less than the number of characters to keep: {4, 5} asks for
  // six and gets the two that are left. A negative number in either place changes nothing.
  const std::pair<int, int> kCuts[] = {{-1, 2}, {1, -1}, {4, 5}, {9, 0}};
  const char* const kKept[] = {"abcdef", "abcdef", "ef", ""};
  for (std::size_t i = 0; i < std::size(kCuts); ++i) {
    std::string text = "abcdef";
    EXPECT_EQ(SubStrInPlace(text, kCuts[i].first, kCuts[i].second), kKept[i]) << i;
  }
}

TEST(Text, BuildsFileNames) {
  EXPECT_EQ(PrefixPath("out/", "sub/a.grd"), "out/sub/a.grd");
  EXPECT_EQ(PrefixPath("out/", "/data/a.grd"), "/data/a.grd");
  EXPECT_EQ(PrefixPath("out/", "~/a.grd"), "~/a.grd");
  // The layer goes before the last dot of the file name, and dots in the directory part do not
  // count.
  EXPECT_EQ(LayerFileName("out/et.day.grd", 2), "out/et.day_Layer_2.grd");
  EXPECT_EQ(LayerFileName("../out/et", 1), "../out/et_Layer_1");
  std::string text = "abcdef";
  EXPECT_EQ(SubStrInPlace(text, 1, 2), "bcd");
}

TEST(Text, QuotesAtMostAKilobyteAndCutsNoCharacter) {
  const std::string a(1023, 'a');
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},
      {a + "b", a + "b"},
      {a + "bc", a + "b [1 more bytes]"},
      {a + "\u00e9", a + " [2 more bytes]"},       // the 2 bytes of é straddle the cut
      {a + "b\u20ac", a + "b [3 more bytes]"},     // € starts right after it
      {a + "\U0001F30A!", a + " [5 more bytes]"},  // a character of 4 bytes
  };
  for (const auto& [text, quote] : cases) EXPECT_EQ(Quoted(text), quote) << text.size();
  // The second number is the full size of a text of which only the start is given: 5000 - 1024 =
  // 3976.
  EXPECT_EQ(Quoted(a + "bc", 5000), a + "b [3976 more bytes]");
}

TEST(Text, QuotesAroundAPointBeyondTheCut) {
  const std::string a(1022, 'a');
  const std::string b(600, 'b');
  struct Case {
    std::string before, after, quote;
  };
  // Both sides have 512 bytes, and what one leaves free goes to the other: with 2 bytes of `yz`
  // behind, 1022 fit in front. Of 601 and 600 bytes, 89 and 88 are left out.
  const Case cases[] = {
      {"x", "y", "xy"},
      {a, "yz", a + "yz"},
      {"\u00e9" + a, "y", "[2 bytes before] " + a + "y"},  // é straddles the front cut
      {"x" + b, b, "[89 bytes before] " + b.substr(0, 512) + b.substr(0, 512) + " [88 more bytes]"},
  };
  for (const auto& [before, after, quote] : cases) {
    EXPECT_EQ(QuotedAround(before, before.size(), after, after.size()), quote) << before.size();
  }
}

TEST(KeyValueReader, FindsKeysAsPlainText) {
  const KeyValueReader block("x { max_depth = 3; depth = 1, 2\n 4; name = a;b }");
  // The first match lies inside `max_depth`. The last one is the later entry, whose items run
  // across the line break to the semicolon.
  EXPECT_EQ(block.Int("depth"), 3);
  EXPECT_THAT(block.Items("depth", Occurrence::kLast), ElementsAre("1", "2", "4"));
  EXPECT_EQ(block.After("max_depth")->Double("depth"), 1);
  EXPECT_EQ(block.Word("name"), "a");
  EXPECT_EQ(KeyValueReader(block.text(), {.semicolon_ends_value = false}).Word("name"), "a;b");
  EXPECT_FALSE(block.Value("width"));
}

TEST(ControlFile, ASectionHeaderIsTheFirstWordOfACompleteLine) {
  TestRun run;
  run.SetControlFile("see [a]\n1\n  [a] more words\n\n2.5 label\nq.txt 2001 label\nabc\n[b]");
  const modelobject module(run.context(), "snow");
  SectionReader section = module.FindSection("[a]");
  EXPECT_EQ(section.ReadValue<double>("x"), 2.5);
  EXPECT_EQ(section.ReadTwoValues("x"), std::pair(std::string("q.txt"), 2001));
  EXPECT_EQ(FailureCode([&] { section.Refuse(ErrorCode::kParameterBlock, "bad"); }), 10);
  EXPECT_THAT(run.console(), EndsWith("error in section [a] (test.ctl, line 6): bad\n"));

  EXPECT_EQ(FailureCode([&] { section.ReadValue<int>("method for "); }), 17);
  EXPECT_THAT(run.console(), EndsWith("Next line in Brumo control file: \nabc\n"
                                      "error in control file, method for ; snownot found!\n"));
  EXPECT_FALSE(module.FindOptionalSection("[A]"));
  EXPECT_EQ(FailureCode([&] { module.FindSection("[b]"); }), 17);
  EXPECT_THAT(run.console(), EndsWith("error in control file, [b]; (EOF)not found!\n"));
}

TEST(TimeSeriesFile, StepsAcrossBlocksAndStaysOnTheLastRow) {
  const ScratchDirectory directory;
  PutFile(
      "q.txt",
      "Date Q1 Q2\r\n-- --\r\n2013 1 1 0 5.2 7.1\r\n2013 1 2 0\r\n6 nan\r\n2013 1 3 0 7 8\r\nend");
  cTimeSeriesFile file;
  // The second row runs over two lines. Its nan gives -9999, as does the index 2 beyond the two
  // columns.
  EXPECT_EQ(file.Open("q.txt", 64), 2);  // two rows per block
  EXPECT_EQ(file.value_count(), 2);
  EXPECT_EQ(file.GetValue(1), 7.1);
  EXPECT_EQ(file.GetValue(2), -9999);
  // Goes before the first row, so that the next step lands on row 0. The third row begins a new
  // block and has index 0 again.
  file.SetRow(-1);
  EXPECT_EQ(file.NextRow(), 0);
  EXPECT_EQ(file.NextRow(), 1);
  EXPECT_EQ(file.GetValue(1), -9999);
  EXPECT_EQ(file.NextRow(), 0);
  EXPECT_EQ(file.state(), State::kLastBlock);
  file.NextRow();
  EXPECT_EQ(file.state(), State::kPastEnd);
  EXPECT_EQ(file.GetDate(), (Date{2013, 1, 3, 0}));
  EXPECT_FALSE(file.has_broken_row());
}

TEST(TimeSeriesFile, TellsWhatIsWrongWithAFile) {
  const ScratchDirectory directory;
  EXPECT_EQ(cTimeSeriesFile("q.txt", 1000).state(), State::kCannotOpen);
  EXPECT_EQ(cTimeSeriesFile(".", 1000).state(), State::kCannotOpen);
  // A header that begins with a digit is not skipped, and one bad row between good ones is enough
  // to make the file unreadable.
  for (const char* text : {"", "header\n", "1st gauge\n2013 1 1 0 5\n",
                           "2013 1 1 0 5.5\n2013 1 2 0 x\n2013 1 3 0 5.5\n"}) {
    PutFile("q.txt", text);
    EXPECT_EQ(cTimeSeriesFile("q.txt", 1000).state(), State::kUnreadable) << text;
  }
  EXPECT_THAT(cTimeSeriesFile("q.txt", 1000).Where(), HasSubstr("q.txt, line 2"));
}

}  // namespace
}  // namespace brumo
