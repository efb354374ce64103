// device_name.h - the file names that Windows keeps for devices.
//
// Plain string work, with no system call, so that it is tested on every platform: opening such a
// name reaches a device (under Wine, "NUL" and "COM1.roi" lead to /dev/null and /dev/ttyS0), so
// a test must never let the writer try one for real.
#pragma once

#include <cstddef>
#include <string>

namespace pelmora::platform {

namespace device_name_detail {
inline wchar_t upper(wchar_t letter) {
    return letter >= L'a' && letter <= L'z' ? static_cast<wchar_t>(letter - L'a' + L'A') : letter;
}

inline bool equalsUpper(const std::wstring& text, const wchar_t* word) {
    std::size_t i = 0;
    for (; word[i] != L'\0'; ++i) {
        if (i == text.size() || upper(text[i]) != word[i]) {
            return false;
        }
    }
    return i == text.size();
}

// 1 to 9, or the superscript 1, 2 and 3 that the ANSI code page has (Windows keeps "COM\u00b9"
// as it keeps "COM1").
inline bool isPortNumber(wchar_t digit) {
    return (digit >= L'1' && digit <= L'9') || digit == L'\u00b9' || digit == L'\u00b2' ||
           digit == L'\u00b3';
}
} // namespace device_name_detail

// Whether the last name in `path` (after the last "\" or "/", or a drive's ":") is one that
// Windows gives to a device rather than a file: CON, PRN, AUX, NUL, COM1 to COM9 and LPT1 to
// LPT9, in any case, alone or with an extension ("CON.roi", "nul.tar.gz"), and with spaces before
// the extension ("CON .roi"), which Windows drops. "CONSOLE.roi" and "COM10" are file names.
inline bool isDeviceName(const std::wstring& path) {
    using namespace device_name_detail;
    const std::size_t nameStart = path.find_last_of(L"\\/:") + 1; // 0 when there is none
    std::wstring base = path.substr(nameStart, path.find_first_of(L".:", nameStart) - nameStart);
    while (!base.empty() && base.back() == L' ') {
        base.pop_back();
    }
    if (equalsUpper(base, L"CON") || equalsUpper(base, L"PRN") || equalsUpper(base, L"AUX") ||
        equalsUpper(base, L"NUL")) {
        return true;
    }
    if (base.size() != 4 || !isPortNumber(base[3])) {
        return false;
    }
    const std::wstring port = base.substr(0, 3);
    return equalsUpper(port, L"COM") || equalsUpper(port, L"LPT");
}

} // namespace pelmora::platform
