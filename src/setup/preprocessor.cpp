#include "setup/preprocessor.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <map>
#include <vector>

#include "core/input_file.h"
#include "core/output_file.h"

namespace brumo {
namespace {

constexpr std::size_t kNone = std::string_view::npos;
constexpr std::string_view kDefinitionMark = "$set";
constexpr std::string_view kJoinMark = "//";
constexpr std::string_view kRule = "-----------------------------------------------------------";

// A few symbols that double each other, or one that stands for itself, would fill any memory.
// What the lines take from the symbols is limited, and so is what the definitions hold, which
// no real control file comes near.
constexpr std::size_t kMegabyte = std::size_t{1024} * 1024;
constexpr std::size_t kMostInsertedMegabytes = 256;
constexpr std::size_t kMostDefinedMegabytes = 1024;
constexpr int kDeepestNesting = 100;

/// Calls `visit(line, number)` for every line, which keeps its line break.
void ForEachLine(std::string_view text, const auto& visit) {
  for (int number = 1; !text.empty(); ++number) {
    const std::size_t length = std::min(text.find('\n'), text.size() - 1) + 1;
    visit(text.substr(0, length), number);
    text.remove_prefix(length);
  }
}

/// A comment goes together with the one blank or tab before it.
std::string CutComment(std::string_view line) {
  const std::size_t mark = line.find('#');
  if (mark == kNone) return std::string(line);
  line = line.substr(0, mark);
  if (line.ends_with(' ') || line.ends_with('\t')) line.remove_suffix(1);
  return Concat(line, '\n');
}

/// Of each run of slashes, an odd one is left, or none.
std::string RemoveJoinMarks(std::string_view text) {
  std::string joined;
  joined.reserve(text.size());
  for (std::size_t run = text.find('/'); run != kNone; run = text.find('/')) {
    const std::size_t length = std::min(text.find_first_not_of('/', run), text.size()) - run;
    joined.append(text.substr(0, run + length % 2));
    text.remove_prefix(run + length);
  }
  return joined.append(text);
}

std::string_view SymbolAtStartOf(std::string_view text) {
  const std::string_view word = text.substr(0, text.find_first_of(" \t\n;"));
  return word.substr(0, word.find(kJoinMark));
}

bool LooksLikeNumber(const std::string& value) {
  char* end = nullptr;
  std::strtod(value.c_str(), &end);
  constexpr std::array kSpecialNumbers = {"inf", "nan", "INF", "NAN", "Inf", "Nan"};
  return *end == '\0' || std::ranges::any_of(kSpecialNumbers, [&](std::string_view special) {
    return Contains(value, special);
  });
}

class SymbolTable {
 public:
  explicit SymbolTable(DiagStream& diag) : diag_(diag) {}

  /// Takes a line of the form "$set $name = value". The first definition of a name holds.
  void Define(std::string_view line, int line_number) {
    Scanner scanner(line);
    std::array<std::string, 4> words;
    for (std::string& word : words) word = scanner.Word().value_or("");
    const std::string& name = words[1];
    Budget budget = {.left = kMostDefinedMegabytes * kMegabyte - defined_,
                     .megabytes = kMostDefinedMegabytes,
                     .what = Concat("the value of ", name, " makes the symbols hold")};
    const std::string value =
        Substitute(words[3].substr(0, words[3].find('#', 1)), line_number, budget);
    if (!LooksLikeNumber(value)) ReportEqualValues(name, value);
    if (values_.try_emplace(name, value).second) defined_ += value.size();
  }

  /// Only here do replacements count towards the limit on the size of the compiled file.
  std::string SubstituteSymbols(std::string_view text, int line_number) {
    Budget budget = {.left = kMostInsertedMegabytes * kMegabyte - inserted_,
                     .megabytes = kMostInsertedMegabytes};
    std::string result = Substitute(text, line_number, budget);
    inserted_ = kMostInsertedMegabytes * kMegabyte - budget.left;
    return result;
  }

 private:
  /// What replacements may still add, and how to word it when they would add more.
  struct Budget {
    std::size_t left = 0;
    std::size_t megabytes = 0;
    std::string what;  // empty: the symbol that the line names
  };

