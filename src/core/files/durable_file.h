// Files that take the place of others whole: drafts beside their targets, on disk before they are
// renamed.
#pragma once

#include <cstdint>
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
/// that the file system allows has room beside it, and carries random bits besides the number, so
/// that processes of other process namespaces, which may have the same number, pick other names.
std::filesystem::path DraftPath(const std::filesystem::path& directory, int number);
/// Whether `name` has the exact form of a draft's name, which no other file is given.
bool IsDraftName(std::string_view name);

/// The 64-bit FNV-1a hash of the bytes, which tells whether a file is the one that a draft was.
class Checksum {
 public:
  void Add(std::string_view bytes);
  std::uint64_t value() const { return value_; }

 private:
  std::uint64_t value_ = 14695981039346656037ULL;  // the offset basis of FNV-1a
};

struct DurableWrite {
  enum class Step { kOpen, kWrite, kClose };
  struct Error {
    Step step;
    std::string reason;
  };

  std::optional<Error> error;
  std::uint64_t checksum = 0;  // of the bytes written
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
