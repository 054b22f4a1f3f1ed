// The lock file of a folder of the state, which lets one run at a time write a state there and
// lets the runs that read the state wait while it is put in place.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>

namespace brumo {

/// `.brumo.lock` in a folder of the state. Its first byte is held alone by the run that writes its
/// state into the folder, for as long as that run may leave a draft or a journal there. Its second
/// byte is held alone by that run while it puts the state in place, and shared by runs that read
/// the state meanwhile. The locks are those of open file descriptions where the kernel has them,
/// else record locks; both end with the process, and a shared disk that honours them passes them
/// on to other machines. Closing the lock lets go of all it holds.
class FolderLock {
 public:
  enum class Outcome {
    kHeld,
    kBusy,         // another run holds it
    kUnsupported,  // the file system has no locks, or the lock file cannot be opened
  };
  static constexpr std::string_view kFileName = ".brumo.lock";

  explicit FolderLock(const std::filesystem::path& directory);
  ~FolderLock();
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

  /// Tries once. Once held, the lock file names this run for the message of a run that finds
  /// it busy.
  Outcome TakeWriter();
  void ReleaseWriter();
  /// Tries until `wait` has passed.
  Outcome TakePutInPlace(bool exclusive, std::chrono::milliseconds wait);
  void ReleasePutInPlace();

  const std::filesystem::path& path() const { return path_; }
  /// Why the last attempt found no locks.
  const std::string& reason() const { return reason_; }
  /// The machine, process and start of the run that holds the writer's byte, as far as the lock
  /// file tells.
  std::string Holder() const;

 private:
  Outcome Try(short type, off_t byte);
  void Open(bool for_writing);

  std::filesystem::path path_;
  int descriptor_ = -1;
  bool writable_ = false;
  bool open_file_locks_ = true;  // else record locks of the process
  std::string reason_;
};

}  // namespace brumo
