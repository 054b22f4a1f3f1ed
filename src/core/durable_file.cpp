/*
 * Writes files with a result for each step that can fail, and manages the names of drafts and
 * journals. Such a name carries the process id of its owner: `DraftPath` and `JournalPath` put it
 * in, `DraftOwner` and `JournalOwner` read it back, and `MayBeAtWork` tells whether that process
 * may still be running. `WrittenPath` follows links to the place where a write would end up. For a
 * new file to outlast a power failure, `WriteWhole` with `sync` has to be followed by
 * `SyncDirectory`. The reasons for failures come from `errno`, so they are read before another
 * call can change it.
 */
#include "core/durable_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <utility>

#include "core/text.h"

namespace brumo {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kPrefix = ".brumo-";
constexpr std::string_view kDraftSuffix = ".draft";
constexpr std::string_view kJournalSuffix = ".journal";

bool IsDigits(std::string_view text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// Takes the whole text or nothing: "12a" and numbers too large for a `pid_t` are refused. So are 0
// and negative numbers, which `kill` would take for process groups.
std::optional<pid_t> ParsePid(std::string_view digits) {
  pid_t pid = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), pid);
  if (error != std::errc() || end != digits.data() + digits.size() || pid <= 0) return std::nullopt;
  return pid;
}

/// The part between the prefix and `suffix`, if `name` has both.
std::optional<std::string_view> Between(std::string_view name, std::string_view suffix) {
  if (!name.starts_with(kPrefix) || !name.ends_with(suffix)) return std::nullopt;
  if (name.size() < kPrefix.size() + suffix.size()) return std::nullopt;
  return name.substr(kPrefix.size(), name.size() - kPrefix.size() - suffix.size());
}

// Owns an open file descriptor; a negative one stands for a failed `open` and is not closed.
class Descriptor {
 public:
  explicit Descriptor(int descriptor) : descriptor_(descriptor) {}
  ~Descriptor() {
    if (descriptor_ >= 0) ::close(descriptor_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;

  int get() const { return descriptor_; }
  /// Closes, and returns the result of `close`.
  int Close() { return ::close(std::exchange(descriptor_, -1)); }

 private:
  int descriptor_;
};

// `write` may take fewer bytes than it is given, so the loop goes on with the rest. A signal
// before the first byte is no failure.
bool WriteAll(int descriptor, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

}  // namespace

// Follows the last component link by link, because the target need not exist: a dangling link
// yields the path it points to. Callers have to look at `error` before they use the result, which
// may be a bare file name after a failure.
fs::path WrittenPath(const fs::path& path, std::error_code& error) {
  constexpr int kMostLinks = 40;  // the kernel's own limit on a chain of links
  fs::path current = fs::absolute(path, error);
  for (int link = 0; !error && link <= kMostLinks; ++link) {
    current = fs::weakly_canonical(current.parent_path(), error) / current.filename();
    struct stat info {};
    // A failing `lstat` ends the search too, as for a file that is yet to be created.
    if (error || ::lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return current;
    const fs::path next = fs::read_symlink(current, error);
    // A relative target counts from the directory of the link: /a/x with the target ../b/y gives
    // /a/../b/y, which the next round tidies up.
    current = next.is_absolute() ? next : current.parent_path() / next;
  }
  if (!error) error = std::make_error_code(std::errc::too_many_symbolic_link_levels);
  return {};
}

bool IsSpecialFile(const fs::path& path) {
  struct stat info {};
  // `stat` follows links, so a link to a device counts as special. A path that cannot be examined
  // does not.
  if (::stat(path.c_str(), &info) != 0) return false;
  return S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode) || S_ISFIFO(info.st_mode) ||
         S_ISSOCK(info.st_mode);
}

fs::path DraftPath(const fs::path& directory, int number) {
  // Process 123 gets the name .brumo-123-4.draft for number 4. `DraftOwner` relies on the dash
  // between the two numbers.
  return directory / Concat(kPrefix, ::getpid(), "-", number, kDraftSuffix);
}

fs::path JournalPath(const fs::path& directory, pid_t owner) {
  return directory / Concat(kPrefix, owner, kJournalSuffix);
}

std::optional<pid_t> DraftOwner(std::string_view name) {
  const std::optional<std::string_view> middle = Between(name, kDraftSuffix);
  if (!middle) return std::nullopt;
  const std::size_t dash = middle->find('-');
  if (dash == std::string_view::npos || !IsDigits(middle->substr(dash + 1))) return std::nullopt;
  return ParsePid(middle->substr(0, dash));
}

std::optional<pid_t> JournalOwner(std::string_view name) {
  const std::optional<std::string_view> middle = Between(name, kJournalSuffix);
  return middle ? ParsePid(*middle) : std::nullopt;
}

bool MayBeAtWork(pid_t owner) {
  // Signal 0 sends nothing and just tests whether the process exists; EPERM means that it does,
  // under another user. The answer is a "may" because the system can give an old id to a new
  // process. The own id yields false.
  return owner != ::getpid() && (::kill(owner, 0) == 0 || errno == EPERM);
}

std::optional<FileIdentity> IdentityOf(const fs::path& path) {
  struct stat info {};
  // `lstat` describes a link itself, not its target, so replacing a file by a link to it changes
  // the identity.
  if (::lstat(path.c_str(), &info) != 0) return std::nullopt;
  return FileIdentity{info.st_dev, info.st_ino};
}

// An existing file is emptied on opening, so after a later failure it may hold just a part of the
// pieces. The caller has to deal with what is left.
DurableWrite WriteWhole(const fs::path& path, std::span<const std::string_view> pieces, bool sync,
                        std::optional<fs::perms> permissions) {
  using Step = DurableWrite::Step;
  // The reason is fetched while the result is built, before the destructor of `file` calls `close`
  // and may change `errno`.
  const auto failed = [](Step step) { return DurableWrite{.error = {{step, SystemReason()}}}; };
  constexpr mode_t kNewFileMode = 0666;  // less the umask, as for any new file
  Descriptor file(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, kNewFileMode));
  if (file.get() < 0) return failed(Step::kOpen);
  // The mode given to `open` counts for new files only and is reduced by the umask. `fchmod` sets
  // the exact permissions, on an existing file too.
  if (permissions && ::fchmod(file.get(), static_cast<mode_t>(*permissions)) != 0) {
    return failed(Step::kOpen);
  }
  for (const std::string_view piece : pieces) {
    if (!WriteAll(file.get(), piece)) return failed(Step::kWrite);
  }
  if (sync && ::fsync(file.get()) != 0) return failed(Step::kWrite);
  struct stat info {};
  // Asks the open descriptor, not the path, so the identity is that of the file written even if
  // the path has come to name another one.
  if (::fstat(file.get(), &info) != 0) return failed(Step::kWrite);
  // Some file systems, such as NFS, report a failed write only on closing, and the destructor
  // would drop that error.
  if (file.Close() != 0) return failed(Step::kClose);
  return {.identity = {info.st_dev, info.st_ino}};
}

// `fsync` on a file does not cover its directory entry, so a new or renamed file needs this as
// well.
std::error_code SyncDirectory(const fs::path& directory) {
  Descriptor handle(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (handle.get() < 0 || ::fsync(handle.get()) != 0) return {errno, std::generic_category()};
  return {};
}

std::string SystemReason() { return std::strerror(errno); }

}  // namespace brumo
