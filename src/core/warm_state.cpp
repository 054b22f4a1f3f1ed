/*
 * Replaces a set of state files as one by way of a journal. `Write` and `TryWrite` lead through
 * `WriteTo` to `WriteDraft`, which syncs a draft and notes its file identity in `drafts_`.
 * `Commit` turns that list into a journal and hands it to `PutInPlace`.
 * `CompleteInterruptedReplacements` parses the journals of stopped runs and feeds them to the same
 * `PutInPlace`, which therefore has to cope with a list that is already partly renamed. Cleaning
 * up comes last and spares drafts whose owner still has a journal.
 */
#include "core/warm_state.h"

#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <set>

#include "core/ctrl_c.h"
#include "core/input_file.h"

namespace brumo {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kJournalHead = "brumo: drafts and the files they replace\n";
constexpr std::string_view kJournalEnd = "end\n";

/// Where a relative name of the settings leads to.
fs::path DirectoryOf(const std::string& path_of_a_name) {
  std::error_code error;
  fs::path directory = fs::absolute(path_of_a_name, error).parent_path();
  // Resolves links and dots, so that two spellings of one directory compare equal in `AddOnce`. If
  // that fails, the absolute path has to do.
  const fs::path canonical = fs::weakly_canonical(directory, error);
  return error ? directory : canonical;
}

fs::path OutputDirectory(const RunSettings& settings) {
  // Only the directory is used; the file name is cut off again.
  return DirectoryOf(settings.OutputPath("name"));
}

fs::path InputDirectory(const RunSettings& settings) {
  return DirectoryOf(settings.InputPath("name"));
}

void AddOnce(std::vector<fs::path>& paths, const fs::path& path) {
  if (std::ranges::find(paths, path) == paths.end()) paths.push_back(path);
}

/// Device, inode, draft and target of each draft, each ended by a null byte, which no path holds.
std::string JournalText(const std::vector<StateDraft>& drafts) {
  std::string text(kJournalHead);
  for (const StateDraft& draft : drafts) {
    text += Concat(draft.identity.device, '\0', draft.identity.inode, '\0', draft.draft.native(),
                   '\0', draft.target.native(), '\0');
  }
  return text += kJournalEnd;
}

template <typename Number>
bool ParseNumber(std::string_view text, Number& number) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  // The whole text must be the number: an empty field or "12a" fails.
  return error == std::errc() && end == text.data() + text.size();
}

std::optional<std::vector<StateDraft>> ParseJournal(std::string_view text) {
  // A text that was cut short lacks the end mark. Head and end mark cannot overlap, because the
  // head does not close with "end" and a line break, so the length below cannot wrap around.
  if (!text.starts_with(kJournalHead) || !text.ends_with(kJournalEnd)) return std::nullopt;
  text = text.substr(kJournalHead.size(), text.size() - kJournalHead.size() - kJournalEnd.size());
  std::vector<std::string_view> fields;
  while (!text.empty()) {
    const std::size_t end = text.find('\0');
    if (end == std::string_view::npos) return std::nullopt;
    fields.push_back(text.substr(0, end));
    text.remove_prefix(end + 1);
  }
  constexpr std::size_t kFieldsPerDraft = 4;
  // Eight fields make two drafts, seven mean damage. No fields at all give an empty list, which is
  // valid.
  if (fields.size() % kFieldsPerDraft != 0) return std::nullopt;
  std::vector<StateDraft> drafts;
  for (std::size_t i = 0; i < fields.size(); i += kFieldsPerDraft) {
    StateDraft& draft = drafts.emplace_back();
    if (!ParseNumber(fields[i], draft.identity.device) ||
        !ParseNumber(fields[i + 1], draft.identity.inode) || fields[i + 2].empty() ||
        fields[i + 3].empty()) {
      return std::nullopt;
    }
    draft.draft = fields[i + 2];
    draft.target = fields[i + 3];
  }
  return drafts;
}

