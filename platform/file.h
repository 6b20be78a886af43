// An open file of the platform, with Windows' access and sharing rules on every build.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>

#include "platform/text.h"

namespace platform {

// ReadWriteRename also takes the right to rename the open file (RenameReplacing); every other
// open of the file must then share deletion.
enum class FileAccess { Read, Write, ReadWrite, ReadWriteRename };

// Which other opens the file tolerates while this one is open.
inline constexpr unsigned FileShareNone = 0;
inline constexpr unsigned FileShareRead = 1;
inline constexpr unsigned FileShareWrite = 2;
inline constexpr unsigned FileShareDelete = 4;

enum class FileCreation { CreateNew, CreateAlways, OpenExisting, OpenAlways };

enum class SeekOrigin { Begin, Current, End };

// A move-only owner of an open file. Operations return false and set the last platform error on
// failure, like the system calls beneath them, so callers choose how to report.
class File {
 public:
  File() = default;
  File(File&& other) noexcept;
  File& operator=(File&& other) noexcept;
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  ~File();

  // Opens or creates a file; the result is closed (IsOpen false) when that fails.
  static File Open(StringView path, FileAccess access, unsigned share, FileCreation creation);

  bool IsOpen() const { return handle_ != InvalidHandle; }

  bool Read(void* buffer, size_t count, size_t& bytes_read);
  bool Write(const void* buffer, size_t count, size_t& bytes_written);
  bool Seek(int64_t offset, SeekOrigin origin, int64_t& new_position);
  bool GetSize(int64_t& size);
  // Cuts or extends the file at the current position.
  bool Truncate();
  // Gives the open file the name Target on the same volume, replacing a file of that name that
  // nobody holds, with the rules of MoveFileReplacing; needs ReadWriteRename. Renaming through
  // the open file spares the system finding it again by its name, which under Wine costs about
  // what writing a small file does.
  bool RenameReplacing(StringView target);
  void Close();

 private:
  static constexpr intptr_t InvalidHandle = -1;
  File(intptr_t handle, String path) : handle_(handle), path_(std::move(path)) {}

  intptr_t handle_ = InvalidHandle;
  String path_;  // the name the file has now: what the record of changes names when it moves
};

}  // namespace platform
