// The sections that are checked although they do not change a run.
#include "setup/coupling_settings.h"
#include "setup/tracer_table.h"
#include "support/test_run.h"

namespace brumo {
namespace {

using ::testing::ElementsAre;
using ::testing::FieldsAre;
using ::testing::HasSubstr;

// Replaces the first occurrence only. The old part must occur: otherwise find returns npos and
// replace throws std::out_of_range.
std::string Replaced(std::string text, std::string_view old_part, std::string_view new_part) {
  return text.replace(text.find(old_part), old_part.size(), new_part);
}

// The count is hexadecimal. The second tracer has its key words in another order, some without
// blanks around the equals sign, and no unit after max_conc.
const std::string kTracers = R"([substance_transport]
0x2 tracers
Chloride non_radioactive non_evaporating min_conc = 1 max_conc = 100 mg/l soilini = 2 gwini = 3 statcode = 4 gridcode = 5 path = out/ statext = stt gridext = grd
T radioactive half_time = 4500 d evaporating gridext = g statext = s path = p gridcode = 0 statcode = 0 gwini=0 soilini=0 min_conc=0 max_conc = 7
)";

TEST(TracerTable, IsRead) {
  TestRun run;
  run.SetControlFile(kTracers);
  const tracer_ini_class module(run.context());
  ASSERT_EQ(module.tracers().size(), 2);
  // Names are cut or filled up to three lower-case characters: Chloride becomes chl and T becomes
  // t__. A tracer that is not radioactive has kNo as its half time.
  EXPECT_THAT(module.tracers()[0],
              FieldsAre("chl", false, false, 1, 100, kNo, 3, 2, "out/", "stt", "grd", 4, 5));
  EXPECT_THAT(module.tracers()[1],
              FieldsAre("t__", true, true, 0, 7, 4500, 0, 0, "p", "s", "g", 0, 0));
}

TEST(TracerTable, RefusesFaultyLines) {
  // Each case spoils one part of the valid table. The count 010 is octal, so eight tracers are
  // expected and the missing third one is reported. The name chlorine is shortened to chl like
  // Chloride and so collides with it. Unlike gwini=0, statcode=4 is refused for its missing
  // blanks.
  const std::tuple<std::string, std::string, int, std::string> cases[] = {
      {"0x2", "10", 58, "not more than 9 tracer species"},
      {"0x2", "010", 56,
       "tracer 3:\n need a key word \"radioactive\" or \"non_radioactive\"\n(may be, the number of "
       "tracers (8) is wrong?\n"},
      {"\nT ", "\nchlorine ", 59, "substance #2 and substance #1 have the same"},
      {"non_evaporating", "", 56, "\"evaporating\" or \"non_evaporating\""},
      {"half_time", "half", 56, "tracer 2: need a \"half_time = xxxx d\" sequence!"},
      {"4500 d", "12 a", 56, "half_time for tracer 2: no \"d\" for measure found!"},
      {"4500", "0", 56, "must be greater than 0!"},
      {"mg/l", "ppm", 56, "are allowed!)\nread here: ppm"},
      {"max_conc = 7", "max_conc 7", 56, "max_conc for tracer 2: no \"max_conc =\" found!"},
      {"gwini = 3", "", 56, "need a key word \"gwini = xxxx\""},
      {"soilini = 2", "soilini = x", 56, "error reading soilini for tracer 1!"},
      {"statcode = 4", "statcode=4", 56,
       "statcode for tracer 1:\nneed a key word \"statcode = xxxx\""},
      {"= grd", "=", 56, "error reading gridext for tracer 1!"},
  };
  for (const auto& [good, bad, code, message] : cases) {
    TestRun run;
    run.SetControlFile(Replaced(kTracers, good, bad));
    EXPECT_EQ(FailureCode([&] { tracer_ini_class module(run.context()); }), code) << bad;
    EXPECT_THAT(run.console(), HasSubstr(message));
  }
}

// Words after the switch and after the counts are ignored. The entries are read word by word
// across line ends: b.grd ends the line of the first grid, and the rest of its entry follows on
// the next line.
const std::string kCoupling = R"([ExternalCoupling]
1 on
ready.sem
50
Days
1440
2 to read
a.grd table 1 0 b.grd
flux 2 1 label
0 to write
1
q.st runoff Mean
done.sem
finished
)";

// The result is empty if the section is missing or its switch is 0.
std::optional<CouplingSettings> ReadCoupling(TestRun& run, const std::string& text) {
  run.SetControlFile(text);
  return GetCouplingParameters(modelobject(run.context(), "defaults"));
}

TEST(ExternalCoupling, IsReadIfItIsOn) {
  TestRun run;
  EXPECT_THAT(
      ReadCoupling(run, kCoupling).value(),
      FieldsAre(1, "ready.sem", 50, 'D', 1440,
                ElementsAre(FieldsAre("a.grd", "table", 1, 0), FieldsAre("b.grd", "flux", 2, 1)),
                ElementsAre(), ElementsAre(FieldsAre("q.st", "runoff", "Mean")), "done.sem",
                "finished"));
  EXPECT_FALSE(ReadCoupling(run, "[ExternalCoupling]\n0\n"));
  EXPECT_FALSE(ReadCoupling(run, ""));
}

TEST(ExternalCoupling, RefusesFaultyLines) {
  // The mode is taken from the first character, so the blank before D is refused. A count of two
  // billion ends with the message for an entry that cannot be read, so it must not be used to
  // reserve memory beforehand. A missing last word has an exit code of its own, 17.
  const std::tuple<std::string, std::string, int, std::string> cases[] = {
      {"Days", " D", 10, "Coupling Mode (I, H, D, M or Y) for external gw table grid defaults\n"},
      {"table 1", "table x", 10, "(read) grid name/entity/fill code/rename code defaults"},
      {"1\nq.st", "2000000000\nq.st", 10, "(write) Statfile name/entity/writecodedefaults"},
      {"finished", "", 17, "semaphore Content"},
  };
  for (const auto& [good, bad, code, message] : cases) {
    TestRun run;
    // The init-captures make plain references of good and bad, which also works where a lambda
    // cannot capture structured bindings.
    EXPECT_EQ(FailureCode([&, &good = good, &bad = bad] {
                ReadCoupling(run, Replaced(kCoupling, good, bad));
              }),
              code)
        << bad;
    EXPECT_THAT(run.console(), HasSubstr(message));
  }
}

}  // namespace
}  // namespace brumo
