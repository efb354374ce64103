// roi_file_replacement_test.cpp - how the writer puts a file in place: old files replaced whole,
// and on any failure the old file kept and no temporary file left behind.
#include "roi_file_header.h"
#include "roi_file_test_support.h"
#include "support/file_faults.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#ifndef _WIN32
#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

using file_faults::Fault;
using file_faults::InjectedFault;
using file_faults::Operation;
using file_faults::Persistence;
using pelmora::platform::CreateResult;
using roi_file_test::readFile;
using roi_file_test::ScratchFolder;
using roi_file_test::writeFile;

const std::string oldFile = "an older merge\r\n";

TEST(RoiFileReplacement, ReplacesALongerFileInsteadOfExtendingIt) {
    ScratchFolder folder;
    const std::string path = folder.path("merged.roi");
    writeFile(path, std::string(10000, 'x'));

    ASSERT_TRUE(RoiFileHeader(5, 1, 0, 0, 0).writeRoiFile({}, path.c_str()));
    EXPECT_EQ(readFile(path),
              "FileVersion:\t5\r\n\r\nSaveVoxelsInROIs:\t1\r\n\r\n"
              "SaveSortedVoxelList:\t0\r\n\r\nSaveROIMaxPSC:\t0\r\n\r\nNrOfTCPlots:\t0");
    EXPECT_EQ(folder.names(), std::vector<std::string>{"merged.roi"});
}

TEST(RoiFileReplacement, UnwritablePathsGiveFalseAndLeaveNothingBehind) {
    const RoiFileHeader header(5, 1, 0, 0, 1);
    const RoiVoxelLists lists{{RoiVoxel{1.0f, 1, 2, 3}}};
    pelmora::SaveFailure why;
    {
        SCOPED_TRACE("a path in a missing folder");
        ScratchFolder folder;
        EXPECT_FALSE(header.writeRoiFile(lists, folder.path("missing/merged.roi").c_str(), &why));
        EXPECT_EQ(why.reason, pelmora::SaveFailureReason::folderMissing) << why.systemMessage;
        EXPECT_TRUE(folder.names().empty());
    }
    {
        SCOPED_TRACE("a path that is a folder");
        ScratchFolder folder;
        const std::string path = folder.path("merged.roi");
        roi_file_test::fs::create_directory(path);
        EXPECT_FALSE(header.writeRoiFile(lists, path.c_str(), &why));
        EXPECT_EQ(why.reason, pelmora::SaveFailureReason::folderHasThatName) << why.systemMessage;
        EXPECT_EQ(folder.names(), std::vector<std::string>{"merged.roi"});
        EXPECT_TRUE(roi_file_test::fs::is_empty(path));
    }
    {
        SCOPED_TRACE("an empty path");
        EXPECT_FALSE(header.writeRoiFile(lists, ""));
    }
}

TEST(RoiFileReplacement, ANameAsLongAsTheSystemTakesIsSaved) {
    // 255 characters, the most one name can have: the temporary name beside it is cut to fit.
    ScratchFolder folder;
    const std::string name = std::string(251, 'n') + ".roi";
    const std::string path = folder.path(name);
    writeFile(path, oldFile);

    pelmora::SaveFailure why;
    EXPECT_TRUE(RoiFileHeader(5, 1, 0, 0, 0).writeRoiFile({}, path.c_str(), &why))
        << why.systemMessage;
    EXPECT_NE(readFile(path), oldFile);
    EXPECT_EQ(folder.names(), std::vector<std::string>{name});
}

// ---- Injected faults ------------------------------------------------------------------------

bool writeWithFault(Fault& fault, const RoiFileHeader& header, const RoiVoxelLists& lists,
                    const std::string& path) {
    const InjectedFault injected(fault);
    return header.writeRoiFile(lists, path.c_str());
}

class RoiFileFaults : public testing::TestWithParam<std::tuple<Operation, Persistence>> {};

