# Checks the plug-in's help page (run as a test with cmake -P):
#   -DTIDY=<tidy> -DPAGE=<the configured PelmoraPluginHelpindex.html> -DLOG_LINES=<run_log_lines.h>
# 1. tidy, a real HTML checker, finds no error and no warning in it.
# 2. Every line the plug-in can log (each text constant of run_log_lines.h) appears in the page's
#    text, so that the page cannot fall behind the code. The comparison is on what a reader
#    sees: tags stripped, entities read, white space collapsed; a "%s" stands for any text, so
#    each fixed part around it must appear. Lines of white space only (the separators) are not
#    looked for.
if(NOT TIDY)
    message(FATAL_ERROR "tidy is not installed: run scripts/install-deps.sh (Debian's tidy)")
endif()

execute_process(COMMAND "${TIDY}" -quiet -errors "${PAGE}"
                RESULT_VARIABLE tidy_status ERROR_VARIABLE tidy_report)
# tidy: 0 clean, 1 warnings, 2 errors.
if(NOT tidy_status EQUAL 0)
    message(FATAL_ERROR "tidy finds problems in ${PAGE}:\n${tidy_report}")
endif()

# What a reader sees: tags stripped, entities read, white space collapsed.
function(visible_text html result)
    string(REGEX REPLACE "<style[^>]*>.*</style>" " " text "${html}")
    string(REGEX REPLACE "<[^>]*>" "" text "${text}")
    string(REPLACE "&lt;" "<" text "${text}")
    string(REPLACE "&gt;" ">" text "${text}")
    string(REPLACE "&quot;" "\"" text "${text}")
    string(REPLACE "&#39;" "'" text "${text}")
    string(REPLACE "&nbsp;" " " text "${text}")
    string(REPLACE "&amp;" "&" text "${text}")
    string(REGEX REPLACE "[ \t\r\n]+" " " text "${text}")
    set(${result} "${text}" PARENT_SCOPE)
endfunction()

file(READ "${PAGE}" page_html)
visible_text("${page_html}" page_text)

# Each "inline constexpr char kName[] = "..." "...";", its literals joined as the compiler joins
# them. The texts may hold neither an escaped quote nor a semicolon (a CMake list separator).
file(READ "${LOG_LINES}" header)
string(REGEX MATCHALL "constexpr char k[A-Za-z]+\\[\\] =([ \t\r\n]*\"[^\"]*\")+" declarations
       "${header}")
if(NOT declarations)
    message(FATAL_ERROR "no log lines found in ${LOG_LINES}")
endif()

set(missing "")
set(checked 0)
foreach(declaration IN LISTS declarations)
    if(NOT declaration MATCHES "^constexpr char (k[A-Za-z]+)")
        message(FATAL_ERROR "cannot read the log line \"${declaration}\" of ${LOG_LINES}: "
                            "a semicolon or an escaped quote in it?")
    endif()
    set(name "${CMAKE_MATCH_1}")
    string(REGEX MATCHALL "\"[^\"]*\"" literals "${declaration}")
    string(REPLACE "\"" "" line "${literals}")
    string(REPLACE ";" "" line "${line}") # the literals, joined
    visible_text("${line}" line_text)
    string(REPLACE "%s" ";" parts "${line_text}")
    foreach(part IN LISTS parts)
        string(STRIP "${part}" part)
        if(part STREQUAL "")
            continue()
        endif()
        string(FIND "${page_text}" "${part}" at)
        if(at EQUAL -1)
            string(APPEND missing "  ${name}: \"${part}\"\n")
        endif()
    endforeach()
    math(EXPR checked "${checked} + 1")
endforeach()

if(missing)
    message(FATAL_ERROR "${PAGE} does not explain these log lines of ${LOG_LINES}:\n${missing}")
endif()
message(STATUS "${PAGE}: tidy finds nothing, and all ${checked} log lines are explained")
