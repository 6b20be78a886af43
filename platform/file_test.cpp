// Files and Windows' sharing rules. The same expectations hold for the real Windows API under
// Wine and for the host double, which is what keeps the double honest.
#include "platform/file.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/os_error.h"
#include "tests/support/case_title.h"
#include "tests/support/temporary_folder.h"

namespace {

using platform::File;
using platform::FileAccess;
using platform::FileCreation;

// Each test starts with shared.txt holding "content". OpenShared always uses OpenExisting, so
// opening never creates or empties the file.
class FileSharing : public testing::Test {
 protected:
  void SetUp() override { folder_.WriteFile(u"shared.txt", "content"); }

  File OpenShared(FileAccess access, unsigned share) {
    return File::Open(folder_.PathOf(u"shared.txt"), access, share, FileCreation::OpenExisting);
  }

  TemporaryFolder folder_;
};

// One rule: how the first open (the holder) accesses and shares the file, how the second open
// does, and whether the second must succeed.
struct SharingCase {
  const char* Title;
  FileAccess HolderAccess;
  unsigned HolderShare;
  FileAccess SecondAccess;
  unsigned SecondShare;
  bool SecondOpens;
};

class FileSharingRules : public FileSharing, public testing::WithParamInterface<SharingCase> {};

// The holder must open. Only the second open is judged, and a refused one must report
// ErrorSharingViolation rather than any other error.
TEST_P(FileSharingRules, DecideWhetherASecondOpenSucceeds) {
  const SharingCase& rule = GetParam();
  File holder = OpenShared(rule.HolderAccess, rule.HolderShare);
  ASSERT_TRUE(holder.IsOpen());
  File second = OpenShared(rule.SecondAccess, rule.SecondShare);
  EXPECT_EQ(second.IsOpen(), rule.SecondOpens);
  if (!rule.SecondOpens) {
    EXPECT_EQ(platform::GetLastOSError(), platform::ErrorSharingViolation);
  }
}

// ReadOnly and ReadWrite are share masks, not accesses.
constexpr unsigned ReadOnly = platform::FileShareRead;
constexpr unsigned ReadWrite = platform::FileShareRead | platform::FileShareWrite;

// Both sides must agree: the second open must share what the holder holds, and the holder must
// share what the second asks for. In NewOpenMustShareWhatTheHolderHolds the holder writes while
// the second shares only reading, so the second is refused. In TheRightToRenameNeedsDeletionShared
// the holder shares no deletion, so ReadWriteRename is refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, FileSharingRules,
    testing::Values(SharingCase{"ExclusiveHolderRefusesReaders", FileAccess::Read,
                                platform::FileShareNone, FileAccess::Read, ReadWrite, false},
                    SharingCase{"ReadSharingAdmitsReaders", FileAccess::Read, ReadOnly,
                                FileAccess::Read, ReadWrite, true},
                    SharingCase{"ReadSharingRefusesWriters", FileAccess::Read, ReadOnly,
                                FileAccess::Write, ReadWrite, false},
                    SharingCase{"NewOpenMustShareWhatTheHolderHolds", FileAccess::Write, ReadWrite,
                                FileAccess::Read, ReadOnly, false},
                    SharingCase{"FullSharingAdmitsWriters", FileAccess::ReadWrite, ReadWrite,
                                FileAccess::Write, ReadWrite, true},
                    SharingCase{"TheRightToRenameNeedsDeletionShared", FileAccess::Read, ReadWrite,
                                FileAccess::ReadWriteRename, ReadWrite, false},
                    SharingCase{"SharedDeletionAdmitsTheRightToRename", FileAccess::Read,
                                ReadWrite | platform::FileShareDelete, FileAccess::ReadWriteRename,
                                ReadWrite, true}),
    CaseTitle());

// The holder's FileShareNone would refuse the writer, so this passes only if Close removed the
// holder's sharing entry.
TEST_F(FileSharing, ClosingTheHolderAdmitsTheNextOpen) {
  File holder = OpenShared(FileAccess::Read, platform::FileShareNone);
  ASSERT_TRUE(holder.IsOpen());
  holder.Close();
  EXPECT_TRUE(OpenShared(FileAccess::Write, platform::FileShareNone).IsOpen());
}

// The holder shares no writing, so CreateAlways is refused, and the contents must survive the
// refusal.
TEST_F(FileSharing, RefusedCreateDoesNotTruncate) {
  File holder = OpenShared(FileAccess::Read, ReadOnly);
  File writer = File::Open(folder_.PathOf(u"shared.txt"), FileAccess::Write, ReadWrite,
                           FileCreation::CreateAlways);
  EXPECT_FALSE(writer.IsOpen());
  holder.Close();
  EXPECT_EQ(folder_.ReadFile(u"shared.txt"), "content");
}

// The first path lacks only the file, while the second lacks the folders on the way to it, which
// changes the reported error.
TEST(FileOpen, ReportsMissingFilesAndFolders) {
  TemporaryFolder folder;
  EXPECT_FALSE(
      File::Open(folder.PathOf(u"none.txt"), FileAccess::Read, ReadOnly, FileCreation::OpenExisting)
          .IsOpen());
  EXPECT_EQ(platform::GetLastOSError(), platform::ErrorFileNotFound);
  EXPECT_FALSE(File::Open(folder.PathOf(u"no\\such\\folder.txt"), FileAccess::Write, ReadOnly,
                          FileCreation::CreateAlways)
                   .IsOpen());
  EXPECT_EQ(platform::GetLastOSError(), platform::ErrorPathNotFound);
}