/// Renames what the journal lists that is not in place yet, and removes the journal. A draft that
/// has gone is in place if its target is that very file: a kill may have come between two renames.
void PutInPlace(DiagStream& diag, const fs::path& journal, const std::vector<StateDraft>& drafts) {
  std::vector<fs::path> directories = {journal.parent_path()};
  for (const StateDraft& draft : drafts) {
    // Added before the skip below, so that a rename made by the stopped run gets its directory
    // synced too.
    AddOnce(directories, draft.target.parent_path());
    // A rename keeps device and inode, so the identity shows what has been moved. If a run with
    // three drafts was killed after its first rename, the first is skipped here and the other two
    // are renamed.
    if (IdentityOf(draft.target) == draft.identity) continue;
    // Another file under the draft's name does not count as the draft: its identity differs from
    // the one in the journal.
    if (IdentityOf(draft.draft) != draft.identity) {
      diag.Fatal(ErrorCode::kStateJournal,
                 "the new state cannot be completed: ", draft.draft.native(), ", the new ",
                 draft.target.native(), ", is missing (journal ", journal.native(), ")");
    }
    std::error_code error;
    fs::rename(draft.draft, draft.target, error);
    // A failed rename does no harm if the target has become the listed file in the meantime.
    if (error && IdentityOf(draft.target) != draft.identity) {
      diag.Fatal(ErrorCode::kWrite, "cannot put the new ", draft.target.native(),
                 " in place: renaming ", draft.draft.native(), " failed: ", error.message(),
                 ". The next run completes the state from the journal ", journal.native());
    }
  }
  // The renames must be on disk before the journal goes. Otherwise a crash could keep the removal
  // but lose a rename, and nothing would be left to complete the state from.
  for (const fs::path& directory : directories) {
    if (const std::error_code error = SyncDirectory(directory)) {
      diag.Fatal(ErrorCode::kWrite, "cannot make the new state in ", directory.native(),
                 " last: ", error.message(), ". The next run completes it from the journal ",
                 journal.native());
    }
  }
  std::error_code error;
  // A journal that is already gone gives no error here.
  fs::remove(journal, error);
  if (!error) error = SyncDirectory(journal.parent_path());
  if (error) {
    diag.Fatal(ErrorCode::kWrite, "cannot remove ", journal.native(),
               " once its state is in place: ", error.message());
  }
}

/// Completes the state that a run stopped after its commit left.
void CompleteJournal(DiagStream& diag, const fs::path& journal) {
  const std::optional<std::string> text = ReadFile(journal);
  // Going on without the journal could mean reading a mixture of old and new files, so the run
  // ends.
  if (!text) {
    diag.Fatal(
        ErrorCode::kStorageFileOpen, "cannot read ", journal.native(),
        ", the journal of a run that was stopped while it replaced its state: ", SystemReason());
  }
  const std::optional<std::vector<StateDraft>> drafts = ParseJournal(*text);
  if (!drafts) {
    diag.Fatal(ErrorCode::kStateJournal, "the journal ", journal.native(),
               " of a run that was stopped while it replaced its state is damaged, so that state "
               "cannot be completed");
  }
  PutInPlace(diag, journal, *drafts);
  diag.Info("completed the state that a stopped run left, as its journal ", journal.native(),
            " listed it");
}

