// File on the Windows API.
#include <windows.h>

#include <cstring>
#include <vector>

#include "platform/change_observer.h"
#include "platform/file.h"
#include "platform/file_system.h"
#include "platform/long_path.h"
#include "platform/os_error.h"
#include "platform/system_path_win.h"
#include "platform/windows_text.h"

namespace platform {

namespace {

// File keeps handles as intptr_t, and each call casts them back.
HANDLE AsHandle(intptr_t handle) {
  return reinterpret_cast<HANDLE>(handle);
}

// DELETE is the access SetFileInformationByHandle needs for the rename in RenameReplacing.
DWORD DesiredAccess(FileAccess access) {
  switch (access) {
    case FileAccess::Read: return GENERIC_READ;
    case FileAccess::Write: return GENERIC_WRITE;
    case FileAccess::ReadWrite: return GENERIC_READ | GENERIC_WRITE;
    case FileAccess::ReadWriteRename: return GENERIC_READ | GENERIC_WRITE | DELETE;
  }
  return GENERIC_READ;
}

DWORD CreationDisposition(FileCreation creation) {
  switch (creation) {
    case FileCreation::CreateNew: return CREATE_NEW;
    case FileCreation::CreateAlways: return CREATE_ALWAYS;
    case FileCreation::OpenExisting: return OPEN_EXISTING;
    case FileCreation::OpenAlways: return OPEN_ALWAYS;
  }
  return OPEN_EXISTING;
}

}  // namespace

// Share bits are translated one by one, and a bit left out of share is not shared. On failure the
// error stays as CreateFileW left it.
File File::Open(StringView path, FileAccess access, unsigned share, FileCreation creation) {
  DWORD share_mode = 0;
  if (share & FileShareRead) share_mode |= FILE_SHARE_READ;
  if (share & FileShareWrite) share_mode |= FILE_SHARE_WRITE;
  if (share & FileShareDelete) share_mode |= FILE_SHARE_DELETE;
  const String system_path = ToSystemPath(path);
  const HANDLE handle =
      ::CreateFileW(ToWide(system_path), DesiredAccess(access), share_mode, nullptr,
                    CreationDisposition(creation), FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return File();
  // Every open that may write reports a change, even if nothing is written later. A failed open
  // reports nothing.
  if (access != FileAccess::Read) ReportChange(Change::FileWritten, path);
  return File(reinterpret_cast<intptr_t>(handle), String(path));
}

bool File::Read(void* buffer, size_t count, size_t& bytes_read) {
  bytes_read = 0;
  auto* out = static_cast<char*>(buffer);
  // ReadFile takes 32-bit counts; larger requests go in slices.
  while (count > 0) {
    // ReadFile takes a DWORD count, so each slice is at most 0x40000000 bytes. A request of
    // 0x50000000 goes as 0x40000000, then 0x10000000.
    const DWORD slice = count > 0x40000000 ? 0x40000000 : static_cast<DWORD>(count);
    DWORD done = 0;
    if (!::ReadFile(AsHandle(handle_), out, slice, &done, nullptr)) return false;
    bytes_read += done;
    // A short read means the end of the file, so the loop stops and reports success.
    if (done < slice) break;
    out += done;
    count -= done;
  }
  return true;
}

bool File::Write(const void* buffer, size_t count, size_t& bytes_written) {
  bytes_written = 0;
  const auto* in = static_cast<const char*>(buffer);
  while (count > 0) {
    const DWORD slice = count > 0x40000000 ? 0x40000000 : static_cast<DWORD>(count);
    DWORD done = 0;
    if (!::WriteFile(AsHandle(handle_), in, slice, &done, nullptr)) return false;
    bytes_written += done;
    // A short write likewise stops the loop, with success and a short count.
    if (done < slice) break;
    in += done;
    count -= done;
  }
  return true;
}

bool File::Seek(int64_t offset, SeekOrigin origin, int64_t& new_position) {
  const DWORD method = origin == SeekOrigin::Begin     ? FILE_BEGIN
                       : origin == SeekOrigin::Current ? FILE_CURRENT
                                                       : FILE_END;
  LARGE_INTEGER distance;
  distance.QuadPart = offset;
  LARGE_INTEGER result;
  // On failure the error is the one SetFilePointerEx left.
  if (!::SetFilePointerEx(AsHandle(handle_), distance, &result, method)) return false;
  new_position = result.QuadPart;
  return true;
}

bool File::GetSize(int64_t& size) {
  LARGE_INTEGER result;
  if (!::GetFileSizeEx(AsHandle(handle_), &result)) return false;
  size = result.QuadPart;
  return true;
}

// Ends the file at the current position, cutting or lengthening it.
bool File::Truncate() {
  return ::SetEndOfFile(AsHandle(handle_)) != FALSE;
}

bool File::RenameReplacing(StringView target) {
  // The system takes the new name literally, in its own form of a full path ("\??\C:\..." or
  // "\??\UNC\server\..."), so the name is made full and clean first. A device ("\\.\CON")
  // has no such form.
  String full;
  if (!GetFullPath(target, full)) return false;
  // A name beginning with "\\.\" is a device and is refused with ERROR_INVALID_NAME.
  if (full.starts_with(u"\\\\.\\")) {
    ::SetLastError(ERROR_INVALID_NAME);
    return false;
  }
  String kernel_name = WithLongPathPrefix(full);
  kernel_name[1] = u'?';
  // FileNameLength is in bytes, and the name is copied without a terminating null. The buffer
  // holds the structure followed by the name.
  const size_t name_bytes = kernel_name.size() * sizeof(wchar_t);
  std::vector<unsigned char> buffer(sizeof(FILE_RENAME_INFO) + name_bytes);
  auto* rename = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
  rename->ReplaceIfExists = TRUE;
  rename->RootDirectory = nullptr;
  rename->FileNameLength = static_cast<DWORD>(name_bytes);
  std::memcpy(rename->FileName, kernel_name.data(), name_bytes);
  if (!::SetFileInformationByHandle(AsHandle(handle_), FileRenameInfo, rename,
                                    static_cast<DWORD>(buffer.size()))) {
    return false;
  }
  // The change is reported only after the rename succeeds, with the new name first and the old one
  // second.
  ReportChange(Change::FileMoved, target, path_);
  path_ = String(target);
  return true;
}

void File::Close() {
  if (!IsOpen()) return;
  // Closing must not disturb the error a caller is about to report.
  const DWORD saved_error = ::GetLastError();
  ::CloseHandle(AsHandle(handle_));
  ::SetLastError(saved_error);
  // handle_ becomes invalid whatever CloseHandle returned, so a second Close does nothing.
  handle_ = InvalidHandle;
}

}  // namespace platform
