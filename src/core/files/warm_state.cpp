#include "core/files/warm_state.h"

#include <sys/stat.h>

#include <algorithm>
#include <charconv>
#include <thread>
#include <utility>

#include "core/base/ctrl_c.h"
#include "core/files/input_file.h"

namespace brumo {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr std::string_view kJournalName = ".brumo.journal";
constexpr std::string_view kJournalHead = "brumo: drafts and the files they replace\n";
constexpr std::string_view kJournalEnd = "end\n";
// The role of the folder of every entry: the output directory, in which the journal lies.
constexpr std::string_view kOutputRole = "output";
// About 3,000 entries of the longest names, where a run has at most 1,000 grids.
constexpr std::uintmax_t kMostJournalBytes = 1U << 20U;
// The renames take milliseconds; a reader waits this long for them.
constexpr auto kReaderWait = 10s;
// Readers hold the renames back while they read a state; a writer waits this long for them.
constexpr auto kWriterWait = std::chrono::minutes(10);
constexpr auto kPoll = 50ms;

/// Where a relative name of the settings leads to.
fs::path DirectoryOf(const std::string& path_of_a_name) {
  std::error_code error;
  fs::path directory = fs::absolute(path_of_a_name, error).parent_path();
  const fs::path canonical = fs::weakly_canonical(directory, error);
  return error ? directory : canonical;
}

/// A name that stays within its folder.
bool IsPlainName(std::string_view name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos;
}

std::string ChecksumText(std::uint64_t checksum) {
  return Printf("%016llx", static_cast<unsigned long long>(checksum));
}

std::optional<std::uint64_t> ChecksumOfFile(const fs::path& path) {
  const std::optional<std::string> bytes = ReadFile(path);
  if (!bytes) return std::nullopt;
  Checksum checksum;
  checksum.Add(*bytes);
  return checksum.value();
}

/// For each draft in the output directory: the role of its folder, the target's name there, the
/// draft's name beside the target and its checksum, each ended by a null byte, which no name holds.
std::string JournalText(const std::vector<StateDraft>& drafts) {
  std::string text(kJournalHead);
  for (const StateDraft& draft : drafts) {
    if (draft.name.empty()) continue;
    text += Concat(kOutputRole, '\0', draft.name, '\0', draft.draft.filename().native(), '\0',
                   ChecksumText(draft.checksum), '\0');
  }
  return text += kJournalEnd;
}

struct JournalEntry {
  std::string_view name;
  std::string_view draft;
  std::uint64_t checksum = 0;
};

std::optional<std::vector<JournalEntry>> ParseJournal(std::string_view text) {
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
  constexpr std::size_t kChecksumDigits = 16;
  if (fields.size() % kFieldsPerDraft != 0) return std::nullopt;
  std::vector<JournalEntry> entries;
  for (std::size_t i = 0; i < fields.size(); i += kFieldsPerDraft) {
    JournalEntry& entry = entries.emplace_back(JournalEntry{fields[i + 1], fields[i + 2]});
    const std::string_view checksum = fields[i + 3];
    const auto [end, error] =
        std::from_chars(checksum.data(), checksum.data() + checksum.size(), entry.checksum, 16);
    if (fields[i] != kOutputRole || !IsPlainName(entry.name) || !IsDraftName(entry.draft) ||
        checksum.size() != kChecksumDigits || error != std::errc() ||
        end != checksum.data() + checksum.size()) {
      return std::nullopt;
    }
  }
  return entries;
}

/// Renames each draft onto its target, then makes the renames and the journal's removal last.
/// Without a journal, each file is replaced on its own. Those that the journal lists come first.
void PutInPlace(DiagStream& diag, const fs::path& journal, const std::vector<StateDraft>& drafts) {
  const std::string next_run =
      journal.empty()
          ? ""
          : Concat(". The next run completes the state from the journal ", journal.native());
  // Whether the journal leads the next run to a folder, to complete what this run could not.
  std::vector<std::pair<fs::path, bool>> directories;
  const auto add_directory = [&](const fs::path& directory, bool journalled) {
    auto known = std::ranges::find(directories, directory, &std::pair<fs::path, bool>::first);
    if (known == directories.end()) {
      directories.emplace_back(directory, journalled);
    } else {
      known->second = known->second || journalled;
    }
  };
  if (!journal.empty()) add_directory(journal.parent_path(), true);
  for (const StateDraft& draft : drafts) {
    const bool journalled = !journal.empty() && !draft.name.empty();
    add_directory(draft.target.parent_path(), journalled);
    std::error_code error;
    fs::rename(draft.draft, draft.target, error);
    if (!error) continue;
    const std::string after =
        journalled || journal.empty()
            ? next_run
            : Concat(". It lies outside ", journal.parent_path().native(),
                     ", whose journal names files of that folder only, so no later run completes "
                     "it: it keeps its old contents, and the new ones stay in ",
                     draft.draft.native());
    diag.Fatal(ErrorCode::kWrite, "cannot put the new ", draft.target.native(),
               " in place: renaming ", draft.draft.native(), " failed: ", error.message(), after);
  }
  for (const auto& [directory, journalled] : directories) {
    if (const std::error_code error = SyncDirectory(directory)) {
      diag.Fatal(ErrorCode::kWrite, "cannot make the new state in ", directory.native(),
                 " last: ", error.message(), journalled ? next_run : "");
    }
  }
  if (journal.empty()) return;
  std::error_code error;
  if (fs::remove(journal, error) && !error) error = SyncDirectory(journal.parent_path());
  if (error) {
    diag.Fatal(ErrorCode::kWrite, "cannot remove ", journal.native(),
               " once its state is in place: ", error.message());
  }
}

/// The drafts that the journal lists and that are still to be renamed. Everything is checked
/// before the first rename, so a journal that does not hold is refused whole.
std::vector<StateDraft> DraftsToComplete(DiagStream& diag, const fs::path& journal) {
  const auto refuse = [&](const auto&... why) {
    diag.Fatal(ErrorCode::kStateJournal, "the journal ", journal.native(),
               " of a run that was stopped while it replaced its state ", why...,
               ", so that state cannot be completed");
  };
  std::error_code error;
  const std::uintmax_t size = fs::file_size(journal, error);
  if (!error && size > kMostJournalBytes) {
    refuse("is damaged: it has ", size, " bytes, where a journal has at most ", kMostJournalBytes);
  }
  const std::optional<std::string> text = ReadFile(journal);
  if (!text) {
    diag.Fatal(
        ErrorCode::kStorageFileOpen, "cannot read ", journal.native(),
        ", the journal of a run that was stopped while it replaced its state: ", SystemReason());
  }
  const std::optional<std::vector<JournalEntry>> entries = ParseJournal(*text);
  if (!entries) refuse("is damaged");
  const fs::path directory = journal.parent_path();
  std::vector<StateDraft> drafts;
  for (const JournalEntry& entry : *entries) {
    const fs::path named = directory / entry.name;
    const fs::path target = WrittenPath(named, error);
    const fs::path draft = target.parent_path() / entry.draft;
    if (error) refuse("lists ", named.native(), ", which leads nowhere: ", error.message());
    if (fs::is_regular_file(fs::symlink_status(draft, error))) {
      if (ChecksumOfFile(draft) != entry.checksum) {
        refuse("lists ", draft.native(), ", which is not the draft that it wrote");
      }
      drafts.push_back({draft, target, std::string(entry.name), entry.checksum});
    } else if (ChecksumOfFile(target) != entry.checksum) {
      diag.Fatal(ErrorCode::kStateJournal, "the new state cannot be completed: ", draft.native(),
                 ", the new ", target.native(), ", is missing (journal ", journal.native(), ")");
    }  // else it was renamed before the run stopped
  }
  return drafts;
}

/// Completes the state that a run stopped after its commit left.
void CompleteJournal(DiagStream& diag, const fs::path& journal) {
  PutInPlace(diag, journal, DraftsToComplete(diag, journal));
  diag.Info("completed the state that a stopped run left, as its journal ", journal.native(),
            " listed it");
}

/// Journals of earlier versions were named `.brumo-<process>.journal` and hold paths.
void RefuseOlderJournals(DiagStream& diag, const fs::path& directory) {
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator(directory, error)) {
    const std::string name = entry.path().filename();
    constexpr std::string_view kPrefix = ".brumo-";
    constexpr std::string_view kSuffix = ".journal";
    if (!name.starts_with(kPrefix) || !name.ends_with(kSuffix) ||
        name.size() <= kPrefix.size() + kSuffix.size()) {
      continue;
    }
    diag.Fatal(ErrorCode::kStateJournal, "the journal ", entry.path().native(),
               " was left by an earlier version of the program, which this one does not complete: "
               "complete it with that version, or restore the state from a copy and remove it");
  }
}

