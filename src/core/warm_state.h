// The files that a warm start reads back, replaced together at the end of a run.
#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/diagnostics.h"
#include "core/durable_file.h"
#include "core/output_file.h"
#include "core/run_settings.h"

namespace brumo {

/// A file of the new state, and the draft that becomes it.
struct StateDraft {
  std::filesystem::path draft;
  std::filesystem::path target;
  FileIdentity identity;  // of the draft, which the target has once it is renamed
};

/// The files of a run's last step and of its release go to drafts beside their targets. Once all
/// of them are on disk, a journal that lists them is renamed into place in the output directory:
/// from then on the new state counts, and the drafts are renamed onto their targets. A kill before
/// that leaves the old state whole beside the drafts, and a kill after it leaves a journal that
/// the next run completes before it reads anything.
class WarmState {
 public:
  explicit WarmState(DiagStream& diag) : diag_(diag) {}
  /// Removes the drafts of a run that did not commit them.
  ~WarmState();
  WarmState(const WarmState&) = delete;
  WarmState& operator=(const WarmState&) = delete;

  /// Writes the pieces into a draft of the target, or straight into a device or a pipe. Ends the
  /// run with the target's own wording if that fails. A second write to a target replaces the
  /// first.
  void Write(const OutputTarget& target, std::span<const std::string_view> pieces);
  /// The same for a file whose loss the caller reports: returns the reason it cannot be written.
  std::optional<std::string> TryWrite(const std::string& path, std::string_view bytes);

  /// Puts the drafts in place as one, then removes what runs killed before left in the folders.
  void Commit(const RunSettings& settings);
  /// The old state stays as it was.
  void Discard();

 private:
  /// Returns the failing step, if there is one.
  std::optional<DurableWrite::Error> WriteTo(const std::string& path,
                                             std::span<const std::string_view> pieces);
  std::optional<DurableWrite::Error> WriteDraft(const std::filesystem::path& target,
                                                std::span<const std::string_view> pieces);

  DiagStream& diag_;
  std::vector<StateDraft> drafts_;
  int next_number_ = 1;     // of a draft
  bool committed_ = false;  // the drafts belong to the journal then
};

/// Completes the replacement that a killed run left a journal of, in the directories of the
/// state's input and output. This comes before any file of the state is read.
void CompleteInterruptedReplacements(DiagStream& diag, const RunSettings& settings);

}  // namespace brumo
