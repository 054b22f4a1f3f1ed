#include "setup/preprocessor.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <span>
#include <vector>

#include "core/files/input_file.h"
#include "core/files/output_file.h"

namespace brumo {
namespace {

constexpr std::size_t kNone = std::string_view::npos;
constexpr std::string_view kDefinitionMark = "$set";
constexpr std::string_view kJoinMark = "//";
constexpr std::string_view kRule = "-----------------------------------------------------------";
constexpr std::size_t kMegabyte = std::size_t{1024} * 1024;
constexpr int kDeepestNesting = 100;
// What the containers add to a name or a value, in bytes: the tree node, the string and the
// allocator's bookkeeping, with room to spare, so that many small symbols are counted truly too.
constexpr std::size_t kEntryBytes = 128;
// A name in the list of the names of one value, whose room may be twice what it holds.
constexpr std::size_t kReferenceBytes = 2 * sizeof(std::string_view);

/// Calls `visit(line, number)` for every line, which keeps its line break.
void ForEachLine(std::string_view text, const auto& visit) {
  for (std::size_t number = 1; !text.empty(); ++number) {
    const std::size_t length = std::min(text.find('\n'), text.size() - 1) + 1;
    visit(text.substr(0, length), number);
    text.remove_prefix(length);
  }
}

/// A line as it goes on to the replacement of its symbols.
struct KeptLine {
  std::string_view text;
  bool comment_cut = false;  // Then a line break follows the text.
};

/// A comment goes together with the one blank or tab before it. A line with "#" in its first
/// column is dropped, and so is a definition that starts in the first column.
std::optional<KeptLine> KeptPart(std::string_view line) {
  if (line.starts_with('#')) return std::nullopt;
  KeptLine kept = {.text = line};
  if (const std::size_t mark = line.find('#'); mark != kNone) {
    kept = {.text = line.substr(0, mark), .comment_cut = true};
    if (kept.text.ends_with(' ') || kept.text.ends_with('\t')) kept.text.remove_suffix(1);
  }
  if (kept.text.starts_with('$') && Contains(kept.text, kDefinitionMark)) return std::nullopt;
  return kept;
}

/// Of each run of slashes in `text` from `from` on, an odd one is left, or none.
void RemoveJoinMarks(std::string& text, std::size_t from) {
  std::size_t kept = from;
  for (std::size_t at = from; at < text.size();) {
    const std::size_t run = std::min(text.find('/', at), text.size());
    kept = std::copy(text.begin() + at, text.begin() + run, text.begin() + kept) - text.begin();
    at = std::min(text.find_first_not_of('/', run), text.size());
    if ((at - run) % 2 == 1) text[kept++] = '/';
  }
  text.resize(kept);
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

/// Receives text with its symbols replaced: all of it, or only the end of it that a message
/// about the next symbol shows.
struct Output {
  std::string& text;
  std::size_t most_kept = kNone;  // of the last bytes given; `text` may hold up to twice as many
  std::size_t size = 0;           // of all that `text` was given
  std::string_view line_end;      // of a line whose comment was cut, as a message shows it

  void Append(std::string_view piece) {
    size += piece.size();
    if (most_kept == kNone) {
      text.append(piece);
    } else if (piece.size() >= most_kept) {
      text.assign(piece.substr(piece.size() - most_kept));
    } else {
      text.append(piece);
      if (text.size() > 2 * most_kept) text.erase(0, text.size() - most_kept);
    }
  }
};

/// What replacements may still add, and how to word it when they would add more.
struct Budget {
  std::size_t left = 0;
  std::size_t megabytes = 0;
  std::string what;  // empty: the symbol that the line names
};

class SymbolTable {
 public:
  SymbolTable(DiagStream& diag, const SymbolLimits& limits)
      : diag_(diag), limits_(limits), most_held_(limits.most_held_megabytes * kMegabyte) {}

  /// Takes a line of the form "$set $name = value". The first definition of a name holds, and
  /// what a later one holds is kept only while it may still meet an equal value.
  void Define(std::string_view line, std::size_t line_number) {
    Scanner scanner(line);
    std::array<std::string_view, 4> words;
    for (std::string_view& word : words) word = scanner.Word().value_or("");
    const std::string_view name = words[1];
    const std::string_view written = words[3].substr(0, words[3].find('#', 1));

    const std::size_t room = most_held_ - held_;
    Budget budget = {.left = room,
                     .megabytes = limits_.most_held_megabytes,
                     .what = Concat("the value of ", Quoted(name), " makes the symbols hold")};
    const std::size_t size = Measure(written, line_number, budget, "");
    if (size > room) RefuseHolding(budget, line_number);
    std::string value;
    value.reserve(size);
    Build(value, written);

    const bool is_number = LooksLikeNumber(value);
    const auto known = values_.find(name);
    if (known != values_.end() && is_number) return;
    auto kept = names_by_value_.find(value);
    const std::size_t cost = (kept == names_by_value_.end() ? value.size() + kEntryBytes : 0) +
                             (known == values_.end() ? name.size() + kEntryBytes : 0) +
                             (is_number ? 0 : kReferenceBytes);
    if (cost > room) RefuseHolding(budget, line_number);
    held_ += cost;

    if (kept == names_by_value_.end()) kept = names_by_value_.try_emplace(std::move(value)).first;
    const std::string_view held_name =
        known != values_.end() ? known->first
                               : values_.try_emplace(std::string(name), kept->first).first->first;
    if (is_number) return;
    ReportEqualValues(kept->second, held_name, kept->first);
    kept->second.push_back(held_name);
  }

  /// The size of a line with its symbols replaced. Only here do replacements count towards the
  /// limit on what they add to the compiled file.
  std::size_t MeasureLine(const KeptLine& line, std::size_t line_number) {
    const std::size_t most = limits_.most_inserted_megabytes * kMegabyte;
    Budget budget = {.left = most - inserted_, .megabytes = limits_.most_inserted_megabytes};
    // The message about an undefined symbol shows its line indented.
    const std::size_t size =
        Measure(line.text, line_number, budget, " ", line.comment_cut ? "\n" : "");
    inserted_ = most - budget.left;
    return size + (line.comment_cut ? 1 : 0);
  }

  /// Appends `text` with its symbols replaced and its join marks removed, once `Measure` has
  /// found that it can be done.
  void Build(std::string& out, std::string_view text) {
    if (Contains(text, kDefinitionMark)) {
      out += text;
      return;
    }
    const std::size_t start = out.size();
    Output all = {.text = out};
    Budget unlimited = {.left = kNone};
    AppendReplaced(all, text, 0, unlimited, "", 0);
    RemoveJoinMarks(out, start);
  }

  void ReportLeftOutNotes() const {
    if (notes_left_out_ == 0) return;
    diag_.Info(notes_left_out_, " more pairs of symbols have the same content; ",
               "their notes are left out.");
  }

 private:
  /// The size of `text` with its symbols replaced, before its join marks are removed. Fails for an
  /// undefined symbol, and before the values add more than `budget` allows. `indent` and
  /// `line_end` frame the text in the message about an undefined symbol.
  std::size_t Measure(std::string_view text, std::size_t line_number, Budget& budget,
                      std::string_view indent, std::string_view line_end = "") {
    if (Contains(text, kDefinitionMark)) return text.size();
    std::string shown(indent);
    Output measured = {
        .text = shown, .most_kept = kMostQuotedBytes, .size = indent.size(), .line_end = line_end};
    AppendReplaced(measured, text, line_number, budget, "", 0);
    return measured.size - indent.size();
  }

  /// `outer` is the symbol of the line or the definition within whose value the work is.
  void AppendReplaced(Output& out, std::string_view text, std::size_t line_number, Budget& budget,
                      std::string_view outer, int depth) {
    for (std::size_t mark = text.find('$'); mark != kNone; mark = text.find('$')) {
      out.Append(text.substr(0, mark));
      text.remove_prefix(mark);
      const auto symbol = values_.find(SymbolAtStartOf(text));
      if (symbol == values_.end()) {
        // The symbol shows, with what stands before it, even at the end of a long line.
        const std::string after = text.size() > kMostQuotedBytes
                                      ? std::string(text.substr(0, kMostQuotedBytes))
                                      : Concat(text, out.line_end);
        diag_.Fatal(ErrorCode::kControlFile, "\n", kRule,
                    "\npossible error in control file!\nundefined symbol at line ", line_number,
                    ":\n",
                    QuotedAround(out.text, out.size, after, text.size() + out.line_end.size()),
                    "\n\n", kRule, "\n");
      }
      const auto& [name, value] = *symbol;
      const std::string_view grown = outer.empty() ? std::string_view(name) : outer;
      if (depth == kDeepestNesting) {
        diag_.Fatal(ErrorCode::kControlFile, "error in control file at line ", line_number,
                    ": the replacement of ", Quoted(grown), " never ends");
      }
      if (value.size() > budget.left) {
        if (budget.what.empty()) {
          budget.what = Concat("the replacement of ", Quoted(grown), " makes the symbols add");
        }
        RefuseHolding(budget, line_number);
      }
      budget.left -= value.size();
      AppendReplaced(out, value, line_number, budget, grown, depth + 1);
      text.remove_prefix(name.size());
    }
    out.Append(text);
  }

  [[noreturn]] void RefuseHolding(const Budget& budget, std::size_t line_number) const {
    diag_.Fatal(ErrorCode::kControlFile, "error in control file at line ", line_number, ": ",
                budget.what, " more than ", budget.megabytes, " MB");
  }

  /// Two symbols for one file name are often a slip that makes one output overwrite another.
  void ReportEqualValues(std::span<const std::string_view> earlier_names, std::string_view name,
                         std::string_view value) {
    const std::size_t shown =
        std::min(earlier_names.size(), limits_.most_equal_value_notes - notes_shown_);
    for (const std::string_view earlier : earlier_names.first(shown)) {
      diag_.Info("\n------------------------ WARNING --------------------------",
                 "\npossible error in control file!\ncontent of symbol ", Quoted(earlier),
                 " is the same as symbol ", Quoted(name), ", \n (which is: ", Quoted(value),
                 ").\nthis may lead to collusions!\n", kRule, "\n");
    }
    notes_shown_ += shown;
    notes_left_out_ += earlier_names.size() - shown;
  }

  DiagStream& diag_;
  SymbolLimits limits_;
  std::size_t most_held_;
  // Every value that a definition gave, once, with the names that gave it unless it is a number.
  std::map<std::string, std::vector<std::string_view>, std::less<>> names_by_value_;
  std::map<std::string, std::string_view, std::less<>> values_;  // by name, its first definition
  std::size_t held_ = 0;      // by the two maps, in bytes; never more than `most_held_`
  std::size_t inserted_ = 0;  // into the compiled file
  std::size_t notes_shown_ = 0;
  std::size_t notes_left_out_ = 0;
};

SymbolTable CollectSymbols(DiagStream& diag, std::string_view source, const SymbolLimits& limits) {
  SymbolTable symbols(diag, limits);
  ForEachLine(source, [&](std::string_view line, std::size_t number) {
    if (!line.starts_with('#') && Contains(line, kDefinitionMark)) symbols.Define(line, number);
  });
  symbols.ReportLeftOutNotes();
  return symbols;
}

std::string CopyLines(SymbolTable& symbols, std::string_view source) {
  // Measuring first finds every fault before memory is taken, and lets the compiled text be made
  // in one buffer of its final size.
  std::size_t size = 0;
  ForEachLine(source, [&](std::string_view line, std::size_t number) {
    if (const std::optional<KeptLine> kept = KeptPart(line)) {
      size += symbols.MeasureLine(*kept, number);
    }
  });
  std::string compiled;
  compiled.reserve(size);
  ForEachLine(source, [&](std::string_view line, std::size_t) {
    if (const std::optional<KeptLine> kept = KeptPart(line)) {
      symbols.Build(compiled, kept->text);
      if (kept->comment_cut) compiled += '\n';
    }
  });
  return compiled;
}

/// A write fails as the close does: both leave the copy incomplete.
OutputTarget CompiledFileTarget(const std::string& name) {
  const FileFailure incomplete = {ErrorCode::kControlFileClose, "error closing " + name};
  return {.path = name,
          .on_open = {ErrorCode::kControlFileOpen, "error opening " + name},
          .on_close = incomplete,
          .on_write = incomplete};
}

}  // namespace

ControlFile CompileControlFile(DiagStream& diag, const std::string& path,
                               const SymbolLimits& limits) {
  diag.Debug("compiling symbols in control file ", path);
  const std::optional<std::string> source = ReadTextFile(path);
  if (!source) diag.Fatal(ErrorCode::kControlFileOpen, "error opening ", path);

  SymbolTable symbols = CollectSymbols(diag, *source, limits);
  ControlFile compiled = {.name = path + "_0.$$$"};
  // Opened before the lines are copied, so that a folder that cannot take the copy is reported
  // before a fault in a line.
  OutputFile file(diag, CompiledFileTarget(compiled.name), OutputFile::Mode::kCreate);
  try {
    compiled.text = CopyLines(symbols, *source);
  } catch (...) {
    // A refused control file leaves no copy that a reader could take for its compiled text.
    std::error_code ignored;
    std::filesystem::remove(compiled.name, ignored);
    throw;
  }
  file.Write(compiled.text);
  file.Close();
  return compiled;
}

}  // namespace brumo