/// A draft of a run that is over, or a replacement file of older versions ("<target>.<pid>.new").
bool IsLeftover(const fs::path& directory, std::string_view name,
                const std::set<std::string>& targets) {
  if (const std::optional<pid_t> owner = DraftOwner(name)) {
    // A draft whose owner has a journal is still needed to complete that state.
    return !MayBeAtWork(*owner) && !fs::exists(JournalPath(directory, *owner));
  }
  constexpr std::string_view kOldSuffix = ".new";
  if (!name.ends_with(kOldSuffix)) return false;
  const std::string_view rest = name.substr(0, name.size() - kOldSuffix.size());
  // For "state.1234.new" the rest is "state.1234", which gives the process 1234 and the target
  // "state".
  const std::size_t dot = rest.rfind('.');
  if (dot == std::string_view::npos) return false;
  pid_t owner = 0;
  if (!ParseNumber(rest.substr(dot + 1), owner) || owner <= 0 || MayBeAtWork(owner)) return false;
  const std::string target(rest.substr(0, dot));
  // The target must have a known name and exist beside the file, so that other files that happen
  // to end in ".new" are kept.
  return (targets.contains(target) || target.starts_with("wq_tab")) &&
         fs::is_regular_file(directory / target);
}

void RemoveLeftovers(const std::vector<fs::path>& directories,
                     const std::set<std::string>& targets) {
  for (const fs::path& directory : directories) {
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(directory, error)) {
      const std::string name = entry.path().filename();
      // Cleaning up is optional: a file that cannot be removed stays, and the run goes on.
      if (IsLeftover(directory, name, targets)) fs::remove(entry.path(), error);
    }
  }
}

}  // namespace

WarmState::~WarmState() {
  // After the commit the journal lists the drafts, and removing them would make the new state
  // impossible to complete. The list can still be full then, if `PutInPlace` failed halfway.
  if (!committed_) Discard();
}

void WarmState::Write(const OutputTarget& target, std::span<const std::string_view> pieces) {
  const std::optional<DurableWrite::Error> failure = WriteTo(target.path, pieces);
  if (!failure) return;
  // The target has wording for opening and closing only. A failure in another step gets an empty
  // message and thus the general write error.
  const FileFailure& reported = failure->step == DurableWrite::Step::kOpen    ? target.on_open
                                : failure->step == DurableWrite::Step::kClose ? target.on_close
                                                                              : FileFailure{};
  if (reported.message.empty()) WriteError(diag_, target.path);
  diag_.Fatal(reported.code, reported.message);
}

std::optional<std::string> WarmState::TryWrite(const std::string& path, std::string_view bytes) {
  const std::string_view pieces[] = {bytes};
  const std::optional<DurableWrite::Error> failure = WriteTo(path, pieces);
  return failure ? std::optional(failure->reason) : std::nullopt;
}

std::optional<DurableWrite::Error> WarmState::WriteTo(const std::string& path,
                                                      std::span<const std::string_view> pieces) {
  std::error_code error;
  const fs::path target = WrittenPath(path, error);
  if (error) return DurableWrite::Error{DurableWrite::Step::kOpen, error.message()};
  // A special file is written at once and never enters `drafts_`, so neither `Commit` nor
  // `Discard` affects it.
  if (IsSpecialFile(target)) return WriteWhole(target, pieces, /*sync=*/false).error;
  return WriteDraft(target, pieces);
}

std::optional<DurableWrite::Error> WarmState::WriteDraft(const fs::path& target,
                                                         std::span<const std::string_view> pieces) {
  std::error_code error;
  const fs::file_status status = fs::status(target, error);
  std::optional<fs::perms> permissions;
  if (fs::is_regular_file(status)) {
    // The draft takes over the mode of the file it replaces, since the rename would otherwise
    // change it. For a new target this stays unset.
    permissions = status.permissions();
  } else if (fs::exists(status)) {
    // Found now, rather than when the journal has made the new state count.
    return DurableWrite::Error{DurableWrite::Step::kOpen,
                               fs::is_directory(status) ? "it is a directory" : "no regular file"};
  }
  // A target written before keeps its draft path and its entry, so the journal lists each target
  // once.
  auto known = std::ranges::find(drafts_, target, &StateDraft::target);
  const fs::path draft =
      known != drafts_.end() ? known->draft : DraftPath(target.parent_path(), next_number_++);
  // Synced now, because the journal may only list drafts whose contents are on disk.
  const DurableWrite written = WriteWhole(draft, pieces, /*sync=*/true, permissions);
  if (written.error) {
    fs::remove(draft, error);
    // The draft of an earlier write was overwritten and is gone as well. If its entry stayed, the
    // journal would list a missing file and `PutInPlace` would end the run.
    if (known != drafts_.end()) drafts_.erase(known);
    return written.error;
  }
  if (known != drafts_.end()) {
    known->identity = written.identity;
  } else {
    drafts_.push_back({draft, target, written.identity});
  }
  return std::nullopt;
}