TEST_P(RoiFileFaults, AFailedOperationKeepsTheOldFileAndLeavesNoTemporaryFile) {
    const auto [operation, persistence] = GetParam();
    const RoiFileHeader header(5, 1, 0, 0, 1);
    // Several buffers' worth, so that the write fails at its first, a middle and its last call.
    const RoiVoxelLists lists{roi_file_test::voxelsFillingSeveralBuffers()};
    std::string newFile;
    {
        ScratchFolder reference;
        ASSERT_TRUE(header.writeRoiFile(lists, reference.path("merged.roi").c_str()));
        newFile = readFile(reference.path("merged.roi"));
    }

    ScratchFolder folder;
    const std::string path = folder.path("merged.roi");
    // Fail the first call, then the second, ... until the operation is called too few times to
    // fail: then the write must complete.
    for (int failingCall = 1;; ++failingCall) {
        ASSERT_LE(failingCall, 100) << "the writer keeps calling the failing operation";
        SCOPED_TRACE("failing call " + std::to_string(failingCall));
        writeFile(path, oldFile);
        Fault fault{operation, failingCall, persistence};

        const bool written = writeWithFault(fault, header, lists, path);

        EXPECT_EQ(folder.names(), std::vector<std::string>{"merged.roi"});
        // Where the file is moved through its handle (Windows), it is closed after the move: a
        // failed close then only lets go of a file that is already in place.
        const bool closedAfterMove =
            operation == Operation::close && pelmora::platform::systemFileOperations().moveOpenFile;
        if (!fault.injected || closedAfterMove) {
            EXPECT_TRUE(written);
            EXPECT_TRUE(readFile(path) == newFile) << "the new file is not complete";
            if (!fault.injected) {
                break;
            }
            continue;
        }
        EXPECT_FALSE(written);
        EXPECT_TRUE(readFile(path) == oldFile) << "the old file was changed";
    }
}

std::string faultName(const testing::TestParamInfo<RoiFileFaults::ParamType>& info) {
    return testing::PrintToString(std::get<0>(info.param)) +
           testing::PrintToString(std::get<1>(info.param));
}

// Every operation up to the move. (A failed sync of the folder comes after it: see below.)
INSTANTIATE_TEST_SUITE_P(
    EachFileOperation, RoiFileFaults,
    testing::Combine(testing::Values(Operation::resolveLinks, Operation::create,
                                     Operation::adoptPermissions, Operation::write, Operation::sync,
                                     Operation::close, Operation::moveOpenFile, Operation::replace,
                                     Operation::remove),
                     testing::Values(Persistence::once, Persistence::fromThenOn)),
    faultName);

// The move changes the folder, so the folder is synced after it: until then a power cut could
// undo the move. When that sync fails, the new file is in place, but the writer cannot promise
// that it stays: it says so.
TEST(RoiFileReplacement, TheFolderIsSyncedAfterTheMove) {
    const RoiFileHeader header(5, 1, 0, 0, 1);
    const RoiVoxelLists lists{{RoiVoxel{1.0f, 1, 2, 3}}};
    ScratchFolder folder;
    const std::string path = folder.path("merged.roi");
    writeFile(path, oldFile);

    Fault folderSync{Operation::syncFolder, 1, Persistence::once};
    EXPECT_FALSE(writeWithFault(folderSync, header, lists, path));
    ASSERT_TRUE(folderSync.injected) << "the folder was not synced";
    EXPECT_EQ(folderSync.injectedPath, path) << "the folder of the file, which it is given";
    EXPECT_NE(readFile(path), oldFile) << "the folder was synced before the move";
    EXPECT_EQ(folder.names(), std::vector<std::string>{"merged.roi"});
}

