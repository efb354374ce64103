// nerolt_host_services.h - the services the Nerolt host exports to its plug-ins.
//
// A plug-in is not linked against the host. It finds these services at run time, by name, among
// the exports of the host executable, and calls them through pointers of the types below. Host
// and plug-in both compile this header: a plug-in to type its pointers, the stand-in host to
// check that what it exports has exactly these signatures. C++17, nothing else needed.
//
// FINDING THE SERVICES, in initPlugin (never while the library is loading):
//   Windows: the host executable is already loaded in the process, as "Nerolt.exe".
//       HMODULE host = GetModuleHandleA("Nerolt.exe");      // null: not loaded by Nerolt
//       auto* logText = reinterpret_cast<LogTextService*>(GetProcAddress(host, "tLogText"));
//   Linux (the stand-in host, an executable named "Nerolt", exports the same names):
//       void* host = dlopen(nullptr, RTLD_LAZY);             // the running program
//       auto* logText = reinterpret_cast<LogTextService*>(dlsym(host, "tLogText"));
//       dlclose(host);                                       // the addresses stay valid
//   A null address means the host lacks that service: test every pointer before calling it. Ask
//   tGetVersionOfNerolt first, and refuse (initPlugin returns false) a host older than you need.
//
// Contracts of the ten services below, for every call:
//   * They are plain C functions with the C calling convention (cdecl), called synchronously:
//     call them only from the thread that is running one of your operations, and each returns
//     before your code goes on. Not from a thread of your own (the host's services are not
//     thread-safe: hand what your thread found to the next hook and call the host there), and
//     not while the library loads or unloads (a global object's constructor or destructor,
//     DllMain). The stand-in host reports each such call as a contract violation and ignores a
//     call from another thread.
//   * A `char*` buffer belongs to the caller; the host fills it with NUL-terminated text WITHOUT
//     being told its size, so the sizes below are part of the contract. Give a buffer of at least
//     that size; and since a faulty host might not terminate the text, terminate it yourself at
//     its last byte before you read it.
//   * Texts handed to the host need only be valid during the call: the host copies what it keeps.
//     Nothing a service gives back is yours to free.
//   * Indices count from 0. Results not mentioned are not used.

// Writes the host's version through the three pointers: major, minor, sub-version.
using GetVersionOfNeroltService = void(int* major, int* minor, int* subVersion);
// Fills a 512-byte buffer with the path of the host's plug-ins folder.
using GetPluginsPathService = void(char* path);
// Shows one line in the host's log. The text may hold <b>, </b> and <br>, and may be "" or " ".
// It is at most kLogTextMaxLength bytes long, NUL not counted (the real host may cut a longer
// one), and in the host's 8-bit code page: the system's ANSI code page, Windows-1252 on Western
// systems. ASCII is safe everywhere; UTF-8 shows as other characters, and control characters
// (a line feed too) are no text: log one line per call, with <br> for a break. The log shows no
// markup but the three tags: write a '<' or '&' meant as text as &lt; or &amp;.
using LogTextService = void(const char* text);
// Shows the save dialog. Fills the 604-byte `fileName` with the chosen path, or "" on cancel.
// Waits for the user: call it at the end of a run, not from the step hooks.
using GetSaveFileNameService = void(const char* title, char* startFolder, const char* filter,
                                    char* fileName);
// The time point reached; equal to the expected number once the run is complete.
using GetCurrentTimePointService = int();
// The run's number of time points.
using GetExpectedNrOfTimePointsService = int();
// Fills a 604-byte buffer with the run's target folder: a path, with or without a separator
// ('\\' or '/') at its end; rely on neither, and add one before a file name unless it is there.
// tGetPluginsPath's folder likewise.
using GetTargetFolderService = void(char* folder);
// The number of ROIs defined. It may change between calls, and a faulty host may answer a
// negative or huge count: it is no promise of memory.
using GetNrOfROIsService = int();
// The number of voxels of ROI `roi`, which runs from 0 to tGetNrOfROIs() - 1. Outside that range
// the host answers 0, and the stand-in host reports a contract violation.
using GetNrOfVoxelsOfROIService = int(int roi);
// Writes x, y and z of one voxel of one ROI through the three pointers, in that order. `roi` runs
// from 0 to tGetNrOfROIs() - 1, `voxel` from 0 to tGetNrOfVoxelsOfROI(roi) - 1. Outside those
// ranges the host writes nothing, and the stand-in host reports a contract violation.
using GetCoordsOfVoxelOfROIService = void(int roi, int voxel, int* x, int* y, int* z);
// The host exports 32 more services (the list below). Their signatures are not part of this
// contract, so they get no type here: a plug-in may look them up, and learns their signatures
// from the host's maker before it calls one. The stand-in host does not offer them.
using UntypedHostService = void();

