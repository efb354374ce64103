// command_line.cpp - turning the host's arguments into a scenario.
#include "command_line.h"

#include "counted.h"
#include "nerolt_host_services.h"

#include <charconv>
#include <tuple>

namespace {

// The text returned by commandLineHelp for -h and --help; the options, ranges and box voxel limits
// it states are the ones the parsing below enforces, so a change to one side needs the same change
// on the other.
const char kHelp[] =
    R"(Usage: Nerolt [options] PLUGIN [ROI-FILE...]
       Nerolt --validate [--scenario NAME] [--hook-timeout S] [--step-budget MS] PLUGIN
       Nerolt --validate --list-scenarios

A stand-in for the Nerolt host, for developing and testing plug-ins without it.
It loads the plug-in library PLUGIN (PelmoraPlugin.so or PelmoraPlugin.dll), shows
its metadata, links it to this host (initPlugin) and plays one run against it:
executePreRun, then executePreStep and executePostStep around every time point,
then executePostRun. The host offers the plug-in the same services, under the
same names, as the real host does.

The plug-in's log goes to standard output, the host's own messages (the save
dialog, problems found) to standard error.

ROIs (in the order given):
  ROI-FILE                 a ".roi" file; each of its voxel lists is one ROI
  --roi-box X0:X1,Y0:Y1,Z0:Z1
                           an ROI holding every voxel of this box, bounds
                           included ("7" for 7:7); numbered z, then y, then x;
                           at most 40000000 voxels in all boxes on a 32-bit
                           host, 400000000 on a 64-bit one
  --empty-roi              an ROI without voxels

The run:
  --time-points N          the run's expected number of time points (default 5)
  --stop-at T              the run stops after time point T, before it is
                           complete (T less than --time-points); the plug-in
                           sees an aborted run
  --completed              start the plug-in on a run that is already complete;
                           the host then only ends the run
  --runs N                 play N runs, one after the other (default 1)
  --objects N              create N plug-in objects at once; each plays every run
  --in-turn                with --objects: create, run and delete each object
                           before the next one is created
  --info                   show the metadata and initPlugin's answer; no run

The host:
  --host-version A.B.C     the version the host reports (default 3.0.0);
                           "none": the host writes nothing
  --plugins-path DIR       answer of tGetPluginsPath (default: PLUGIN's folder)
  --target-folder DIR      answer of tGetTargetFolder (default: .)

The save dialog:
  --save-as FILE           answer the save dialog with FILE; a relative name is
                           taken in the folder the dialog starts in, as a
                           dialog would. Repeat it for several dialogs; the
                           last answer is used again
  --cancel                 answer the next save dialog with Cancel
  With neither, the host asks on the terminal; without a terminal it cancels.

A misbehaving host, to see how a plug-in copes:
  --nr-of-rois-answers N,N,...    answers of tGetNrOfROIs, one per call, the
                                  last repeated (negative or huge is fine)
  --nr-of-voxels-answers N,N,...  answers of tGetNrOfVoxelsOfROI, likewise
  --unterminated-buffers   fill every text buffer to its last byte, without a
                           terminating zero
  --memory-limit MIB       limit the address space so that the plug-in's
                           allocations fail early (Linux)
  --stack-offset N         enter every call into a plug-in object with the
                           stack pointer N bytes (0, 4, 8 or 12) past a 16-byte
                           boundary, as code from Microsoft's compiler may
                           (32-bit Windows)

Checking a plug-in:
  Every call into a plug-in object is made as the real host makes it (on
  Windows, compiled for Microsoft's C++ ABI) and the stack pointer is checked
  after it: a plug-in that pops the wrong number of bytes breaks the contract.
  --check-heap             count the C run time's heap before each plug-in
                           object is created and after it is deleted: a block
                           left behind, a damaged heap, or a block the
                           plug-in frees twice breaks the contract (Windows)
  The contract's rules are checked too: a service called from a thread the
  plug-in started, or while its library loads or unloads; a thread still
  running after delete; an ROI or voxel index out of range. Console output of
  the plug-in's own, long log texts, markup other than <b>, </b> and <br>, and
  bytes outside the host's code page are warned of ("Nerolt: warning: ...").
  --trace-calls            show every call into a plug-in object: what it
                           returned, the host services it called and where
                           the stack pointer was
  --hook-timeout SECONDS   end the host when a call into the plug-in has not
                           returned after SECONDS (default 10: several volumes
                           of a scan; the real host would lose the session).
                           0: no limit, such as while a debugger holds a call
  --step-budget MS         what executePreStep and executePostStep may take
                           each (default 200: both together within 400 ms, so
                           that with a repetition time of 1 s, the shortest in
                           use, the rest of the second is left to the host's
                           own work on the volume). A slower call breaks the
                           contract; the slowest call of each operation is
                           shown. 0: no budget

Output:
  --raw-html               print the log as the raw HTML the plug-in sent,
                           instead of rendering <b>, <i> and <br>
  -h, --help               show this text
  --version                show the build's version and the commit it is made
                           from, and whether it is a release

Validating a plug-in:
  --validate               play the scenarios a plug-in should pass, each in a
                           process of its own: a complete run, an already
                           complete run, an aborted run, two objects in turn
                           and at once, several runs per object, a cancelled
                           save dialog, hostile counts (negative, far beyond
                           the ROIs held), unterminated buffers, a stack
                           aligned to 4 bytes (32-bit x86), every one with
                           --check-heap where it works (Windows). One line per
                           scenario says what went wrong and how to fix it;
                           a failure seen before is not explained again. A
                           call that does not return ends its scenario, and
                           the later ones are not run. Files the plug-in
                           saves go to a private temporary folder, removed
                           at the end, also when the validator is stopped
                           (Ctrl-C, or ended). Takes only the options below,
                           --hook-timeout and --step-budget
  --list-scenarios         with --validate: name the scenarios, and play none
  --scenario NAME          with --validate: play only the scenario NAME (as
                           --list-scenarios names it)

Exit status:
  0  the run was played, and the plug-in kept the host's contract
  1  the plug-in could not be loaded, createPlugin gave no object, or
     initPlugin refused this host
  2  a bad command line or ROI file; nothing was run
  3  the plug-in broke the host's contract: it moved the stack pointer, left
     memory behind or damaged the heap, called the host from its own thread
     or at load, left a thread running, used an index out of range, or its
     object is not laid out as the host's compiler lays it out
  4  the plug-in crashed the host (the message names the call, the module and
     the offset in it), or damaged the heap so that the host crashed or the C
     run time ended it after a call (the message names the last call)
  5  a hook ended the host: an exception escaped it, or it called abort() or
     std::terminate() (the message names the hook)
  6  the plug-in called a service of the real host that this stand-in host
     does not offer (it knows the contracts of ten services only)
  7  the stand-in host itself failed, such as running out of memory for its
     ROIs; not the plug-in's fault
  8  --validate: at least one scenario failed
  9  a call into the plug-in did not return within --hook-timeout (the message
     names the call and the time point)

Examples:
  Nerolt build/linux/bin/PelmoraPlugin.so --info
  Nerolt PelmoraPlugin.so examples/*.roi --target-folder out --save-as merged.roi
  Nerolt PelmoraPlugin.so --roi-box 0:9,0:9,0:4 --roi-box 5:14,5:14,2:6 --stop-at 3
  Nerolt --validate PelmoraPlugin.so
  Nerolt --validate --scenario aborted-run PelmoraPlugin.so
)";

// Parses the whole text as a decimal int with std::from_chars: "12" gives 12 and "-3" gives -3,
// while "+3", " 12", "12a" and "3000000000" (out of int range) all throw a CommandLineError that
// names `what`.
int parseInt(const std::string& text, const std::string& what) {
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // An empty text, such as the piece between the commas of "1,,2" or an empty part of a version,
    // is refused here as well.
    if (text.empty() || error != std::errc() || stop != end) {
        throw CommandLineError(what + ": \"" + text + "\" is not a whole number (32-bit)");
    }
    return value;
}

// A whole number from 0 to `most`.
int parseLimit(const std::string& text, const std::string& what, int most) {
    // Used for --hook-timeout (0 to 86400 seconds) and --step-budget (0 to 3600000 ms); 0 is
    // accepted because both options use it to turn the limit off.
    const int value = parseInt(text, what);
    if (value < 0 || value > most) {
        throw CommandLineError(what + ": " + text + " is not between 0 and " +
                               std::to_string(most));
    }
    return value;
}

// Bounds --runs and --objects to 1 through 1000, so 0 or a negative count is refused here rather
// than giving a run with nothing to play.
int parseCount(const std::string& text, const std::string& what) {
    const int count = parseInt(text, what);
    if (count < 1 || count > 1000) {
        throw CommandLineError(what + ": " + text + " is not between 1 and 1000");
    }
    return count;
}

// Splits the text at every comma and parses each piece: "3,-1,7" gives {3, -1, 7}. On the last
// piece comma is npos, and comma - start wraps to a huge length that substr clamps to the rest of
// the text. An empty piece, from a leading, trailing or doubled comma, throws.
std::vector<int> parseIntList(const std::string& text, const std::string& what) {
    std::vector<int> values;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = text.find(',', start);
        values.push_back(parseInt(text.substr(start, comma - start), what));
        if (comma == std::string::npos) {
            return values;
        }
        start = comma + 1;
    }
}

HostVersion parseVersion(const std::string& text) {
    const std::vector<std::string> parts = [&] {
        std::vector<std::string> pieces;
        std::size_t start = 0;
        for (std::size_t dot; (dot = text.find('.', start)) != std::string::npos; start = dot + 1) {
            pieces.push_back(text.substr(start, dot - start));
        }
        pieces.push_back(text.substr(start));
        return pieces;
    }();
    if (parts.size() != 3) {
        throw CommandLineError("--host-version: \"" + text +
                               "\" is not MAJOR.MINOR.SUB, such as 3.0.0, nor \"none\"");
    }
    return {parseInt(parts[0], "--host-version major"), parseInt(parts[1], "--host-version minor"),
            parseInt(parts[2], "--host-version sub-version")};
}

// "X0:X1" or "X" (a single value) as an inclusive range.
std::pair<int, int> parseRange(const std::string& text, const std::string& what) {
    // Without a colon, colon is npos and substr(0, npos) takes the whole text, so "7" gives {7,
    // 7}; "2:5" gives {2, 5} and "5:2" throws. A second colon, as in "1:2:3", leaves "2:3" for
    // parseInt, which refuses it.
    const std::size_t colon = text.find(':');
    const int first = parseInt(text.substr(0, colon), what);
    const int last = colon == std::string::npos ? first : parseInt(text.substr(colon + 1), what);
    if (last < first) {
        throw CommandLineError(what + ": the range \"" + text + "\" ends before it starts");
    }
    return {first, last};
}

// The most voxels the host holds in all its boxes together. A 32-bit host has 2 GiB of address
// space for itself and the plug-in, which copies the voxels it gathers: the host keeps itself to
// a quarter of it (12 bytes a voxel).
constexpr long long kMaxBoxVoxels = sizeof(void*) == 4 ? 40'000'000 : 400'000'000;
// Chosen by pointer size, the same test as the limit above, so the message names a 32-bit host
// only when the smaller limit applies.
constexpr const char* kHostKind = sizeof(void*) == 4 ? "a 32-bit host" : "this host";

// The bounds are inclusive, hence the + 1 on each axis: the box 0:9,0:9,0:4 holds 10 * 10 * 5 =
// 500 voxels. Each difference is taken in long long, so x1 - x0 cannot overflow int even when the
// bounds are at opposite ends of the int range.
long long voxelsIn(const RoiBox& box) {
    return (static_cast<long long>(box.x1) - box.x0 + 1) *
           (static_cast<long long>(box.y1) - box.y0 + 1) *
           (static_cast<long long>(box.z1) - box.z0 + 1);
}

// `voxelsBefore`: the voxels of the boxes given before this one; the total is checked here, at
// parse time, so that the host never starts to fill boxes it could not hold.
RoiBox parseBox(const std::string& text, long long& voxelsBefore) {
    // Carries the whole argument into every message, so a failure names the box as the user typed
    // it, with " (x)", " (y)" or " (z)" added for a bad range.
    const std::string what = "--roi-box " + text;
    std::vector<std::string> axes;
    std::size_t start = 0;
    // Splits on commas in the same way as parseIntList; "0:9,0:9,0:4" gives three axes, and two or
    // four pieces are refused just below.
    for (std::size_t comma; (comma = text.find(',', start)) != std::string::npos;
         start = comma + 1) {
        axes.push_back(text.substr(start, comma - start));
    }
    axes.push_back(text.substr(start));
    if (axes.size() != 3) {
        throw CommandLineError(what + ": expected three ranges X0:X1,Y0:Y1,Z0:Z1");
    }
    RoiBox box;
    std::tie(box.x0, box.x1) = parseRange(axes[0], what + " (x)");
    std::tie(box.y0, box.y1) = parseRange(axes[1], what + " (y)");
    std::tie(box.z0, box.z1) = parseRange(axes[2], what + " (z)");

    const long long count = voxelsIn(box);
    // The count is compared with the room still left instead of being added first. For example, on
    // a 64-bit host with 300000000 voxels already given, a box of 150000000 throws with "450000000
    // in all boxes".
    if (count > kMaxBoxVoxels - voxelsBefore) {
        throw CommandLineError(what + ": " + std::to_string(count) + " voxels, " +
                               std::to_string(voxelsBefore + count) + " in all boxes; " +
                               kHostKind + " holds at most " + std::to_string(kMaxBoxVoxels) +
                               " (use smaller boxes)");
    }
    // The running total grows only for a box that passed the check.
    voxelsBefore += count;
    return box;
}

// The host fills the plug-in's fixed-size buffers; a text that does not fit cannot be answered.
std::string checkedText(const std::string& text, int bufferSize, const std::string& what) {
    // The buffer must also hold a terminating zero, so a buffer of n bytes takes at most n - 1
    // characters: a text of n - 1 characters passes, and one of n characters throws.
    if (text.size() >= static_cast<std::size_t>(bufferSize)) {
        throw CommandLineError(what + ": " + std::to_string(text.size()) +
                               " characters do not fit the plug-in's " +
                               std::to_string(bufferSize) + "-byte buffer (at most " +
                               std::to_string(bufferSize - 1) + ")");
    }
    return text;
}

// Only 32-bit x86 code may be entered off the 16-byte alignment: elsewhere the calling
// conventions demand it, and a misaligned stack would be the host's fault, not the plug-in's.
int parseStackOffset(const std::string& text) {
    // The value is parsed on every platform, so a non-number gets the same message everywhere;
    // only 32-bit x86 then goes on to check it against the four allowed offsets.
    const int offset = parseInt(text, "--stack-offset");
#if defined(__i386__) || defined(_M_IX86)
    if (offset != 0 && offset != 4 && offset != 8 && offset != 12) {
        throw CommandLineError("--stack-offset: " + text + " is not 0, 4, 8 or 12");
    }
    return offset;
#else
    // On any other target every value, 0 included, is refused, because the option itself is not
    // available there.
    throw CommandLineError("--stack-offset " + std::to_string(offset) +
                           ": only a 32-bit x86 host can enter calls off the 16-byte alignment");
#endif
}

} // namespace

// Reads the arguments from left to right. A later option overwrites an earlier one, except
// --roi-box, --empty-roi, ROI files, --save-as and --cancel, which build up lists in order. The
// first argument that is not an option is the plug-in path and any later one is an ROI file. The
// checks that involve several options come after the loop, so they see the final values whatever
// the order of the arguments.
CommandLine parseCommandLine(const std::vector<std::string>& arguments) {
    CommandLine line;
    Scenario& scenario = line.scenario;
    bool stopAtGiven = false;
    // The running voxel total over all --roi-box options, which parseBox both checks and
    // increases.
    long long boxVoxels = 0;
    // The first option given that plays a run of its own, which --validate does not take.
    std::string runOption;

    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // Takes the next argument as this option's value and advances i, so the loop skips it; at
        // the end of the list it throws "... needs a value". The value is not checked for a
        // leading '-', so "--stop-at -1" reads -1, and "--save-as --cancel" answers with a file
        // named --cancel.
        const auto value = [&]() -> const std::string& {
            if (i + 1 >= arguments.size()) {
                throw CommandLineError(argument + " needs a value");
            }
            return arguments[++i];
        };

        const bool forValidator = argument == "--validate" || argument == "--scenario" ||
                                  argument == "--list-scenarios" || argument == "--hook-timeout" ||
                                  argument == "--step-budget";
        // Records the first option that is not meant for the validator, so that a --validate
        // refusal can name it; "-" alone is too short to count as an option.
        if (!forValidator && runOption.empty() && argument.size() > 1 && argument[0] == '-') {
            runOption = argument;
        }

        // Help and version return at once: later arguments are not read and none of the checks
        // below run, not even the one for a missing plug-in path.
        if (argument == "-h" || argument == "--help") {
            line.showHelp = true;
            return line;
        } else if (argument == "--version") {
            line.showVersion = true;
            return line;
        } else if (argument == "--time-points") {
            scenario.expectedTimePoints = parseInt(value(), argument);
        } else if (argument == "--stop-at") {
            scenario.stopAtTimePoint = parseInt(value(), argument);
            stopAtGiven = true;
        } else if (argument == "--completed") {
            scenario.startOnCompletedRun = true;
        } else if (argument == "--runs") {
            scenario.runs = parseCount(value(), argument);
        } else if (argument == "--objects") {
            scenario.objects = parseCount(value(), argument);
        } else if (argument == "--in-turn") {
            scenario.objectsInTurn = true;
        } else if (argument == "--info") {
            scenario.infoOnly = true;
        } else if (argument == "--roi-box") {
            // Stored with an empty file name, which marks a box rather than an ROI file; parseBox
            // also adds the box's voxels to boxVoxels.
            line.roiSources.push_back({"", parseBox(value(), boxVoxels)});
        } else if (argument == "--empty-roi") {
            // A default RoiBox with no file name stands for the ROI without voxels.
            line.roiSources.push_back({"", RoiBox{}});
        } else if (argument == "--validate") {
            line.validate = true;
        } else if (argument == "--scenario") {
            line.validateScenario = value();
        } else if (argument == "--list-scenarios") {
            line.listScenarios = true;
        } else if (argument == "--hook-timeout") {
            scenario.hookTimeoutSeconds = parseLimit(value(), argument, 86400);
        } else if (argument == "--step-budget") {
            scenario.stepBudgetMilliseconds = parseLimit(value(), argument, 3'600'000);
        } else if (argument == "--host-version") {
            const std::string& text = value();
            // "none" becomes an empty optional, which the help describes as a host that reports no
            // version; any other text must be MAJOR.MINOR.SUB.
            scenario.version =
                text == "none" ? std::nullopt : std::optional<HostVersion>(parseVersion(text));
        } else if (argument == "--plugins-path") {
            // Refused here so that no run starts with a text the plug-in's buffer could not take.
            scenario.pluginsPath = checkedText(value(), kPluginsPathBufferSize, argument);
        } else if (argument == "--target-folder") {
            scenario.targetFolder = checkedText(value(), kHostTextBufferSize, argument);
        } else if (argument == "--save-as") {
            const std::string& path = value();
            // An empty name is refused rather than taken as Cancel; only --cancel queues a Cancel
            // answer.
            if (path.empty()) {
                throw CommandLineError("--save-as needs a file name; use --cancel to cancel");
            }
            scenario.saveDialogAnswers.emplace_back(
                checkedText(path, kHostTextBufferSize, argument));
        } else if (argument == "--cancel") {
            // Kept in the same list as the --save-as answers and in the same order, with nullopt
            // standing for Cancel.
            scenario.saveDialogAnswers.emplace_back(std::nullopt);
        } else if (argument == "--nr-of-rois-answers") {
            // Giving the option again replaces the earlier list instead of adding to it.
            scenario.nrOfROIsAnswers = parseIntList(value(), argument);
        } else if (argument == "--nr-of-voxels-answers") {
            scenario.nrOfVoxelsAnswers = parseIntList(value(), argument);
        } else if (argument == "--unterminated-buffers") {
            scenario.unterminatedBuffers = true;
        } else if (argument == "--memory-limit") {
            // Zero and negative values throw just below; large values are accepted as given.
            scenario.memoryLimitMiB = parseInt(value(), argument);
            if (scenario.memoryLimitMiB <= 0) {
                throw CommandLineError("--memory-limit needs a positive number of MiB");
            }
        } else if (argument == "--stack-offset") {
            scenario.stackOffset = parseStackOffset(value());
        } else if (argument == "--check-heap") {
            scenario.checkHeap = true;
        } else if (argument == "--trace-calls") {
            scenario.traceCalls = true;
        } else if (argument == "--raw-html") {
            scenario.rawHtml = true;
        } else if (argument.size() > 1 && argument[0] == '-') {
            throw CommandLineError("unknown option " + argument);
        } else if (scenario.pluginPath.empty()) {
            scenario.pluginPath = argument;
        } else {
            // An ROI file is stored together with its position i in the argument list.
            line.roiSources.push_back({argument, {}, i});
        }
    }

    // --list-scenarios or --scenario without --validate is an error whatever else is given; when
    // both are given, the message names --list-scenarios.
    if ((line.listScenarios || !line.validateScenario.empty()) && !line.validate) {
        throw CommandLineError(std::string(line.listScenarios ? "--list-scenarios" : "--scenario") +
                               " goes with --validate");
    }
    // Listing the scenarios needs no plug-in, so this returns before the plug-in path is checked.
    if (line.listScenarios) {
        return line;
    }
    if (scenario.pluginPath.empty()) {
        throw CommandLineError("no plug-in given: name the plug-in library first");
    }
    // --roi-box and --empty-roi are options and so set runOption. When runOption is empty, every
    // ROI source is therefore a file, and front() names one of them.
    if (line.validate && (!runOption.empty() || !line.roiSources.empty())) {
        throw CommandLineError(
            "--validate plays its own scenarios: give it the plug-in library, and of the options "
            "only --scenario, --hook-timeout and --step-budget (not " +
            (runOption.empty() ? "the ROI file " + line.roiSources.front().roiFile : runOption) +
            ")");
    }
    // Checked before --stop-at so that the default stop point never copies a negative count.
    if (scenario.expectedTimePoints < 0) {
        throw CommandLineError("--time-points cannot be negative");
    }
    // Without --stop-at the run stops at its last time point, which makes it a complete run. With
    // --stop-at, T must lie from 0 to expectedTimePoints - 1: with 5 time points, 4 passes and 5
    // throws. With --time-points 0, no value of --stop-at passes.
    if (!stopAtGiven) {
        scenario.stopAtTimePoint = scenario.expectedTimePoints;
    } else if (scenario.stopAtTimePoint < 0 ||
               scenario.stopAtTimePoint >= scenario.expectedTimePoints) {
        // A run that stops at its last time point is complete: --stop-at gives an aborted run.
        throw CommandLineError("--stop-at " + std::to_string(scenario.stopAtTimePoint) +
                               " is outside the run of " +
                               counted(scenario.expectedTimePoints, "time point") +
                               ": a run that stops early stops before its last time point");
    }
    // --completed together with --stop-at is refused even when T itself is in range.
    if (scenario.startOnCompletedRun && stopAtGiven) {
        throw CommandLineError("--completed and --stop-at contradict each other");
    }
    return line;
}

// Fills z outermost, then y, then x, so the box 0:1,0:0,0:1 gives (0,0,0), (1,0,0), (0,0,1),
// (1,0,1). The loop counters are long long, so a bound of INT_MAX ends its loop instead of
// overflowing the counter.
HostRoi filledBox(const RoiBox& box) {
    HostRoi roi;
    roi.voxels.reserve(static_cast<std::size_t>(voxelsIn(box)));
    for (long long z = box.z0; z <= box.z1; ++z) {
        for (long long y = box.y0; y <= box.y1; ++y) {
            for (long long x = box.x0; x <= box.x1; ++x) {
                roi.voxels.push_back(
                    {static_cast<int>(x), static_cast<int>(y), static_cast<int>(z)});
            }
        }
    }
    return roi;
}

// Returns the static help text, which stays valid for the whole run of the program.
const char* commandLineHelp() {
    return kHelp;
}
