# Checks that the troubleshooting table of the author's guide has a row for every report the
# stand-in host and its validator can print (run as a test with cmake -P):
#   -DSOURCES=<the host's source folder>  -DGUIDE=<docs/writing-a-plugin.md>
# The reports are read from where they are made, so that a new one fails this check until the
# guide explains it. A report is the text handed to one of the host's report sinks:
#   "Nerolt: error: ..." and the crash handlers' "Nerolt: ..." lines, endHostNow(status, text),
#   contractViolations.push_back(text), noteOnce(session, text), noteIndexMistake(kind, text),
#   warn(session, flag, text) and hostFailedIn(service, text).
# Of each, the longest piece of literal text stands for it: that piece must be in a row of the
# table (a line starting with "|" after the heading "## When something goes wrong").
cmake_minimum_required(VERSION 3.25)

file(READ "${GUIDE}" guide)
string(FIND "${guide}" "## When something goes wrong" start)
if(start EQUAL -1)
    message(FATAL_ERROR "${GUIDE} has no section \"When something goes wrong\"")
endif()
string(SUBSTRING "${guide}" ${start} -1 section)
string(FIND "${section}" "\n## " next)
if(NOT next EQUAL -1)
    string(SUBSTRING "${section}" 0 ${next} section)
endif()
string(REGEX MATCHALL "\n\\|[^\n]*" rows "${section}")
string(JOIN "\n" table ${rows})
# The table writes "|" in code as "\|"; reports carry none.
string(REPLACE "\\|" "|" table "${table}")

file(GLOB_RECURSE sources "${SOURCES}/*.cpp")
set(missing "")
set(count 0)
foreach(source IN LISTS sources)
    file(READ "${source}" code)
    # Statements that hand a text to a sink, up to the end of the statement.
    string(REGEX MATCHALL
           "(std::cerr << \"Nerolt: error: |writeToStandardError\\(\"Nerolt: |endHostNow\\(|contractViolations\\.push_back\\(|noteOnce\\(session, |noteIndexMistake\\(|warn\\(session, |hostFailedIn\\()[^;]*;"
           statements "${code}")
    foreach(statement IN LISTS statements)
        string(REGEX MATCHALL "\"([^\"\\\\]|\\\\.)*\"" literals "${statement}")
        set(longest "")
        foreach(literal IN LISTS literals)
            string(REGEX REPLACE "^\"(.*)\"$" "\\1" text "${literal}")
            string(REPLACE "\\\"" "\"" text "${text}")
            string(REPLACE "\\n" "" text "${text}")
            string(REGEX REPLACE "^Nerolt: (error: )?" "" text "${text}")
            string(STRIP "${text}" text)
            string(REGEX REPLACE "[,:;.(]+$" "" text "${text}")
            string(STRIP "${text}" text)
            string(LENGTH "${text}" length)
            string(LENGTH "${longest}" longestLength)
            if(length GREATER longestLength)
                set(longest "${text}")
            endif()
        endforeach()
        string(LENGTH "${longest}" length)
        if(length LESS 12)
            continue() # nothing literal enough to stand for it (a text built elsewhere)
        endif()
        math(EXPR count "${count} + 1")
        string(FIND "${table}" "${longest}" found)
        if(found EQUAL -1)
            file(RELATIVE_PATH where "${SOURCES}" "${source}")
            string(APPEND missing "\n  ${where}: \"${longest}\"")
        endif()
    endforeach()
endforeach()
if(count LESS 10)
    message(FATAL_ERROR "only ${count} reports found in ${SOURCES}: the sinks were renamed?")
endif()
if(missing)
    message(FATAL_ERROR "the troubleshooting table of ${GUIDE} has no row with these reports:${missing}")
endif()
message(STATUS "every one of the ${count} reports of the host has a row in ${GUIDE}")
