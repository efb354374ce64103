// long_path_test.cpp - the "\\?\" form of long Windows paths. Plain text work, so it runs on both
// legs; under Wine it is the only proof, as Wine takes long wide paths without the prefix too.
#include "platform/long_path.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using pelmora::platform::hasNameTooLong;
using pelmora::platform::kLongestName;
using pelmora::platform::kLongPathFrom;
using pelmora::platform::withLongPathPrefix;
using pelmora::platform::withoutLongPathPrefix;

// Pads `start` with 'n' to `length` characters.
std::wstring pathOfLength(const std::wstring& start, std::size_t length) {
    // The count is unsigned, so `length` must be at least `start.size()`.
    return start + std::wstring(length - start.size(), L'n');
}

TEST(LongPath, LongPathsGetThePrefixAndLoseItAgain) {
    struct Case {
        const char* what;
        std::wstring path;
        std::wstring expected;
    };
    // With exactly kLongPathFrom characters this path gets the prefix, and one fewer keeps it
    // plain, so the pair pins the threshold.
    const std::wstring justLong = pathOfLength(L"C:\\data\\", kLongPathFrom);
    const std::wstring justShort = pathOfLength(L"C:\\data\\", kLongPathFrom - 1);
    // A network path loses its two leading backslashes in the prefixed form: "\\server\share\…"
    // becomes "\\?\UNC\server\share\…", hence the substr(2).
    const std::wstring longShare = pathOfLength(L"\\\\server\\share\\", 600);
    const std::vector<Case> cases = {
        {"a short path stays", L"C:\\data\\merged.roi", L"C:\\data\\merged.roi"},
        {"one short of the limit stays", justShort, justShort},
        {"a drive path at the limit", justLong, L"\\\\?\\" + justLong},
        {"a network path", longShare, L"\\\\?\\UNC\\" + longShare.substr(2)},
        {"a prefixed path stays", L"\\\\?\\" + justLong, L"\\\\?\\" + justLong},
        {"a device path stays", L"\\\\.\\" + justLong, L"\\\\.\\" + justLong},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        const std::wstring prefixed = withLongPathPrefix(test.path);
        EXPECT_TRUE(prefixed == test.expected);
        // The round trip is checked only for paths the prefix was added to, because an input that
        // already began with "\\?\" or "\\.\" has nothing to strip back to.
        if (test.path.compare(0, 4, L"\\\\?\\") != 0 && test.path.compare(0, 4, L"\\\\.\\") != 0) {
            EXPECT_TRUE(withoutLongPathPrefix(prefixed) == test.path) << "the way back";
        }
    }
}

TEST(LongPath, NamesLongerThanTheSystemTakesAreFound) {
    const std::wstring longest(kLongestName, L'n');
    // A folder or file name of exactly kLongestName characters passes, and one more 'n' on either
    // is found, with or without the "\\?\" prefix.
    EXPECT_FALSE(hasNameTooLong(L"C:\\" + longest + L"\\" + longest));
    EXPECT_TRUE(hasNameTooLong(L"C:\\data\\" + longest + L"n\\merged.roi")) << "a folder";
    EXPECT_TRUE(hasNameTooLong(L"\\\\?\\C:\\data\\" + longest + L"n")) << "the file";
}

} // namespace
