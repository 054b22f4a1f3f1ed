/*
 * Writes files so that a caller can fill a draft, rename it onto its target and have the result
 * last through a crash. WrittenPath finds the file behind links, DraftPath names the draft,
 * WriteWhole fills it and SyncDirectory is for after the rename, which is left to the caller.
 * Failures come back as values whose reason is taken from errno, so it must be read before another
 * system call changes it.
 */
#include "core/files/durable_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>
#include <utility>

#include "core/base/text.h"

namespace brumo {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kPrefix = ".brumo-";
constexpr std::string_view kDraftSuffix = ".draft";

constexpr std::size_t kTokenDigits = 16;  // 64 random bits in hexadecimal

bool IsDigits(std::string_view text, std::string_view digits) {
  return !text.empty() && text.find_first_not_of(digits) == std::string_view::npos;
}

/// Drawn once per process.
const std::string& ProcessToken() {
  static const std::string token = [] {
    std::random_device source;
    const std::uint64_t bits = (std::uint64_t{source()} << 32U) ^ source();
    std::array<char, kTokenDigits + 1> text{};
    // Leading zeros keep the token at 16 characters, the fixed width that IsDraftName relies on.
    // The array's extra character takes the terminating zero, which is not copied.
    std::snprintf(text.data(), text.size(), "%016llx", static_cast<unsigned long long>(bits));
    return std::string(text.data(), kTokenDigits);
  }();
  return token;
}

// Owns a file descriptor, so that an early return closes it too. A negative number means that
// there is nothing to close.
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

bool WriteAll(int descriptor, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
    // A signal came before any byte was taken, so the same bytes are tried again.
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

}  // namespace

fs::path WrittenPath(const fs::path& path, std::error_code& error) {
  constexpr int kMostLinks = 40;  // the kernel's own limit on a chain of links
  fs::path current = fs::absolute(path, error);
  for (int link = 0; !error && link <= kMostLinks; ++link) {
    // Only the parent is resolved here, so that the last name can itself be examined as a link.
    current = fs::weakly_canonical(current.parent_path(), error) / current.filename();
    struct stat info {};
    // A name that does not exist ends the walk too, which gives the path of a file that is still
    // to be created.
    if (error || ::lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return current;
    const fs::path next = fs::read_symlink(current, error);
    // A relative link counts from its own directory: /data/a with the target ../b becomes
    // /data/../b, which the next round resolves to /b.
    current = next.is_absolute() ? next : current.parent_path() / next;
  }
  if (!error) error = std::make_error_code(std::errc::too_many_symbolic_link_levels);
  return {};
}

bool IsSpecialFile(const fs::path& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return false;
  return S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode) || S_ISFIFO(info.st_mode) ||
         S_ISSOCK(info.st_mode);
}

fs::path DraftPath(const fs::path& directory, int number) {
  return directory / Concat(kPrefix, ProcessToken(), "-", number, kDraftSuffix);
}

bool IsDraftName(std::string_view name) {
  if (!name.starts_with(kPrefix) || !name.ends_with(kDraftSuffix)) return false;
  // The 2 covers the dash and at least one digit, so the shortest name has 7 + 16 + 2 + 6 = 31
  // characters. Without this check, the index of the dash below could lie past the end.
  if (name.size() < kPrefix.size() + kTokenDigits + 2 + kDraftSuffix.size()) return false;
  name = name.substr(kPrefix.size(), name.size() - kPrefix.size() - kDraftSuffix.size());
  return IsDigits(name.substr(0, kTokenDigits), "0123456789abcdef") && name[kTokenDigits] == '-' &&
         IsDigits(name.substr(kTokenDigits + 1), "0123456789");
}

void Checksum::Add(std::string_view bytes) {
  constexpr std::uint64_t kPrime = 1099511628211ULL;  // FNV's 64-bit prime
  for (const char byte : bytes) {
    // Where char is signed, a byte above 127 would otherwise widen with its upper bits set and
    // give another hash. The product wraps at 64 bits, as the hash requires.
    value_ = (value_ ^ static_cast<unsigned char>(byte)) * kPrime;
  }
}

DurableWrite WriteWhole(const fs::path& path, std::span<const std::string_view> pieces, bool sync,
                        std::optional<fs::perms> permissions) {
  using Step = DurableWrite::Step;
  const auto failed = [](Step step) { return DurableWrite{.error = {{step, SystemReason()}}}; };
  constexpr mode_t kNewFileMode = 0666;  // less the umask, as for any new file
  Descriptor file(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, kNewFileMode));
  if (file.get() < 0) return failed(Step::kOpen);
  // The mode given to open is cut by the umask and has no effect on an existing file, so wanted
  // permissions are set separately.
  if (permissions && ::fchmod(file.get(), static_cast<mode_t>(*permissions)) != 0) {
    return failed(Step::kOpen);
  }
  Checksum checksum;
  for (const std::string_view piece : pieces) {
    if (!WriteAll(file.get(), piece)) return failed(Step::kWrite);
    checksum.Add(piece);
  }
  if (sync && ::fsync(file.get()) != 0) return failed(Step::kWrite);
  // Closed by hand because some errors only show at this point, and the destructor would drop
  // them.
  if (file.Close() != 0) return failed(Step::kClose);
  return {.checksum = checksum.value()};
}

std::error_code SyncDirectory(const fs::path& directory) {
  Descriptor handle(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (handle.get() < 0 || ::fsync(handle.get()) != 0) return {errno, std::generic_category()};
  return {};
}

std::string SystemReason() { return std::strerror(errno); }

}  // namespace brumo