/// Only under the folder's lock, when every draft there is a stopped run's.
void RemoveLeftovers(const fs::path& directory) {
  std::error_code error;
  std::vector<fs::path> leftovers;
  for (const fs::directory_entry& entry : fs::directory_iterator(directory, error)) {
    if (IsDraftName(entry.path().filename().native())) leftovers.push_back(entry.path());
  }
  for (const fs::path& leftover : leftovers) fs::remove(leftover, error);
}

}  // namespace

WarmState::~WarmState() {
  if (!committed_) Discard();
}

void WarmState::Open(const RunSettings& settings) {
  output_directory_ = DirectoryOf(settings.OutputPath("name"));
  writer_.emplace(output_directory_);
  switch (writer_->TakeWriter()) {
    case FolderLock::Outcome::kBusy:
      diag_.Fatal(ErrorCode::kStateFolderInUse, "the state folder ", output_directory_.native(),
                  " is in use: another run writes its state there and holds ",
                  writer_->path().native(), " (", writer_->Holder(),
                  "). One run at a time may write into a state folder, so this run stops before "
                  "it reads or writes anything");
    case FolderLock::Outcome::kUnsupported:
      // A folder that is not there stops the run when it is written to.
      if (!fs::is_directory(output_directory_)) break;
      diag_.Warning("the state folder ", output_directory_.native(), " cannot be locked (",
                    writer_->path().native(), "): ", writer_->reason(),
                    ". This run cannot tell whether another run writes a state there at the same "
                    "time, and takes it that none does");
      break;
    case FolderLock::Outcome::kHeld:
      break;
  }
  RefuseOlderJournals(diag_, output_directory_);
  const fs::path journal = output_directory_ / kJournalName;
  if (fs::exists(fs::symlink_status(journal))) {
    TakePutInPlace(*writer_, "complete the state that a stopped run left");
    CompleteJournal(diag_, journal);
    writer_->ReleasePutInPlace();
  }
  RemoveLeftovers(output_directory_);
  const fs::path input = DirectoryOf(settings.InputPath("name"));
  if (input != output_directory_) StartReading(input);
}