void WarmState::Commit(const RunSettings& settings) {
  const IgnoreCtrlC ignore(IgnoreCtrlC::Afterwards::kHandler);
  const fs::path directory = OutputDirectory(settings);
  std::vector<fs::path> directories = {directory};
  // Collected before `drafts_` is cleared, because the clean-up at the end recognizes old
  // replacement files by these names.
  std::set<std::string> targets;
  for (const StateDraft& draft : drafts_) {
    AddOnce(directories, draft.target.parent_path());
    targets.insert(draft.target.filename());
  }

  if (!drafts_.empty()) {
    // The process number in the name lets a later run tell whether the journal's owner may still
    // be at work.
    const fs::path journal = JournalPath(directory, ::getpid());
    // The journal is itself written as a draft and then renamed within its directory, so it
    // appears under its own name whole or not at all.
    const fs::path journal_draft = DraftPath(directory, next_number_++);
    const std::string text = JournalText(drafts_);
    const std::string_view pieces[] = {text};
    std::error_code error;
    if (const std::optional<DurableWrite::Error> failure =
            WriteWhole(journal_draft, pieces, /*sync=*/true).error) {
      fs::remove(journal_draft, error);
      diag_.Fatal(ErrorCode::kWrite, "cannot write ", journal.native(),
                  ", the journal of the new state, which therefore does not replace the old: ",
                  failure->reason);
    }
    fs::rename(journal_draft, journal, error);
    if (error) {
      // Kept first, because the removal below overwrites `error`.
      const std::string reason = error.message();
      fs::remove(journal_draft, error);
      diag_.Fatal(
          ErrorCode::kWrite, "cannot put ", journal.native(),
          ", the journal of the new state, in place, so it does not replace the old: ", reason);
    }
    committed_ = true;  // The drafts are the state now, even if what follows fails.
    PutInPlace(diag_, journal, drafts_);
    drafts_.clear();
  }
  AddOnce(directories, InputDirectory(settings));
  // A bare name leads to the working directory. The clean-up also runs when there were no drafts
  // to commit.
  AddOnce(directories, DirectoryOf("name"));
  RemoveLeftovers(directories, targets);
}

void WarmState::Discard() {
  for (const StateDraft& draft : drafts_) {
    std::error_code error;
    fs::remove(draft.draft, error);
  }
  // Emptied so that the destructor, which calls this again, finds nothing left to remove.
  drafts_.clear();
}

void CompleteInterruptedReplacements(DiagStream& diag, const RunSettings& settings) {
  std::vector<fs::path> directories = {InputDirectory(settings)};
  // Input and output often share a directory, which is then searched once.
  AddOnce(directories, OutputDirectory(settings));
  for (const fs::path& directory : directories) {
    std::vector<fs::path> journals;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(directory, error)) {
      const std::optional<pid_t> owner = JournalOwner(entry.path().filename().native());
      // A journal whose owner may still be running is left to that process.
      if (owner && !MayBeAtWork(*owner)) journals.push_back(entry.path());
    }
    // Completing a journal renames and removes files, so the names are gathered before the first
    // one is handled. Sorting makes the order independent of how the directory lists them.
    std::ranges::sort(journals);
    for (const fs::path& journal : journals) CompleteJournal(diag, journal);
  }
}

}  // namespace brumo
