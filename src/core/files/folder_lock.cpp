/*
 * Takes and releases locks on two bytes of one file, through a descriptor that is opened at first
 * need and then kept. Attempts and releases both go through Try, which asks the kernel once
 * without waiting and sorts the answer into held, busy or unsupported. TakePutInPlace repeats that
 * while the lock is busy and time is left.
 */
#include "core/files/folder_lock.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <ctime>
#include <thread>

#include "core/base/text.h"
#include "core/files/durable_file.h"

namespace brumo {
namespace {

constexpr off_t kWriterByte = 0;
constexpr off_t kPutInPlaceByte = 1;
constexpr auto kPollInterval = std::chrono::milliseconds(20);

std::string HolderLine() {
  std::array<char, 256> machine{};
  // One byte less is offered than the array has, so a name that is cut short still ends in a zero.
  if (::gethostname(machine.data(), machine.size() - 1) != 0) machine[0] = '\0';
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  ::gmtime_r(&now, &utc);
  std::array<char, 32> started{};
  std::strftime(started.data(), started.size(), "%Y-%m-%d %H:%M:%S UTC", &utc);
  return Concat("machine ", machine.data(), ", process ", ::getpid(), ", started ", started.data(),
                "\n");
}

}  // namespace

FolderLock::FolderLock(const std::filesystem::path& directory) : path_(directory / kFileName) {}

FolderLock::~FolderLock() {
  if (descriptor_ >= 0) ::close(descriptor_);
}

void FolderLock::Open(bool for_writing) {
  // A descriptor is reused unless it is read-only and an exclusive lock is wanted, which needs one
  // open for writing.
  if (descriptor_ >= 0 && (writable_ || !for_writing)) return;
  constexpr mode_t kMode = 0666;  // less the umask
  // Not through a link, so that the holder's line cannot be written into a file elsewhere.
  int descriptor = ::open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, kMode);
  writable_ = descriptor >= 0;
  // A shared lock needs read access only, so a run that may not write to the folder can still take
  // part.
  if (descriptor < 0 && !for_writing) {
    descriptor = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  }
  if (descriptor < 0) {
    reason_ = Concat("it cannot be opened: ", SystemReason());
    return;
  }
  if (descriptor_ >= 0) ::close(descriptor_);
  descriptor_ = descriptor;
}

FolderLock::Outcome FolderLock::Try(short type, off_t byte) {
  Open(type == F_WRLCK);
  if (descriptor_ < 0 || (type == F_WRLCK && !writable_)) return Outcome::kUnsupported;
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = byte;
  // The byte need not exist: a lock may lie past the end of the file, so an empty file serves as
  // well.
  lock.l_len = 1;
  int result = -1;
  if (open_file_locks_) {
    result = ::fcntl(descriptor_, F_OFD_SETLK, &lock);
    // The change is kept in the object, so later calls go straight to record locks.
    if (result != 0 && errno == EINVAL) open_file_locks_ = false;  // a kernel without them
  }
  if (!open_file_locks_) {
    lock.l_pid = 0;
    result = ::fcntl(descriptor_, F_SETLK, &lock);
  }
  if (result == 0) return Outcome::kHeld;
  // A conflict may be reported by either code, depending on the system.
  if (errno == EAGAIN || errno == EACCES) return Outcome::kBusy;
  reason_ = Concat("the file system refuses locks: ", SystemReason());
  return Outcome::kUnsupported;
}

FolderLock::Outcome FolderLock::TakeWriter() {
  const Outcome outcome = Try(F_WRLCK, kWriterByte);
  if (outcome == Outcome::kHeld) {
    const std::string line = HolderLine();
    // Only for the message of another run: the lock alone decides.
    if (::ftruncate(descriptor_, 0) != 0 ||
        ::pwrite(descriptor_, line.data(), line.size(), 0) < 0) {
      // A failure here only leaves its reason; the outcome stays kHeld.
      reason_ = SystemReason();
    }
  }
  return outcome;
}

void FolderLock::ReleaseWriter() { Try(F_UNLCK, kWriterByte); }

FolderLock::Outcome FolderLock::TakePutInPlace(bool exclusive, std::chrono::milliseconds wait) {
  const auto until = std::chrono::steady_clock::now() + wait;
  for (;;) {
    const Outcome outcome = Try(exclusive ? F_WRLCK : F_RDLCK, kPutInPlaceByte);
    // The time is checked after the attempt, so a wait of zero still tries once. With a wait of 50
    // ms, attempts fall at about 0, 20, 40 and 60 ms. A file system without locks is reported at
    // once.
    if (outcome != Outcome::kBusy || std::chrono::steady_clock::now() >= until) return outcome;
    std::this_thread::sleep_for(kPollInterval);
  }
}

void FolderLock::ReleasePutInPlace() { Try(F_UNLCK, kPutInPlaceByte); }

std::string FolderLock::Holder() const {
  std::array<char, 512> text{};
  const ssize_t size = descriptor_ < 0 ? -1 : ::pread(descriptor_, text.data(), text.size() - 1, 0);
  std::string holder;
  for (ssize_t i = 0; i < size && text[i] != '\n'; ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    // The line may hold any bytes, so those outside printable ASCII are shown as question marks
    // and cannot disturb a terminal.
    holder += c >= ' ' && c < 0x7F ? static_cast<char>(c) : '?';
  }
  return holder.empty() ? "not named in the lock file" : holder;
}

}  // namespace brumo