// An existing file makes CreateNew fail with ErrorFileExists rather than open it.
TEST(FileOpen, CreateNewRefusesAnExistingFile) {
  TemporaryFolder folder;
  folder.WriteFile(u"exists.txt", "x");
  EXPECT_FALSE(
      File::Open(folder.PathOf(u"exists.txt"), FileAccess::Write, ReadOnly, FileCreation::CreateNew)
          .IsOpen());
  EXPECT_EQ(platform::GetLastOSError(), platform::ErrorFileExists);
}

// Seek(-2, End) on six bytes lands at 4. Asking for 4 bytes there gives the last 2, "ef", and
// still succeeds.
TEST(FileIo, WritesSeeksAndReads) {
  TemporaryFolder folder;
  File file = File::Open(folder.PathOf(u"io.bin"), FileAccess::ReadWrite, platform::FileShareNone,
                         FileCreation::CreateAlways);
  ASSERT_TRUE(file.IsOpen());
  size_t done = 0;
  ASSERT_TRUE(file.Write("abcdef", 6, done));
  EXPECT_EQ(done, 6u);
  int64_t position = -1;
  ASSERT_TRUE(file.Seek(-2, platform::SeekOrigin::End, position));
  EXPECT_EQ(position, 4);
  char buffer[4] = {};
  ASSERT_TRUE(file.Read(buffer, 4, done));
  EXPECT_EQ(done, 2u);
  EXPECT_EQ(std::string(buffer, 2), "ef");
  int64_t size = 0;
  ASSERT_TRUE(file.GetSize(size));
  EXPECT_EQ(size, 6);
}

// The open under the temporary name holds the right to rename and has written "new", leaving its
// position at 3. target.txt holds "old", and an empty folder named "folder" exists.
class FileRename : public testing::Test {
 protected:
  void SetUp() override {
    folder_.WriteFile(u"target.txt", "old");
    std::filesystem::create_directories(folder_.NativePath(u"folder"));
    file_ = File::Open(folder_.PathOf(u"~target.tmp"), FileAccess::ReadWriteRename, ReadOnly,
                       FileCreation::CreateAlways);
    ASSERT_TRUE(file_.IsOpen());
    size_t done = 0;
    ASSERT_TRUE(file_.Write("new", 3, done));
  }

  TemporaryFolder folder_;
  File file_;
};

TEST_F(FileRename, PlacesTheOpenFileOverAFreeOne) {
  ASSERT_TRUE(file_.RenameReplacing(folder_.PathOf(u"target.txt")));
  // Still open, and still the same file under its new name.
  size_t done = 0;
  // The position survived the rename, so "er" lands after "new".
  EXPECT_TRUE(file_.Write("er", 2, done));
  file_.Close();
  EXPECT_EQ(folder_.ReadFile(u"target.txt"), "newer");
  EXPECT_FALSE(std::filesystem::exists(folder_.NativePath(u"~target.tmp")));
}

// A target in another folder leaves target.txt as it was.
TEST_F(FileRename, GivesANewNameInAnotherFolderOfTheVolume) {
  ASSERT_TRUE(file_.RenameReplacing(folder_.PathOf(u"folder\\placed.txt")));
  file_.Close();
  EXPECT_EQ(folder_.ReadFile(u"folder\\placed.txt"), "new");
  EXPECT_EQ(folder_.ReadFile(u"target.txt"), "old");
}

// Even a holder sharing every kind of access keeps the target from being replaced, and a folder
// cannot be replaced either. Neither refusal may change target.txt or the open file's name.
TEST_F(FileRename, LeavesEverythingAsItWasWhenRefused) {
  {
    // Another program holds the target, with every kind of sharing.
    const File holder =
        File::Open(folder_.PathOf(u"target.txt"), FileAccess::Read,
                   ReadWrite | platform::FileShareDelete, FileCreation::OpenExisting);
    ASSERT_TRUE(holder.IsOpen());
    EXPECT_FALSE(file_.RenameReplacing(folder_.PathOf(u"target.txt")));
    EXPECT_EQ(platform::GetLastOSError(), platform::ErrorAccessDenied);
  }
  EXPECT_FALSE(file_.RenameReplacing(folder_.PathOf(u"folder")));
  EXPECT_EQ(platform::GetLastOSError(), platform::ErrorAccessDenied);
  EXPECT_EQ(folder_.ReadFile(u"target.txt"), "old");
  // The refused file keeps its name and is still open: the next try may succeed.
  EXPECT_TRUE(std::filesystem::exists(folder_.NativePath(u"~target.tmp")));
  // Once the holder is closed, the same rename succeeds.
  EXPECT_TRUE(file_.RenameReplacing(folder_.PathOf(u"target.txt")));
}

// Moving out of a File leaves the source reporting closed, while the destination holds the open
// file.
TEST(FileIo, MovedFromFileIsClosed) {
  TemporaryFolder folder;
  File first = File::Open(folder.PathOf(u"move.bin"), FileAccess::Write, platform::FileShareNone,
                          FileCreation::CreateAlways);
  File second = std::move(first);
  EXPECT_FALSE(
      first.IsOpen());  // NOLINT(bugprone-use-after-move): the moved-from state is the point
  EXPECT_TRUE(second.IsOpen());
}

}  // namespace
