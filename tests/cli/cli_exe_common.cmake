# What the Wine scripts of pictavia-cli.exe share. Variables: EMULATOR, CLI, WORK.

# Runs the tool in WORK; fails unless it exits with expected. Leaves its output
# in last_out and last_err.
function(expect_exit expected)
  execute_process(COMMAND "${EMULATOR}" "${CLI}" ${ARGN} WORKING_DIRECTORY "${WORK}"
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL expected AND out STREQUAL "" AND err STREQUAL "")
    # The tool never fails silently: Wine itself did not start (seen while other
    # tests start or stop the same Wine server). Once more.
    execute_process(COMMAND "${EMULATOR}" "${CLI}" ${ARGN} WORKING_DIRECTORY "${WORK}"
                    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  endif()
  if(NOT status EQUAL expected)
    message(FATAL_ERROR "pictavia-cli ${ARGN}: exit ${status}, expected ${expected}\n${out}${err}")
  endif()
  set(last_out "${out}" PARENT_SCOPE)
  set(last_err "${err}" PARENT_SCOPE)
endfunction()

# Fails unless the two files in WORK hold the same bytes.
function(expect_same_file a b what)
  execute_process(COMMAND cmp "${WORK}/${a}" "${WORK}/${b}" RESULT_VARIABLE differ OUTPUT_QUIET)
  if(NOT differ EQUAL 0)
    message(FATAL_ERROR "${what}: ${a} and ${b} differ")
  endif()
endfunction()
