// roi_reader_fuzz.cpp - any bytes given to the host's ".roi" reader.
//
// The reader must never crash or hang, whatever it is given. It accepts a text or throws a
// RoiFileError whose message begins "<file name>:<line>: ", with a line the text has (or the one
// just past its end, for a text that stops early); any other exception is a fault. An accepted
// text yields as many ROIs as its NrOfTCPlots entry announces.
//
// The reader takes voxel lines written exactly as the writer writes them a quicker way than any
// other line. Read again with every line taken the careful way, the text must give the same ROIs,
// voxel for voxel, or the same message.
#include "fuzz_failure.h"
#include "roi_file_reader.h"

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

namespace {

using pelmora_fuzz::fuzzFailure;

const std::string fileName = "fuzz-input.roi";

// Lines as the reader counts them: a last line without a line break still counts.
std::size_t lineCount(std::string_view text) {
    std::size_t count = 0;
    for (const char c : text) {
        count += c == '\n' ? 1 : 0;
    }
    return count + (!text.empty() && text.back() != '\n' ? 1 : 0);
}

// The line `number` (counted from 1) without its line break; empty when the text is shorter.
std::string_view lineOf(std::string_view text, std::size_t number) {
    for (; number > 1; --number) {
        const std::size_t lineBreak = text.find('\n');
        if (lineBreak == std::string_view::npos) {
            return {};
        }
        text.remove_prefix(lineBreak + 1);
    }
    std::string_view line = text.substr(0, text.find('\n'));
    if (!line.empty() && line.back() == '\r') {
        line.remove_suffix(1);
    }
    return line;
}

void checkRejection(std::string_view text, std::string_view message) {
    const std::string prefix = fileName + ":";
    if (message.substr(0, prefix.size()) != prefix) {
        fuzzFailure("the message does not start with the file name: " + std::string(message));
    }
    message.remove_prefix(prefix.size());
    std::size_t line = 0;
    const auto [stop, error] =
        std::from_chars(message.data(), message.data() + message.size(), line);
    const std::string_view rest(stop,
                                static_cast<std::size_t>(message.data() + message.size() - stop));
    if (error != std::errc() || rest.substr(0, 2) != ": " || rest.size() == 2) {
        fuzzFailure("the message lacks \"<line>: <problem>\" after the file name: " +
                    std::string(message));
    }
    if (line < 1 || line > lineCount(text) + 1) {
        fuzzFailure("the message names line " + std::to_string(line) + " of a text with " +
                    std::to_string(lineCount(text)) + " lines");
    }
}

void checkAcceptance(std::string_view text, std::size_t roiCount) {
    // Line 9 of an accepted text is "NrOfTCPlots:<TAB>n", n a plain decimal int; a count of zero
    // or less announces no list.
    const std::string_view key = "NrOfTCPlots:\t";
    const std::string_view line = lineOf(text, 9);
    if (line.substr(0, key.size()) != key) {
        fuzzFailure("accepted a text whose line 9 is not a NrOfTCPlots entry");
    }
    const std::string_view value = line.substr(key.size());
    int announced = 0;
    const auto [stop, error] =
        std::from_chars(value.data(), value.data() + value.size(), announced);
    if (error != std::errc() || stop != value.data() + value.size()) {
        fuzzFailure("accepted a NrOfTCPlots entry that is not a number");
    }
    const std::size_t expected = announced > 0 ? static_cast<std::size_t>(announced) : 0;
    if (expected != roiCount) {
        fuzzFailure("NrOfTCPlots says " + std::to_string(announced) + ", but the reader gave " +
                    std::to_string(roiCount) + " ROIs");
    }
}

// The text as the careful way alone reads it: its ROIs, or its message.
struct CarefulReading {
    std::vector<HostRoi> rois;
    std::string message;
};

CarefulReading readCarefully(std::string_view text) {
    try {
        return {parseRoiTextLineByLine(text, fileName), {}};
    } catch (const RoiFileError& error) {
        return {{}, error.what()};
    }
}

void checkSameRois(const std::vector<HostRoi>& quick, std::string_view text) {
    const CarefulReading careful = readCarefully(text);
    if (!careful.message.empty()) {
        fuzzFailure("the quick way accepted a text that the careful way refuses: " +
                    careful.message);
    }
    if (careful.rois.size() != quick.size()) {
        fuzzFailure("the quick way and the careful way read different numbers of ROIs");
    }
    for (std::size_t i = 0; i < quick.size(); ++i) {
        const auto& a = quick[i].voxels;
        const auto& b = careful.rois[i].voxels;
        if (a.size() != b.size()) {
            fuzzFailure("ROI " + std::to_string(i) + " has " + std::to_string(a.size()) +
                        " voxels the quick way, " + std::to_string(b.size()) + " the careful way");
        }
        for (std::size_t v = 0; v < a.size(); ++v) {
            if (a[v].x != b[v].x || a[v].y != b[v].y || a[v].z != b[v].z) {
                fuzzFailure("voxel " + std::to_string(v) + " of ROI " + std::to_string(i) +
                            " differs between the quick way and the careful way");
            }
        }
    }
}

void checkSameMessage(std::string_view message, std::string_view text) {
    const CarefulReading careful = readCarefully(text);
    if (careful.message != message) {
        fuzzFailure("the quick way says \"" + std::string(message) + "\", the careful way \"" +
                    careful.message + "\"");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        const std::vector<HostRoi> rois = parseRoiText(text, fileName);
        checkAcceptance(text, rois.size());
        checkSameRois(rois, text);
    } catch (const RoiFileError& error) {
        checkRejection(text, error.what());
        checkSameMessage(error.what(), text);
    } catch (const std::exception& error) {
        fuzzFailure(std::string("an exception other than RoiFileError: ") + error.what());
    } catch (...) {
        fuzzFailure("an exception other than RoiFileError, not even a std::exception");
    }
    return 0;
}