void WarmState::StartReading(const fs::path& directory) {
  reader_.emplace(directory);
  const fs::path journal = directory / kJournalName;
  const auto until = std::chrono::steady_clock::now() + kReaderWait;
  for (;;) {
    const auto left = std::max(std::chrono::duration_cast<std::chrono::milliseconds>(
                                   until - std::chrono::steady_clock::now()),
                               0ms);
    const FolderLock::Outcome outcome = reader_->TakePutInPlace(/*exclusive=*/false, left);
    if (outcome == FolderLock::Outcome::kBusy) {
      diag_.Fatal(ErrorCode::kStateFolderInUse, "the state in ", directory.native(),
                  " is being put in place by another run (", reader_->path().native(),
                  "), and was not whole within ", kReaderWait.count(), " s");
    }
    if (outcome == FolderLock::Outcome::kUnsupported &&
        fs::exists(fs::symlink_status(reader_->path()))) {
      diag_.Warning("the state folder ", directory.native(), " cannot be locked (",
                    reader_->path().native(), "): ", reader_->reason(),
                    ". This run cannot tell whether another run puts a new state in place "
                    "there while it reads it");
    }
    if (!fs::exists(fs::symlink_status(journal))) return;
    RefuseOlderJournals(diag_, directory);
    // A journal that a reader sees is a stopped run's, or that of a run which completes it.
    reader_->ReleasePutInPlace();
    const FolderLock::Outcome writer = reader_->TakeWriter();
    if (writer == FolderLock::Outcome::kBusy) {
      if (std::chrono::steady_clock::now() >= until) {
        diag_.Fatal(ErrorCode::kStateFolderInUse, "the state in ", directory.native(),
                    " is being completed by another run (", reader_->path().native(), ": ",
                    reader_->Holder(), "), and was not whole within ", kReaderWait.count(), " s");
      }
      std::this_thread::sleep_for(kPoll);
      continue;
    }
    TakePutInPlace(*reader_, "complete the state that a stopped run left");
    if (fs::exists(fs::symlink_status(journal))) CompleteJournal(diag_, journal);
    reader_->ReleasePutInPlace();
    reader_->ReleaseWriter();
  }
}