  std::string Substitute(std::string_view text, int line_number, Budget& budget) {
    if (Contains(text, kDefinitionMark)) return std::string(text);
    std::string result;
    AppendReplaced(result, text, line_number, budget, "", 0);
    return RemoveJoinMarks(result);
  }

  /// `outer` is the symbol of the line or the definition within whose value the work is.
  void AppendReplaced(std::string& result, std::string_view text, int line_number, Budget& budget,
                      std::string_view outer, int depth) {
    for (std::size_t mark = text.find('$'); mark != kNone; mark = text.find('$')) {
      result += text.substr(0, mark);
      text.remove_prefix(mark);
      const auto symbol = values_.find(SymbolAtStartOf(text));
      if (symbol == values_.end()) {
        diag_.Fatal(ErrorCode::kControlFile, "\n", kRule,
                    "\npossible error in control file!\nundefined symbol at line ", line_number,
                    ":\n", result, text, "\n\n", kRule, "\n");
      }
      const auto& [name, value] = *symbol;
      const std::string_view grown = outer.empty() ? std::string_view(name) : outer;
      if (depth == kDeepestNesting) {
        diag_.Fatal(ErrorCode::kControlFile, "error in control file at line ", line_number,
                    ": the replacement of ", grown, " never ends");
      }
      if (value.size() > budget.left) {
        diag_.Fatal(ErrorCode::kControlFile, "error in control file at line ", line_number, ": ",
                    budget.what.empty()
                        ? Concat("the replacement of ", grown, " makes the symbols add")
                        : budget.what,
                    " more than ", budget.megabytes, " MB");
      }
      budget.left -= value.size();
      AppendReplaced(result, value, line_number, budget, grown, depth + 1);
      text.remove_prefix(name.size());
    }
    result += text;
  }

  /// Two symbols for one file name are often a slip that makes one output overwrite another.
  void ReportEqualValues(const std::string& name, const std::string& value) {
    std::vector<std::string>& names = names_of_value_[value];
    for (const std::string& earlier : names) {
      diag_.Info("\n------------------------ WARNING --------------------------",
                 "\npossible error in control file!\ncontent of symbol ", earlier,
                 " is the same as symbol ", name, ", \n (which is: ", value,
                 ").\nthis may lead to collusions!\n", kRule, "\n");
    }
    names.push_back(name);
  }

  DiagStream& diag_;
  std::map<std::string, std::string, std::less<>> values_;
  std::map<std::string, std::vector<std::string>> names_of_value_;
  std::size_t inserted_ = 0;  // into the compiled file
  std::size_t defined_ = 0;   // the values of all symbols
};

std::string Compile(DiagStream& diag, std::string_view source) {
  SymbolTable symbols(diag);
  ForEachLine(source, [&](std::string_view line, int number) {
    if (!line.starts_with('#') && Contains(line, kDefinitionMark)) symbols.Define(line, number);
  });

  std::string compiled;
  ForEachLine(source, [&](std::string_view line, int number) {
    if (line.starts_with('#')) return;
    // The message about an undefined symbol shows its line indented.
    const std::string treated = symbols.SubstituteSymbols(" " + CutComment(line), number);
    if (!treated.starts_with(" $")) compiled.append(treated, 1);
  });
  return compiled;
}

}  // namespace

ControlFile CompileControlFile(DiagStream& diag, const std::string& path) {
  diag.Debug("compiling symbols in control file ", path);
  const std::optional<std::string> source = ReadTextFile(path);
  if (!source) diag.Fatal(ErrorCode::kControlFileOpen, "error opening ", path);

  ControlFile compiled = {.name = path + "_0.$$$", .text = Compile(diag, *source)};
  WriteFile(diag,
            {.path = compiled.name,
             .on_open = {ErrorCode::kControlFileOpen, "error opening " + compiled.name},
             .on_close = {ErrorCode::kControlFileClose, "error closing " + compiled.name}},
            OutputFile::Mode::kCreate, compiled.text);
  return compiled;
}

}  // namespace brumo
