// device_name_test.cpp - the names Windows keeps for devices. Plain text work, so it runs on
// both legs and never opens a name: under Wine, a device name that reached the system would lead
// into /dev.
#include "platform/device_name.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using pelmora::platform::isDeviceName;

std::string narrow(const std::wstring& wide) {
    std::string text;
    for (const wchar_t character : wide) {
        text += character < 0x80 ? static_cast<char>(character) : '?';
    }
    return text;
}

// A device name counts in any case, before any extension (even after a space, as in "CON .roi", or
// a bare dot), as the last part of a path with either separator, after a share or a drive without
// a folder ("C:NUL"), and with a superscript digit 1, 2 or 3 after COM or LPT.
TEST(DeviceName, DeviceNamesAloneOrWithAnExtensionInAnyFolder) {
    for (const std::wstring path : {L"CON",
                                    L"PRN",
                                    L"AUX",
                                    L"NUL",
                                    L"COM1",
                                    L"COM9",
                                    L"LPT1",
                                    L"LPT9",
                                    L"con",
                                    L"Nul",
                                    L"lpt5",
                                    L"CON.roi",
                                    L"nul.tar.gz",
                                    L"COM1.roi",
                                    L"CON .roi",
                                    L"AUX.",
                                    L"C:\\data\\CON.roi",
                                    L"C:/data/prn.roi",
                                    L"\\\\server\\share\\LPT1.roi",
                                    L"C:NUL",
                                    L"COM\u00b9.roi",
                                    L"LPT\u00b3"}) {
        EXPECT_TRUE(isDeviceName(path)) << narrow(path);
    }
}

// Only the last part of a path is checked, and only its whole stem: a longer stem ("CONSOLE",
// "NUL_1"), COM0, COM10, COM or LPT without a digit, a leading dot, a device as a folder, and the
// accent U+00B4, which is no superscript digit, are all plain files.
TEST(DeviceName, NamesThatOnlyLookLikeDevicesAreFiles) {
    for (const std::wstring path :
         {L"", L"merged.roi", L"CONSOLE.roi", L"ACON.roi", L"COM10", L"COM0.roi", L"LPT", L"COM",
          L"NUL_1.roi", L"my CON.roi", L"C:\\CON\\merged.roi", L"C:\\NUL\\", L"COMa.roi", L".CON",
          L"COM\u00b4.roi"}) {
        EXPECT_FALSE(isDeviceName(path)) << narrow(path);
    }
}

} // namespace
