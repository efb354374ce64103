# Checks that every text the plug-in can log comes from merge/run_log_lines.h (run as a test with
# cmake -P, -DSOURCE_DIR=<the project's folder>): no call in the plug-in's code hands the host's
# log a text, or a format for one, written in place. So that header is the complete list of what
# a user can read, which the help page must explain.
cmake_minimum_required(VERSION 3.25)

file(GLOB_RECURSE sources "${SOURCE_DIR}/plugin/*.h" "${SOURCE_DIR}/plugin/*.cpp"
     "${SOURCE_DIR}/merge/*.h" "${SOURCE_DIR}/merge/*.cpp")
list(FILTER sources EXCLUDE REGEX "/run_log_lines\\.h$")

# logText("..."), logFailure("...") or logFailure<...>("..."), and any literal in a snprintf call.
set(text_in_place "(logText|logFailure(<[^>]*>)?)[ \t\n]*\\([ \t\n]*\"")
set(format_in_place "snprintf[ \t\n]*\\([^;\"]*\"")

set(problems "")
foreach(source IN LISTS sources)
    file(READ "${source}" text)
    string(REGEX MATCHALL "${text_in_place}|${format_in_place}" found "${text}")
    foreach(call IN LISTS found)
        string(APPEND problems "  ${source}: ${call}...\n")
    endforeach()
endforeach()

if(problems)
    message(FATAL_ERROR "Log texts written in place; give them a name in merge/run_log_lines.h:\n"
                        "${problems}")
endif()
list(LENGTH sources count)
message(STATUS "${count} source files log only the lines of merge/run_log_lines.h")
