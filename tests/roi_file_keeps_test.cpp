// roi_file_keeps_test.cpp - what the user set on a file stays when the writer replaces it: its
// permissions (never more open than they were), its owner and group, and a symbolic link at the
// path. POSIX only: Windows keeps a file's permissions in the folder's access list, and this
// project's Wine can make no links (SymbolicLink.* in CMakeLists.txt shows it following one).
#include "roi_file_header.h"
#include "roi_file_test_support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#ifndef _WIN32
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using roi_file_test::readFile;
using roi_file_test::ScratchFolder;
using roi_file_test::writeFile;
namespace fs = roi_file_test::fs;

const std::string oldFile = "an older merge\r\n";
const RoiFileHeader header(5, 1, 0, 0, 1);
const RoiVoxelLists lists{{RoiVoxel{1.0f, 1, 2, 3}}};

struct stat statusOf(const std::string& path) {
    struct stat status {};
    EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
    return status;
}

mode_t permissionsOf(const std::string& path) {
    return statusOf(path).st_mode & 0777;
}

std::string octal(mode_t mode) {
    char text[8];
    std::snprintf(text, sizeof text, "0%o", static_cast<unsigned>(mode));
    return text;
}

TEST(RoiFileKeeps, ThePermissionsOfTheFileItReplaces) {
    ScratchFolder folder;
    // A file the writer makes anew gets what this process gives any new file.
    writeFile(folder.path("any-new-file"), "");
    ASSERT_TRUE(header.writeRoiFile(lists, folder.path("new.roi").c_str()));
    EXPECT_EQ(permissionsOf(folder.path("new.roi")), permissionsOf(folder.path("any-new-file")));

    const std::string path = folder.path("merged.roi");
    for (const mode_t mode : {0600u, 0640u, 0664u, 0444u, 0700u}) {
        SCOPED_TRACE(octal(mode));
        writeFile(path, oldFile);
        ASSERT_EQ(::chmod(path.c_str(), mode), 0);
        ASSERT_TRUE(header.writeRoiFile(lists, path.c_str()));
        EXPECT_NE(readFile(path), oldFile);
        EXPECT_EQ(octal(permissionsOf(path)), octal(mode));
        fs::remove(path);
    }
}

// Owners and groups are for root to give away; a test run by anyone else skips these.
TEST(RoiFileKeeps, TheOwnerAndGroupOfTheFileItReplaces) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "only root can give a file to another owner";
    }
    ScratchFolder folder;
    const std::string path = folder.path("merged.roi");
    writeFile(path, oldFile);
    ASSERT_EQ(::chown(path.c_str(), 4242, 4343), 0);
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);

    ASSERT_TRUE(header.writeRoiFile(lists, path.c_str()));
    EXPECT_EQ(statusOf(path).st_uid, 4242u);
    EXPECT_EQ(statusOf(path).st_gid, 4343u);
    EXPECT_EQ(octal(permissionsOf(path)), "0640");
}

TEST(RoiFileKeeps, NothingMoreOpenWhenTheGroupCannotBeKept) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "only root can set up a file in a group its writer is not in";
    }
    // A shared folder, and in it a file of a group that the user who saves over it is not in.
    // The new file is that user's, in that user's group: the old group's permissions would open
    // it to the wrong people, so they go.
    ScratchFolder folder;
    ASSERT_EQ(::chmod(folder.folder().c_str(), 0777), 0);
    const std::string path = folder.path("merged.roi");
    writeFile(path, oldFile);
    ASSERT_EQ(::chown(path.c_str(), 0, 4343), 0);
    ASSERT_EQ(::chmod(path.c_str(), 0664), 0);

    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        const uid_t nobody = 65534;
        const bool becameNobody =
            ::setgroups(0, nullptr) == 0 && ::setgid(nobody) == 0 && ::setuid(nobody) == 0;
        _exit(becameNobody && header.writeRoiFile(lists, path.c_str()) ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the save failed";
    EXPECT_EQ(statusOf(path).st_uid, 65534u);
    EXPECT_EQ(statusOf(path).st_gid, 65534u);
    EXPECT_EQ(octal(permissionsOf(path)), "0604");
}

// A folder on another file system than the scratch folder, where there is one: a link there to a
// file here can only be saved through if the temporary file is made beside the file, not the link.
fs::path anotherFileSystem() {
    const fs::path memory = "/dev/shm";
    std::error_code error;
    if (fs::is_directory(memory, error) &&
        statusOf(memory.string()).st_dev != statusOf(fs::temp_directory_path().string()).st_dev) {
        return memory;
    }
    return fs::temp_directory_path();
}

TEST(RoiFileKeeps, ASymbolicLinkAndReplacesTheFileItLeadsTo) {
    std::string newFile;
    {
        ScratchFolder reference;
        ASSERT_TRUE(header.writeRoiFile(lists, reference.path("merged.roi").c_str()));
        newFile = readFile(reference.path("merged.roi"));
    }
    ScratchFolder files;
    ScratchFolder links(anotherFileSystem());
    const std::string absolute = files.folder().string();
    const std::string relative = fs::relative(files.folder(), links.folder()).string();
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> links; // name in `links`, what it holds
        std::string file;                                       // where they lead, in `files`
        bool fileExists;
    };
    const Case cases[] = {
        {"an absolute link", {{"merged.roi", absolute + "/merged.roi"}}, "merged.roi", true},
        {"a relative link", {{"merged.roi", relative + "/merged.roi"}}, "merged.roi", true},
        {"a link to a link",
         {{"merged.roi", "next.roi"}, {"next.roi", relative + "/merged.roi"}},
         "merged.roi",
         true},
        {"a link to a file not made yet",
         {{"merged.roi", absolute + "/new.roi"}},
         "new.roi",
         false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        for (const auto& [name, target] : test.links) {
            fs::create_symlink(target, links.path(name));
        }
        if (test.fileExists) {
            writeFile(files.path(test.file), oldFile);
            ASSERT_EQ(::chmod(files.path(test.file).c_str(), 0600), 0);
        }

        pelmora::SaveFailure why;
        ASSERT_TRUE(header.writeRoiFile(lists, links.path("merged.roi").c_str(), &why))
            << why.systemMessage;
        for (const auto& [name, target] : test.links) {
            ASSERT_TRUE(fs::is_symlink(links.path(name))) << name;
            EXPECT_EQ(fs::read_symlink(links.path(name)).string(), target);
            fs::remove(links.path(name));
        }
        EXPECT_TRUE(readFile(files.path(test.file)) == newFile);
        if (test.fileExists) {
            EXPECT_EQ(octal(permissionsOf(files.path(test.file))), "0600");
        }
        EXPECT_EQ(files.names(), std::vector<std::string>{test.file}) << "no temporary file";
        EXPECT_TRUE(links.names().empty()) << "no temporary file";
        fs::remove(files.path(test.file));
    }
}

TEST(RoiFileKeeps, NothingWhenTheLinksGoRoundInACircle) {
    ScratchFolder folder;
    fs::create_symlink("second.roi", folder.path("first.roi"));
    fs::create_symlink("first.roi", folder.path("second.roi"));

    pelmora::SaveFailure why;
    EXPECT_FALSE(header.writeRoiFile(lists, folder.path("first.roi").c_str(), &why));
    EXPECT_EQ(why.reason, pelmora::SaveFailureReason::other);
    EXPECT_STRNE(why.systemMessage, "") << "the system's own words";
    EXPECT_TRUE(fs::is_symlink(folder.path("first.roi")));
    EXPECT_EQ(folder.names(), (std::vector<std::string>{"first.roi", "second.roi"}));
}

} // namespace
#endif
