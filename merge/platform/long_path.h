// long_path.h - a full Windows path in the form that the wide file functions take at any length.
//
// Plain string work, with no system call, so that it is tested on every platform: Wine does not
// enforce the length limit that the prefix lifts, so only a test of this text shows it is right.
#pragma once

#include <cstddef>
#include <string>

namespace pelmora::platform {

// Windows refuses a plain path of MAX_PATH (260) characters or more, and a folder's path of 248
// or more; the prefix "\\?\" lifts both limits (up to about 32767 characters). From this length
// on a path gets the prefix; shorter paths stay as they are.
inline constexpr std::size_t kLongPathFrom = 248;

// `fullPath`: a full path with backslashes and no "." or ".." parts, as GetFullPathNameW makes
// it (the prefix turns off that clean-up, so it must be done first). "C:\a\b" becomes
// "\\?\C:\a\b" and "\\server\share\b" becomes "\\?\UNC\server\share\b" when long; a path that
// already has a prefix ("\\?\", "\\.\") and a short path are returned unchanged.
inline std::wstring withLongPathPrefix(const std::wstring& fullPath) {
    const bool hasPrefix =
        fullPath.compare(0, 4, L"\\\\?\\") == 0 || fullPath.compare(0, 4, L"\\\\.\\") == 0;
    if (hasPrefix || fullPath.size() < kLongPathFrom) {
        return fullPath;
    }
    if (fullPath.compare(0, 2, L"\\\\") == 0) {
        return L"\\\\?\\UNC\\" + fullPath.substr(2);
    }
    const bool hasDrive = fullPath.size() >= 3 && fullPath[1] == L':' && fullPath[2] == L'\\';
    return hasDrive ? L"\\\\?\\" + fullPath : fullPath;
}

// The longest name of one file or folder that Windows file systems take (NTFS, FAT with long
// names), in UTF-16 units; the prefix does not lift it.
inline constexpr std::size_t kLongestName = 255;

// Whether a name in `path` (between backslashes) is longer than that. Wine, for one, then
// answers "file not found" rather than "name too long", so the writer looks for itself.
inline bool hasNameTooLong(const std::wstring& path) {
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = path.find(L'\\', start);
        const std::size_t length = (end == std::wstring::npos ? path.size() : end) - start;
        if (length > kLongestName) {
            return true;
        }
        if (end == std::wstring::npos) {
            return false;
        }
        start = end + 1;
    }
}

// The other way round, as the system names a file it has opened ("\\?\C:\a\b",
// "\\?\UNC\server\share\b") in the form a user writes ("C:\a\b", "\\server\share\b").
inline std::wstring withoutLongPathPrefix(const std::wstring& path) {
    if (path.compare(0, 8, L"\\\\?\\UNC\\") == 0) {
        return L"\\\\" + path.substr(8);
    }
    if (path.compare(0, 4, L"\\\\?\\") == 0) {
        return path.substr(4);
    }
    return path;
}

} // namespace pelmora::platform
