// The DLL's version resource, read through Windows' own version services as the file's properties
// read it: it must be there and must tell what the library itself reports (its version, its name
// and its maker), so that neither can drift from the other.
#include "build_identity.h"
#include "support/process_runner.h"

#include <gtest/gtest.h>

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using TextFunction = const char*();

// The built plug-in library, loaded for its metadata exports (loading runs none of its code).
class VersionResource : public ::testing::Test {
protected:
    void SetUp() override {
        library_ = LoadLibraryA(path_.c_str());
        ASSERT_NE(library_, nullptr) << "cannot load " << path_;
        DWORD ignored = 0;
        const DWORD size = GetFileVersionInfoSizeA(path_.c_str(), &ignored);
        ASSERT_GT(size, 0u) << path_ << " has no version resource";
        info_.resize(size);
        ASSERT_TRUE(GetFileVersionInfoA(path_.c_str(), 0, size, info_.data()));
    }
    void TearDown() override {
        if (library_ != nullptr) {
            FreeLibrary(library_);
        }
    }

    std::string exported(const char* name) const {
        auto* function = reinterpret_cast<TextFunction*>(
            reinterpret_cast<void*>(GetProcAddress(library_, name)));
        return function != nullptr ? function() : "(not exported)";
    }

    // A text of the string table that the resource announces under "Translation", which is the
    // table the file's properties show.
    std::string text(const char* name) {
        WORD* translation = nullptr;
        UINT bytes = 0;
        if (!VerQueryValueA(info_.data(), "\\VarFileInfo\\Translation",
                            reinterpret_cast<void**>(&translation), &bytes) ||
            bytes < 2 * sizeof(WORD)) {
            return "(no translation)";
        }
        char query[64];
        std::snprintf(query, sizeof query, "\\StringFileInfo\\%04x%04x\\%s", translation[0],
                      translation[1], name);
        char* value = nullptr;
        UINT length = 0;
        if (!VerQueryValueA(info_.data(), query, reinterpret_cast<void**>(&value), &length)) {
            return std::string("(no ") + name + ")";
        }
        return std::string(value);
    }

    const VS_FIXEDFILEINFO* fixedInfo() {
        VS_FIXEDFILEINFO* fixed = nullptr;
        UINT bytes = 0;
        if (!VerQueryValueA(info_.data(), "\\", reinterpret_cast<void**>(&fixed), &bytes) ||
            bytes < sizeof(VS_FIXEDFILEINFO)) {
            return nullptr;
        }
        return fixed;
    }

    const std::string path_ = nativePath(PELMORA_PLUGIN_LIBRARY);
    HMODULE library_ = nullptr;
    std::vector<char> info_;
};

// "1.0" -> {1, 0, 0, 0}: the numbers of a version resource, missing ones 0.
std::vector<unsigned> versionNumbers(const std::string& version) {
    std::vector<unsigned> numbers(4, 0);
    std::sscanf(version.c_str(), "%u.%u.%u.%u", &numbers[0], &numbers[1], &numbers[2], &numbers[3]);
    return numbers;
}

std::vector<unsigned> numbersOf(DWORD mostSignificant, DWORD leastSignificant) {
    return {HIWORD(mostSignificant), LOWORD(mostSignificant), HIWORD(leastSignificant),
            LOWORD(leastSignificant)};
}

TEST_F(VersionResource, TellsTheVersionThatTheLibraryReports) {
    const std::string version = exported("getPluginVersion");
    EXPECT_EQ(text("FileVersion"), version);
    // The product version is the build's: the same for a release, "1.0-dev-<commit>" otherwise.
    EXPECT_EQ(text("ProductVersion"), PELMORA_BUILD_VERSION);
    EXPECT_EQ(text("ProductVersion").rfind(version, 0), 0u) << text("ProductVersion");

    const VS_FIXEDFILEINFO* fixed = fixedInfo();
    ASSERT_NE(fixed, nullptr);
    EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
    EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_DLL));
    EXPECT_EQ(numbersOf(fixed->dwFileVersionMS, fixed->dwFileVersionLS), versionNumbers(version));
    EXPECT_EQ(numbersOf(fixed->dwProductVersionMS, fixed->dwProductVersionLS),
              versionNumbers(version));
}

TEST_F(VersionResource, NamesTheCommitAndWhetherItIsARelease) {
    EXPECT_EQ(text("Commit"), PELMORA_COMMIT);
    EXPECT_EQ(text("Comments"), PELMORA_BUILD_SUMMARY);
    const VS_FIXEDFILEINFO* fixed = fixedInfo();
    ASSERT_NE(fixed, nullptr);
    EXPECT_EQ((fixed->dwFileFlags & VS_FF_PRERELEASE) != 0, PELMORA_RELEASE == 0);
    if (PELMORA_RELEASE == 0) {
        EXPECT_NE(text("Comments").find("not a release"), std::string::npos);
    }
}

TEST_F(VersionResource, NamesTheProductAndTheMakerThatTheLibraryReports) {
    // getAuthor gives "<i>NAME</i>, COMPANY".
    const std::string author = exported("getAuthor");
    const std::size_t close = author.find("</i>, ");
    ASSERT_EQ(author.rfind("<i>", 0), 0u) << author;
    ASSERT_NE(close, std::string::npos) << author;
    const std::string name = author.substr(3, close - 3);
    const std::string company = author.substr(close + 6);

    EXPECT_EQ(text("ProductName"), exported("getPluginName"));
    EXPECT_EQ(text("CompanyName"), company);
    EXPECT_NE(text("LegalCopyright").find(name), std::string::npos) << text("LegalCopyright");
    EXPECT_EQ(text("OriginalFilename"), "PelmoraPlugin.dll");
    EXPECT_NE(text("FileDescription").find("Pelmora"), std::string::npos);
}

} // namespace
