# Runs ZORVAT on INPUT at VERBOSE in a fresh WORKDIR and compares the console
# and report.txt with EXPECTED, the timing figures masked as '#'.
file(REMOVE_RECURSE ${WORKDIR})
file(MAKE_DIRECTORY ${WORKDIR})
execute_process(COMMAND ${ZORVAT} ${INPUT} verbose=${VERBOSE}
                WORKING_DIRECTORY ${WORKDIR}
                OUTPUT_VARIABLE console ERROR_VARIABLE errors RESULT_VARIABLE status)

function(masked text out)
  string(REGEX REPLACE "finished in [0-9.e+-]+ proc secs \\([0-9.e+-]+ world secs\\)"
         "finished in # proc secs (# world secs)" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

file(READ ${EXPECTED} expected)
masked("${console}" console)
set(report "")
if(EXISTS ${WORKDIR}/report.txt)
  file(READ ${WORKDIR}/report.txt report)
endif()
masked("${report}" report)

set(failed "")
if(NOT status EQUAL 0)
  string(APPEND failed "exit status ${status}, 0 expected\n")
endif()
if(NOT errors STREQUAL "")
  string(APPEND failed "unexpected standard error:\n${errors}\n")
endif()
if(NOT console STREQUAL expected)
  string(APPEND failed "console:\n[${console}]\nexpected:\n[${expected}]\n")
endif()
if(NOT report STREQUAL expected)
  string(APPEND failed "report.txt:\n[${report}]\nexpected:\n[${expected}]\n")
endif()
if(failed)
  message(FATAL_ERROR "${INPUT} verbose=${VERBOSE}:\n${failed}")
endif()
