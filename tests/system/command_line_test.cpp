/*
 * Runs the executable with various arguments and checks its exit code, its console and its
 * diagnostics file. Each test works in a scratch directory of its own, so the relative file names
 * do not clash. Where a test runs the program twice, the second run builds on the files that the
 * first one left.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "support/files.h"
#include "support/program.h"
#include "support/scenario.h"

namespace brumo {
namespace {

using ::testing::AllOf;
using ::testing::ContainsRegex;
using ::testing::ElementsAre;
using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

TEST(CommandLine, WithoutArgumentsShowsTheUsageAndFails) {
  const ScratchDirectory directory;
  const ProgramResult result = RunBrumo({});
  EXPECT_EQ(result.exit_code, 2);
  EXPECT_THAT(result.console,
              EndsWith("\nusage: brumorun <1.cntrl-file> [<2.cntrl-file> ... [n.cntrl-file]]\n\n"
                       "exceptions in ModellApplication::init() caught!\n"
                       "Execption 2 caught at top level!\n"
                       "Program aborted with exit code 2\n"));
  // The angle brackets of the usage are escaped in the XML, and its line breaks appear as
  // semicolons.
  EXPECT_THAT(FileText("Brumo_Diag.xml"),
              AllOf(HasSubstr("\t<line level=\"0\" description= \";usage: brumorun &lt;1.cntrl"),
                    ContainsRegex("Brumo finished at [0-9-]{10}T[0-9:]{8}\"/>\n</Diag>\n$")));
}

TEST(CommandLine, WithOptionsOnlyShowsTheBanner) {
  const ScratchDirectory directory;
  const ProgramResult result = RunBrumo({"-diagfile:"});
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_THAT(
      result.console,
      AllOf(StartsWith(std::string(76, '-') +
                       "\nBrumo-Oxl (OpenMP) \n64-bit Version on Linux \nVersion: Topmodel"),
            EndsWith(std::string(75, '-') + "\nexitcode 0\no.k.\n\nthe end.\n")));
  EXPECT_THAT(FileText("Brumo_Diag.xml"), HasSubstr("level=\"4\" description= \"o.k.;;the end.\""));
}

TEST(CommandLine, TheLastOptionCountsAndLevelsIgnoreCase) {
  const ScratchDirectory directory;
  // Both options are given twice: a.xml must not even be created, and the level warning must win
  // over DEBUG. The start line is still there at that level, while the entries of level 4 are
  // gone.
  RunBrumo({"-diagfile:a.xml", "-diaglevel:DEBUG", "-diaglevel:warning", "-diagfile:b.xml"});
  EXPECT_THAT(FilesIn("."), ElementsAre("b.xml"));
  EXPECT_THAT(FileText("b.xml"), AllOf(HasSubstr("Brumo start at"), Not(HasSubstr("level=\"4\""))));

  // A number is accepted as the level too. The first run left no entry of level 4 in b.xml, so a
  // match can only come from this one.
  RunBrumo({"-diaglevel:3", "-diagfile:b.xml"});
  EXPECT_THAT(FileText("b.xml"), HasSubstr("level=\"4\""));
}

TEST(CommandLine, RunsItsControlFilesInTurnUntilOneFails) {
  const Scenario scenario;
  scenario.Write();
  // The copies are identical, so a difference in outcome comes from the command line and not from
  // the control files.
  std::filesystem::copy_file(Scenario::kControlFile, "second.ctl");
  std::filesystem::copy_file(Scenario::kControlFile, "last.ctl");

  // What is not spelt exactly like an option is a control file.
  const ProgramResult result = RunBrumo(
      {Scenario::kControlFile, "-diaglevel:FATAL", "second.ctl", "-DiagLevel:INFO", "last.ctl"});
  // The lower-case option between the files is taken as an option. The one with capitals is opened
  // as a file and fails, so last.ctl is never reached.
  EXPECT_TRUE(FailedWith(result, 28, "error opening -DiagLevel:INFO"));
  EXPECT_THAT(result.console, AllOf(ContainsRegex("file second.ctl.*reached successfully"),
                                    Not(HasSubstr("last.ctl"))));
  // The closing tag is there even after a failure.
  EXPECT_THAT(FileText("Brumo_Diag.xml"), EndsWith("</Diag>\n"));
}

TEST(CommandLine, FallsBackToTheDefaultDiagnosticsFileAndFailsWithoutIt) {
  const ScratchDirectory directory;
  ProgramResult result = RunBrumo({"-diagfile:missing/diag.xml"});
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_THAT(result.console, HasSubstr("error opening diagnostics output file missing/diag.xml"));
  // Removing returns true only if the file existed, which proves the fallback. It also frees the
  // name for the directory below.
  EXPECT_TRUE(std::filesystem::remove("Brumo_Diag.xml"));

  // A directory of this name cannot be opened as a file for writing, so the fallback fails as
  // well.
  std::filesystem::create_directory("Brumo_Diag.xml");
  result = RunBrumo({"-diagfile:missing/diag.xml"});
  // The system keeps only the low eight bits of an exit code, so 320 arrives as 64; the console
  // shows the full number.
  EXPECT_EQ(result.exit_code, 320 % 256);
  EXPECT_THAT(result.console, EndsWith("Error opening diagnostics output file Brumo_Diag.xml\n"
                                       "Execption 320 caught at top level!\n"
                                       "Program aborted with exit code 320\n"));
}

}  // namespace
}  // namespace brumo