// Where the file system cannot move an open file (Windows, some network shares), the writer
// closes the file and moves it by name; a failure there still leaves nothing behind.
TEST(RoiFileReplacement, FileSystemsThatCannotMoveAnOpenFileGetItMovedByName) {
    if (pelmora::platform::systemFileOperations().moveOpenFile == nullptr) {
        GTEST_SKIP() << "files are moved by name only here";
    }
    const RoiFileHeader header(5, 1, 0, 0, 1);
    const RoiVoxelLists lists{{RoiVoxel{1.0f, 1, 2, 3}}};
    ScratchFolder folder;
    const std::string path = folder.path("merged.roi");
    writeFile(path, oldFile);

    Fault cannotMoveOpen{Operation::moveOpenFile, 1, Persistence::fromThenOn};
    cannotMoveOpen.failedMove = pelmora::platform::MoveResult::notSupported;
    EXPECT_TRUE(writeWithFault(cannotMoveOpen, header, lists, path));
    EXPECT_TRUE(cannotMoveOpen.injected);
    EXPECT_NE(readFile(path), oldFile);
    EXPECT_EQ(folder.names(), std::vector<std::string>{"merged.roi"});

    // And when the move by name is refused (a folder stands at the target): no temporary file.
    ScratchFolder another;
    const std::string folderPath = another.path("merged.roi");
    roi_file_test::fs::create_directory(folderPath);
    Fault againCannotMoveOpen{Operation::moveOpenFile, 1, Persistence::fromThenOn};
    againCannotMoveOpen.failedMove = pelmora::platform::MoveResult::notSupported;
    EXPECT_FALSE(writeWithFault(againCannotMoveOpen, header, lists, folderPath));
    EXPECT_EQ(another.names(), std::vector<std::string>{"merged.roi"});
}

TEST(RoiFileReplacement, TakenTemporaryNamesAreSkipped) {
    const RoiFileHeader header(5, 1, 0, 0, 1);
    const RoiVoxelLists lists{{RoiVoxel{1.0f, 1, 2, 3}}};
    ScratchFolder folder;
    const std::string path = folder.path("merged.roi");
    writeFile(path, oldFile);

    // A name left by a crashed writer: the next name is used.
    Fault takenOnce{Operation::create, 1, Persistence::once, CreateResult::nameTaken};
    EXPECT_TRUE(writeWithFault(takenOnce, header, lists, path));
    EXPECT_EQ(takenOnce.calls, 2);
    EXPECT_NE(readFile(path), oldFile);

    // Every name taken: the writer gives up rather than trying for ever.
    writeFile(path, oldFile);
    Fault takenAlways{Operation::create, 1, Persistence::fromThenOn, CreateResult::nameTaken};
    EXPECT_FALSE(writeWithFault(takenAlways, header, lists, path));
    EXPECT_EQ(readFile(path), oldFile);
    EXPECT_EQ(folder.names(), std::vector<std::string>{"merged.roi"});
}

// ---- A real full disk -----------------------------------------------------------------------

#ifndef _WIN32
TEST(RoiFileReplacement, AFullDiskGivesFalseAndKeepsTheOldFile) {
    const RoiFileHeader header(5, 1, 0, 0, 1);
    const RoiVoxelLists lists{roi_file_test::voxelsFillingSeveralBuffers()};
    std::size_t completeSize = 0;
    {
        ScratchFolder reference;
        ASSERT_TRUE(header.writeRoiFile(lists, reference.path("merged.roi").c_str()));
        completeSize = readFile(reference.path("merged.roi")).size();
    }
    ScratchFolder folder;
    const std::string path = folder.path("merged.roi");
    writeFile(path, oldFile);

    // A limit on file size stands in for a full disk, in a child process so that it binds nothing
    // else. The disk fills up one byte short of the end: every write but the last fits, the last
    // is cut short, and writing its final byte fails with EFBIG (SIGXFSZ ignored, so the process
    // lives on to report it).
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        const auto limit = static_cast<rlim_t>(completeSize - 1);
        const rlimit fileSizeLimit{limit, limit};
        setrlimit(RLIMIT_FSIZE, &fileSizeLimit);
        std::signal(SIGXFSZ, SIG_IGN);
        pelmora::SaveFailure why;
        const bool written = header.writeRoiFile(lists, path.c_str(), &why);
        _exit(!written && why.reason == pelmora::SaveFailureReason::diskFull ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the writer did not report a full disk";
    EXPECT_EQ(readFile(path), oldFile);
    EXPECT_EQ(folder.names(), std::vector<std::string>{"merged.roi"});
}
#endif

} // namespace
