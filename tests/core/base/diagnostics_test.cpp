/*
 * Exercises a message stream that feeds a console and an XML diagnostics file, and the escaping of
 * text for that file. The stream tests run in a scratch directory with a string stream as console,
 * and compare literal lines with the entries cut out of diag.xml. They read the file after the
 * stream is destroyed, since the cutting relies on a finish line as the last entry.
 */
#include "core/base/diagnostics.h"

#include "support/test_run.h"

namespace brumo {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

/// The file between its start line and its finish line.
std::string Entries() {
  // The last line element is taken for the finish line and left out. If the stream had not written
  // it yet, the last real entry would be missing from the result.
  const std::string text = FileText("diag.xml");
  const std::size_t first = text.find('\n', text.find("Brumo start at")) + 1;
  return text.substr(first, text.rfind("\t<line") - first);
}

TEST(Diagnostics, ConsoleGetsEverythingAndTheFileWhatIsUrgentEnough) {
  const ScratchDirectory directory;
  std::ostringstream console;
  {
    DiagStream diag("diag.xml", Level::kWarning, console);
    diag.Warning("a<b&c ", 12, " ", 1234567.0);
    diag.Info("quiet");
    diag.Write(Level::kConsoleOnly, "menu");
    // A fatal message throws, and the code 21 belongs to kGridOpen. Its line break reaches the
    // console as it is, but becomes a semicolon in the file.
    EXPECT_EQ(FailureCode([&] { diag.Fatal(ErrorCode::kGridOpen, "two\nlines"); }), 21);
  }
  EXPECT_EQ(console.str(), "a<b&c 12 1.23457e+06\nquiet\nmenu\ntwo\nlines\n");
  EXPECT_EQ(Entries(),
            "\t<line level=\"2\" description= \"a&lt;b&amp;c 12 1.23457e+06\"/>\n"
            "\t<line level=\"0\" description= \"two;lines\"/>\n");
  EXPECT_THAT(FileText("diag.xml"),
              StartsWith("<?xml version='1.0' encoding='UTF-8'?>\n"
                         "<Diag version=\"1.2\" xmlns=\"http://www.wldelft.nl/fews/PI\" \n"
                         "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" \n"));
}

TEST(Diagnostics, TextFromOutsideNeitherSetsTheLevelNorEndsTheEntry) {
  const ScratchDirectory directory;
  std::ostringstream console;
  DiagStream("diag.xml", Level::kDebug, console).Debug("FATAL: x[end-entry]", ".asc");
  EXPECT_EQ(Entries(), "\t<line level=\"4\" description= \"FATAL: x[end-entry].asc\"/>\n");
}

TEST(Diagnostics, ABegunEntryIsCompletedOrClosedByTheNextMessage) {
  const ScratchDirectory directory;
  std::ostringstream console;
  {
    DiagStream diag("diag.xml", Level::kDebug, console);
    diag.BeginDebug("write a");
    diag.Debug("(done)");
    diag.BeginDebug("write b");
    // The entry of `write b` is still open here. It has to be closed at its own level 4 before the
    // warning gets an entry at level 2.
    diag.Warning("disk");
  }
  EXPECT_THAT(Entries(), HasSubstr("\"write a(done)\"/>\n\t<line level=\"4\" description= "
                                   "\"write b\"/>\n\t<line level=\"2\""));
}

TEST(Diagnostics, AnEntryShowsAtMostItsBoundAndCountsTheRest) {
  constexpr std::size_t kBound = DiagStream::kMostEntryBytes;
  const ScratchDirectory directory;
  std::ostringstream console;
  {
    DiagStream diag("diag.xml", Level::kDebug, console);
    diag.Warning("short");
    // A euro sign of three bytes would straddle the bound, so the cut comes before it.
    diag.Warning(std::string(kBound - 2, 'a'), "\u20AC", std::string(10, 'b'));
    diag.BeginDebug("passes ");
    for (int pass = 0; pass < 10000; ++pass) diag.BeginDebug(".");
    diag.Debug(" ok");
    EXPECT_EQ(FailureCode([&] { diag.Fatal(ErrorCode::kGridOpen, std::string(kBound, 'c')); }), 21);
  }
  // The three parts have kBound + 11 bytes. Cutting before the euro sign shows kBound - 2 of them,
  // so 13 are left to count.
  const std::string cut = std::string(kBound - 2, 'a') + " [13 more bytes]";
  const std::string dots =
      Concat("passes ", std::string(kBound - 7, '.'), " [", 7 + 10000 + 3 - kBound, " more bytes]");
  const std::string whole = std::string(kBound, 'c');
  EXPECT_EQ(console.str(), "short\n" + cut + "\n" + dots + "\n" + whole + "\n");
  const auto line = [](int level, const std::string& text) {
    return Concat("\t<line level=\"", level, "\" description= \"", text, "\"/>\n");
  };
  EXPECT_EQ(Entries(), line(2, "short") + line(2, cut) + line(4, dots) + line(0, whole));
}

TEST(Diagnostics, DescriptionsAreAlwaysWellFormed) {
  // Stands in once for each byte that cannot be kept, not once per broken sequence: the overlong
  // pair gives two marks and the surrogate three. Runs of more than two hyphens shrink to two.
  const std::string kBad = "\uFFFD";
  const std::pair<std::string, std::string> kCases[] = {
      {"'\"&amp;>", "&apos;&quot;&amp;amp;&gt;"},
      {"a-----b--c-", "a--b--c-"},
      {"Zürich ´ € 🌧", "Zürich ´ € 🌧"},
      {std::string("a\0\x01\x7F", 4), "a" + kBad + kBad + kBad},
      {"Z\xFCrich", "Z" + kBad + "rich"},    // Latin-1
      {"\xC0\xAF", kBad + kBad},             // overlong
      {"\xED\xA0\x80", kBad + kBad + kBad},  // surrogate
      {"\xEF\xBF\xBF", kBad + kBad + kBad},  // no XML character
      {"\xE2\x82", kBad + kBad}};            // cut short
  for (const auto& [text, description] : kCases) EXPECT_EQ(XmlDescription(text), description);
}

}  // namespace
}  // namespace brumo