// Sizes, terminating zero included, of the buffers handed to the host.
inline constexpr int kPluginsPathBufferSize = 512;
inline constexpr int kHostTextBufferSize = 604;
// The longest text tLogText shows whole, NUL not counted: room for a path of a text buffer's
// size with every character written as an entity (&amp;), and words around it.
inline constexpr int kLogTextMaxLength = 4096;

// Every service of the host, in the order of the host's entry-point table:
// CALLED(name, Signature) for the ten whose contracts are above, UNCALLED(name) for the 32 others.
// The version service comes first and on its own, because it decides whether the host is usable.
#define NEROLT_VERSION_SERVICE(CALLED) CALLED(tGetVersionOfNerolt, GetVersionOfNeroltService)

#define NEROLT_OTHER_SERVICES(CALLED, UNCALLED)                                                    \
    UNCALLED(tGetNeroltPath)                                                                       \
    CALLED(tGetPluginsPath, GetPluginsPathService)                                                 \
    CALLED(tLogText, LogTextService)                                                               \
    UNCALLED(tMessageBox)                                                                          \
    UNCALLED(tYesNoMessageBox)                                                                     \
    UNCALLED(tGetIntegerInput)                                                                     \
    UNCALLED(tGetFloatInput)                                                                       \
    UNCALLED(tGetTextInput)                                                                        \
    UNCALLED(tGetOpenFileName)                                                                     \
    CALLED(tGetSaveFileName, GetSaveFileNameService)                                               \
    CALLED(tGetCurrentTimePoint, GetCurrentTimePointService)                                       \
    CALLED(tGetExpectedNrOfTimePoints, GetExpectedNrOfTimePointsService)                           \
    UNCALLED(tGetDimsOfFunctionalData)                                                             \
    UNCALLED(tGetProjectName)                                                                      \
    UNCALLED(tGetWatchFolder)                                                                      \
    CALLED(tGetTargetFolder, GetTargetFolderService)                                               \
    UNCALLED(tGetFeedbackFolder)                                                                   \
    UNCALLED(tGetCurrentProtocolCondition)                                                         \
    UNCALLED(tGetFullNrOfPredictors)                                                               \
    UNCALLED(tGetCurrentNrOfPredictors)                                                            \
    UNCALLED(tGetNrOfConfoundPredictors)                                                           \
    UNCALLED(tGetValueOfDesignMatrix)                                                              \
    UNCALLED(tGetNrOfContrasts)                                                                    \
    CALLED(tGetNrOfROIs, GetNrOfROIsService)                                                       \
    UNCALLED(tGetMeanOfROI)                                                                        \
    CALLED(tGetNrOfVoxelsOfROI, GetNrOfVoxelsOfROIService)                                         \
    UNCALLED(tGetBetaOfROI)                                                                        \
    CALLED(tGetCoordsOfVoxelOfROI, GetCoordsOfVoxelOfROIService)                                   \
    UNCALLED(tGetValueOfVoxelAtTime)                                                               \
    UNCALLED(tGetTimeCourseData)                                                                   \
    UNCALLED(tGetBetaOfVoxel)                                                                      \
    UNCALLED(tGetBetaMaps)                                                                         \
    UNCALLED(tGetMapValueOfVoxel)                                                                  \
    UNCALLED(tGetContrastMaps)                                                                     \
    UNCALLED(tRegisterMaps)                                                                        \
    UNCALLED(tSetPluginMapName)                                                                    \
    UNCALLED(tSetDisplayStatusOfMap)                                                               \
    UNCALLED(tUpdateMapList)                                                                       \
    UNCALLED(tSetPluginMapsThreshold)                                                              \
    UNCALLED(tShowPluginMaps)                                                                      \
    UNCALLED(tGetPluginMaps)

#define NEROLT_HOST_SERVICES(CALLED, UNCALLED)                                                     \
    NEROLT_VERSION_SERVICE(CALLED)                                                                 \
    NEROLT_OTHER_SERVICES(CALLED, UNCALLED)
