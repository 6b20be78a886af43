// File in the host double: POSIX descriptors, plus Windows' sharing rules between the opens of
// this process, so that code handling "file in use" can be tested on Linux.
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <mutex>
#include <utility>

#include "platform/file.h"
#include "platform/file_attributes.h"
#include "platform/file_system.h"
#include "platform/host_file_attributes_posix.h"
#include "platform/host_file_failures_posix.h"
#include "platform/host_file_sharing_posix.h"
#include "platform/host_paths_posix.h"
#include "platform/os_error.h"

namespace platform {

namespace {

// The record behind each handle: the descriptor, the file's device and inode so its sharing entry
// can be released on close, the rights this open holds as Sharing bits, and the share mask it was
// opened with.
struct OpenFile {
  int Descriptor;
  FileIdentity Identity;
  unsigned AccessRights;
  unsigned Share;
};

// Guards open_files and next_handle. Open holds it from the sharing check through RegisterSharing,
// so two calls to Open on one file cannot both pass the check before either is recorded.
std::mutex open_files_mutex;
// Keyed by the handle value a File carries. A handle missing from the map is reported as
// ErrorInvalidHandle.
std::map<intptr_t, OpenFile> open_files;
// Counts up from 1. It is read and increased only under the mutex, so each Open takes the next
// number.
intptr_t next_handle = 1;

// Expresses an access in the same bits a share mask uses, so SharingAllows can weigh what an open
// holds against what other opens share. Only ReadWriteRename carries SharingDelete, which
// RenameReplacing demands. A value outside the enum falls back to read.
unsigned AccessRights(FileAccess access) {
  switch (access) {
    case FileAccess::Read: return SharingRead;
    case FileAccess::Write: return SharingWrite;
    case FileAccess::ReadWrite: return SharingRead | SharingWrite;
    case FileAccess::ReadWriteRename: return SharingRead | SharingWrite | SharingDelete;
  }
  return SharingRead;
}

// O_CLOEXEC keeps the descriptor out of child processes. CreateAlways gets no O_TRUNC, because
// Open empties the file only after it has refused a folder. OpenExisting adds nothing, so a
// missing file fails with ENOENT.
int OpenFlags(FileAccess access, FileCreation creation) {
  int flags = O_CLOEXEC;
  switch (access) {
    case FileAccess::Read: flags |= O_RDONLY; break;
    case FileAccess::Write: flags |= O_WRONLY; break;
    case FileAccess::ReadWrite:
    case FileAccess::ReadWriteRename: flags |= O_RDWR; break;
  }
  switch (creation) {
    case FileCreation::CreateNew: flags |= O_CREAT | O_EXCL; break;
    case FileCreation::CreateAlways: flags |= O_CREAT; break;
    case FileCreation::OpenExisting: break;
    case FileCreation::OpenAlways: flags |= O_CREAT; break;
  }
  return flags;
}

// Windows tells a missing file (2) from a missing folder on the way to it (3).
uint32_t OpenError(int error_number, const std::string& host_path) {
  // Only ENOENT is split. For "/tmp/t/none.txt" the parent "/tmp/t" is a folder, which gives
  // ErrorFileNotFound. For "/tmp/t/no/such/folder.txt" the parent "/tmp/t/no/such" does not exist,
  // which gives ErrorPathNotFound.
  if (error_number != ENOENT) return ErrnoToOSError(error_number);
  const size_t slash = host_path.find_last_of('/');
  // With no slash, or only a leading one, the parent is the current folder or the root, and it is
  // taken as present.
  if (slash == std::string::npos || slash == 0) return ErrorFileNotFound;
  struct stat status {};
  const std::string parent = host_path.substr(0, slash);
  // A parent that exists but is not a folder also counts as a missing path.
  return ::stat(parent.c_str(), &status) == 0 && S_ISDIR(status.st_mode) ? ErrorFileNotFound
                                                                         : ErrorPathNotFound;
}

// Windows refuses to write into a read-only file, and to replace a hidden one unless the caller
// asks for a hidden file. The permission bits alone would not stop a process running as root.
bool AttributesAllow(const std::string& host_path, unsigned rights, FileCreation creation) {
  // When the attributes cannot be read, as for a file not yet created, or the path is a folder,
  // open and fstat below make the decision.
  const uint32_t attributes = HostFileAttributes(host_path);
  if (attributes == InvalidFileAttributes || (attributes & FileAttributeDirectory)) return true;
  // CreateAlways counts as writing even with read access, since it empties the file.
  const bool writes = (rights & SharingWrite) || creation == FileCreation::CreateAlways;
  if (writes && (attributes & FileAttributeReadOnly)) return false;
  // A hidden file refuses only CreateAlways. Reading or writing an existing hidden file passes.
  return !(creation == FileCreation::CreateAlways && (attributes & FileAttributeHidden));
}

// The caller must hold open_files_mutex. The pointer is good only until the lock is released or
// the entry is erased.
OpenFile* Find(intptr_t handle) {
  const auto found = open_files.find(handle);
  return found == open_files.end() ? nullptr : &found->second;
}

}  // namespace

File File::Open(StringView path, FileAccess access, unsigned share, FileCreation creation) {
  if (HostFileOperationFails(HostDouble::FileOperation::Open)) return File();
  std::string host_path;
  if (!ToHostPath(path, host_path)) return File();
  std::lock_guard lock(open_files_mutex);
  const unsigned rights = AccessRights(access);
  // The sharing check comes before the open, as on Windows: a refused open must not create
  // or truncate the file.
  FileIdentity identity{};
  // IdentifyFile fails for a file that is not there yet, and then there is nothing to check
  // against.
  if (IdentifyFile(host_path, identity) && !SharingAllows(identity, rights, share)) {
    SetLastOSError(ErrorSharingViolation);
    return File();
  }
  if (!AttributesAllow(host_path, rights, creation)) {
    SetLastOSError(ErrorAccessDenied);
    return File();
  }
  // The 0644 mode applies only when O_CREAT creates the file.
  const int descriptor = ::open(host_path.c_str(), OpenFlags(access, creation), 0644);
  if (descriptor < 0) {
    SetLastOSError(OpenError(errno, host_path));
    return File();
  }
  struct stat status {};
  // A folder opens for reading under POSIX, so it is refused here with ErrorAccessDenied.
  if (::fstat(descriptor, &status) != 0 || S_ISDIR(status.st_mode)) {
    ::close(descriptor);
    SetLastOSError(ErrorAccessDenied);
    return File();
  }
  // The error is taken from errno before close, which could change errno.
  if (creation == FileCreation::CreateAlways && ::ftruncate(descriptor, 0) != 0) {
    SetLastOSError(ErrnoToOSError(errno));
    ::close(descriptor);
    return File();
  }
  // The identity is taken from the descriptor, so a file this call created is recorded as the file
  // really opened.
  identity = {status.st_dev, status.st_ino};
  RegisterSharing(identity, rights, share);
  const intptr_t handle = next_handle++;
  open_files[handle] = {descriptor, identity, rights, share};
  return File(handle, String(path));
}

// The lock is held only to fetch the descriptor, and the read runs unlocked. Short reads add up
// until count is met or the file ends. Asking 4 bytes at position 4 of a 6-byte file yields 2,
// then 0, so bytes_read is 2 and the call succeeds.
bool File::Read(void* buffer, size_t count, size_t& bytes_read) {
  bytes_read = 0;
  if (HostFileOperationFails(HostDouble::FileOperation::Read)) return false;
  int descriptor;
  {
    std::lock_guard lock(open_files_mutex);
    const OpenFile* file = Find(handle_);
    // An open without read rights gives ErrorAccessDenied, and an unknown handle gives
    // ErrorInvalidHandle.
    if (file == nullptr || !(file->AccessRights & SharingRead)) {
      SetLastOSError(file == nullptr ? ErrorInvalidHandle : ErrorAccessDenied);
      return false;
    }
    descriptor = file->Descriptor;
  }
  auto* out = static_cast<char*>(buffer);
  while (count > 0) {
    const ssize_t done = ::read(descriptor, out, count);
    if (done < 0) {
      // A read cut short by a signal is retried.
      if (errno == EINTR) continue;
      SetLastOSError(ErrnoToOSError(errno));
      return false;
    }
    // The end of the file ends the loop as a success, possibly with a short count.
    if (done == 0) break;
    bytes_read += static_cast<size_t>(done);
    out += done;
    count -= static_cast<size_t>(done);
  }
  return true;
}

// Works like Read, but with no end-of-file exit: it loops until count reaches zero or write fails,
// so on success bytes_written equals count.
bool File::Write(const void* buffer, size_t count, size_t& bytes_written) {
  bytes_written = 0;
  if (HostFileOperationFails(HostDouble::FileOperation::Write)) return false;
  int descriptor;
  {
    std::lock_guard lock(open_files_mutex);
    const OpenFile* file = Find(handle_);
    if (file == nullptr || !(file->AccessRights & SharingWrite)) {
      SetLastOSError(file == nullptr ? ErrorInvalidHandle : ErrorAccessDenied);
      return false;
    }
    descriptor = file->Descriptor;
  }
  const auto* in = static_cast<const char*>(buffer);
  while (count > 0) {
    const ssize_t done = ::write(descriptor, in, count);
    if (done < 0) {
      if (errno == EINTR) continue;
      SetLastOSError(ErrnoToOSError(errno));
      return false;
    }
    bytes_written += static_cast<size_t>(done);
    in += done;
    count -= static_cast<size_t>(done);
  }
  return true;
}

// EINVAL, such as a position that would fall before the start, becomes ErrorInvalidParameter.
// Seek(-2, End) on a 6-byte file gives 4.
bool File::Seek(int64_t offset, SeekOrigin origin, int64_t& new_position) {
  std::lock_guard lock(open_files_mutex);
  const OpenFile* file = Find(handle_);
  if (file == nullptr) {
    SetLastOSError(ErrorInvalidHandle);
    return false;
  }
  const int whence = origin == SeekOrigin::Begin     ? SEEK_SET
                     : origin == SeekOrigin::Current ? SEEK_CUR
                                                     : SEEK_END;
  const off_t result = ::lseek(file->Descriptor, offset, whence);
  if (result < 0) {
    SetLastOSError(errno == EINVAL ? ErrorInvalidParameter : ErrnoToOSError(errno));
    return false;
  }
  new_position = result;
  return true;
}

bool File::GetSize(int64_t& size) {
  std::lock_guard lock(open_files_mutex);
  const OpenFile* file = Find(handle_);
  struct stat status {};
  // Any fstat failure is reported as ErrorInvalidHandle.
  if (file == nullptr || ::fstat(file->Descriptor, &status) != 0) {
    SetLastOSError(ErrorInvalidHandle);
    return false;
  }
  size = status.st_size;
  return true;
}

// Cuts the file at the current position, so at position 3 of a 6-byte file the size becomes 3. A
// position past the end makes ftruncate lengthen the file instead.
bool File::Truncate() {
  std::lock_guard lock(open_files_mutex);
  const OpenFile* file = Find(handle_);
  if (file == nullptr) {
    SetLastOSError(ErrorInvalidHandle);
    return false;
  }
  const off_t position = ::lseek(file->Descriptor, 0, SEEK_CUR);
  if (position < 0 || ::ftruncate(file->Descriptor, position) != 0) {
    SetLastOSError(ErrnoToOSError(errno));
    return false;
  }
  return true;
}

bool File::RenameReplacing(StringView target) {
  OpenFile held{};
  {
    std::lock_guard lock(open_files_mutex);
    const OpenFile* file = Find(handle_);
    if (file == nullptr) {
      SetLastOSError(ErrorInvalidHandle);
      return false;
    }
    if (!(file->AccessRights & SharingDelete)) {
      SetLastOSError(ErrorAccessDenied);
      return false;
    }
    // A copy is kept because Close may erase the record once the lock is released.
    held = *file;
  }
  // The rename goes through this open, so only the other opens of the file may stand in its way;
  // the rest of the rules (and the record of the move) are those of renaming by name.
  UnregisterSharing(held.Identity, held.AccessRights, held.Share);
  // This open's own sharing entry is taken out around the move so that it cannot refuse itself. It
  // is put back whether or not the move succeeds.
  const bool renamed = MoveFileReplacing(path_, target);
  RegisterSharing(held.Identity, held.AccessRights, held.Share);
  // The name changes only on success. The descriptor still refers to the same file, so reads and
  // writes go on under the new name.
  if (renamed) path_ = String(target);
  return renamed;
}

void File::Close() {
  if (!IsOpen()) return;
  // Saved so that closing does not replace the error a caller is about to report.
  const uint32_t saved_error = GetLastOSError();
  {
    std::lock_guard lock(open_files_mutex);
    // A handle missing from the map is still marked closed below.
    if (OpenFile* file = Find(handle_)) {
      ::close(file->Descriptor);
      UnregisterSharing(file->Identity, file->AccessRights, file->Share);
      open_files.erase(handle_);
    }
  }
  SetLastOSError(saved_error);
  handle_ = InvalidHandle;
}

}  // namespace platform
