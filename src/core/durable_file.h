// Files that take the place of others whole: drafts beside their targets, on disk before they are
// renamed.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <system_error>

namespace brumo {

/// The file that a write to `path` reaches, as an absolute path. Links are followed, also to a
/// file that does not exist yet, so that a link stays a link.
std::filesystem::path WrittenPath(const std::filesystem::path& path, std::error_code& error);

/// Devices and pipes, such as /dev/null, take their bytes directly: they cannot be renamed onto.
bool IsSpecialFile(const std::filesystem::path& path);

/// A draft of this process in `directory`. The name is short, so that a target of any length
/// that the file system allows has room beside it.
std::filesystem::path DraftPath(const std::filesystem::path& directory, int number);
/// The list of drafts that a run has committed to, in `directory`.
std::filesystem::path JournalPath(const std::filesystem::path& directory, pid_t owner);

/// The process that made a draft or a journal of this name, if it is one.
std::optional<pid_t> DraftOwner(std::string_view name);
std::optional<pid_t> JournalOwner(std::string_view name);

/// Whether its files may still be in use by another process, which is alive. This process asks
/// only before it writes its first draft and after its last is in place, so a file of its own
/// number is then that of a killed run that had the same number, as runs in containers often do.
bool MayBeAtWork(pid_t owner);

struct FileIdentity {
  dev_t device = 0;
  ino_t inode = 0;
  bool operator==(const FileIdentity&) const = default;
};

/// The identity of what `path` names, without following a link.
std::optional<FileIdentity> IdentityOf(const std::filesystem::path& path);

struct DurableWrite {
  enum class Step { kOpen, kWrite, kClose };
  struct Error {
    Step step;
    std::string reason;
  };

  std::optional<Error> error;
  FileIdentity identity;  // of the file written
};

/// Creates or empties `path` and writes the pieces. With `sync`, they are on disk before it is
/// closed. `permissions` replace those of a new file.
DurableWrite WriteWhole(const std::filesystem::path& path, std::span<const std::string_view> pieces,
                        bool sync, std::optional<std::filesystem::perms> permissions = {});

/// Makes the renames into and out of a directory last through a crash.
std::error_code SyncDirectory(const std::filesystem::path& directory);

/// The text of the last failure of a system call.
std::string SystemReason();

}  // namespace brumo