void WarmState::EndReading() { reader_.reset(); }

void WarmState::TakePutInPlace(FolderLock& lock, std::string_view what) {
  if (lock.TakePutInPlace(/*exclusive=*/true, kWriterWait) == FolderLock::Outcome::kBusy) {
    diag_.Fatal(ErrorCode::kStateFolderInUse, "cannot ", what, " in ",
                lock.path().parent_path().native(), ": runs that read the state there have kept ",
                lock.path().native(), " for ", kWriterWait.count(),
                " minutes. The old state stays");
  }
}

void WarmState::Write(const OutputTarget& target, std::span<const std::string_view> pieces) {
  const std::optional<DurableWrite::Error> failure = WriteTo(target.path, pieces);
  if (!failure) return;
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
  if (IsSpecialFile(target)) return WriteWhole(target, pieces, /*sync=*/false).error;
  return WriteDraft(path, target, pieces);
}

std::optional<DurableWrite::Error> WarmState::WriteDraft(const std::string& path,
                                                         const fs::path& target,
                                                         std::span<const std::string_view> pieces) {
  std::error_code error;
  const fs::file_status status = fs::status(target, error);
  std::optional<fs::perms> permissions;
  if (fs::is_regular_file(status)) {
    permissions = status.permissions();
  } else if (fs::exists(status)) {
    // Found now, rather than when the journal has made the new state count.
    return DurableWrite::Error{DurableWrite::Step::kOpen,
                               fs::is_directory(status) ? "it is a directory" : "no regular file"};
  }
  auto known = std::ranges::find(drafts_, target, &StateDraft::target);
  const fs::path draft =
      known != drafts_.end() ? known->draft : DraftPath(target.parent_path(), next_number_++);
  const DurableWrite written = WriteWhole(draft, pieces, /*sync=*/true, permissions);
  if (written.error) {
    fs::remove(draft, error);
    if (known != drafts_.end()) drafts_.erase(known);
    return written.error;
  }
  if (known != drafts_.end()) {
    known->checksum = written.checksum;
    return std::nullopt;
  }
  // The journal names a file of its own folder only, and finds the draft beside what that name
  // leads to, as a link is followed. A file named elsewhere is renamed on its own.
  const fs::path named = fs::absolute(path, error);
  const bool in_output =
      DirectoryOf(path) == output_directory_ && IsPlainName(named.filename().native());
  drafts_.push_back(
      {draft, target, in_output ? named.filename().native() : std::string(), written.checksum});
  return std::nullopt;
}

void WarmState::Commit() {
  const IgnoreCtrlC ignore(IgnoreCtrlC::Afterwards::kHandler);
  if (std::ranges::all_of(drafts_, &std::string::empty, &StateDraft::name)) {
    // No file of the output directory: each is replaced on its own.
    PutInPlace(diag_, {}, drafts_);
    drafts_.clear();
  } else {
    // Those named outside the output directory are replaced on their own, after the others.
    std::stable_partition(drafts_.begin(), drafts_.end(),
                          [](const StateDraft& draft) { return !draft.name.empty(); });
    const fs::path journal = output_directory_ / kJournalName;
    const fs::path journal_draft = DraftPath(output_directory_, next_number_++);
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
    if (writer_) TakePutInPlace(*writer_, "put the new state in place");
    fs::rename(journal_draft, journal, error);
    if (error) {
      const std::string reason = error.message();
      fs::remove(journal_draft, error);
      diag_.Fatal(
          ErrorCode::kWrite, "cannot put ", journal.native(),
          ", the journal of the new state, in place, so it does not replace the old: ", reason);
    }
    committed_ = true;  // The drafts are the state now, even if what follows fails.
    PutInPlace(diag_, journal, drafts_);
    drafts_.clear();
    if (writer_) writer_->ReleasePutInPlace();
  }
  RemoveLeftovers(output_directory_);
}

void WarmState::Discard() {
  for (const StateDraft& draft : drafts_) {
    std::error_code error;
    fs::remove(draft.draft, error);
  }
  drafts_.clear();
}

}  // namespace brumo
