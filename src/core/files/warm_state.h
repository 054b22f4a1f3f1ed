// The files that a warm start reads back, replaced together at the end of a run.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/diagnostics.h"
#include "core/base/run_settings.h"
#include "core/files/durable_file.h"
#include "core/files/folder_lock.h"
#include "core/files/output_file.h"

namespace brumo {

/// A file of the new state, and the draft that becomes it.
struct StateDraft {
  std::filesystem::path draft;
  std::filesystem::path target;  // where the bytes go, links followed
  std::string name;  // in the output directory, as the journal names it; empty if elsewhere
  std::uint64_t checksum = 0;  // of the draft, which the target has once it is renamed
};

/// The files of a run's last step and of its release go to drafts beside their targets. Once all
/// of them are on disk, a journal that lists them is renamed into place in the output directory:
/// from then on the new state counts, and the drafts are renamed onto their targets. A kill before
/// that leaves the old state whole beside the drafts, and a kill after it leaves a journal that
/// the next run completes before it reads anything. The lock file of each folder keeps other runs
/// from writing a state there meanwhile, and lets those that read it wait for the renames.
class WarmState {
 public:
  explicit WarmState(DiagStream& diag) : diag_(diag) {}
  /// Removes the drafts of a run that did not commit them.
  ~WarmState();
  WarmState(const WarmState&) = delete;
  WarmState& operator=(const WarmState&) = delete;

  /// Comes before any file of the state is read. Takes the output directory for this run, or
  /// stops it if another run has it; completes the replacement that a killed run left a journal
  /// of there, and removes the drafts of killed runs. Then waits until the input directory, if it
  /// is another, holds a whole state, and keeps other runs from putting a new one in place there
  /// until `EndReading`.
  void Open(const RunSettings& settings);
  /// After the last file of the state is read.
  void EndReading();

  /// Writes the pieces into a draft of the target, or straight into a device or a pipe. Ends the
  /// run with the target's own wording if that fails. A second write to a target replaces the
  /// first.
  void Write(const OutputTarget& target, std::span<const std::string_view> pieces);
  /// The same for a file whose loss the caller reports: returns the reason it cannot be written.
  std::optional<std::string> TryWrite(const std::string& path, std::string_view bytes);

  /// Puts the drafts in place as one, then removes what runs killed before left in the output
  /// directory.
  void Commit();
  /// The old state stays as it was.
  void Discard();

 private:
  /// Returns the failing step, if there is one.
  std::optional<DurableWrite::Error> WriteTo(const std::string& path,
                                             std::span<const std::string_view> pieces);
  std::optional<DurableWrite::Error> WriteDraft(const std::string& path,
                                                const std::filesystem::path& target,
                                                std::span<const std::string_view> pieces);
  void StartReading(const std::filesystem::path& directory);
  /// Holds the second byte of the folder's lock alone, waiting for readers to let go.
  void TakePutInPlace(FolderLock& lock, std::string_view what);

  DiagStream& diag_;
  std::filesystem::path output_directory_;
  std::optional<FolderLock> writer_;  // of the output directory
  std::optional<FolderLock> reader_;  // of the input directory, while the state is read
  std::vector<StateDraft> drafts_;
  int next_number_ = 1;     // of a draft
  bool committed_ = false;  // the drafts belong to the journal then
};

}  // namespace brumo
