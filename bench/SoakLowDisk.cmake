# Runs the soak with a free-space limit no disk meets and checks that it stops before the first
# session, says why, counts nothing as a failure and exits with its low-disk code.
execute_process(
  COMMAND ${SOAK} --sessions 5 --jobs 2 --min-seconds 1 --max-seconds 2 --min-free-mb 1e15 --dir ${DIR}
  RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
set(all "${out}${err}")
foreach(expected "stopped starting sessions: [0-9]+ MB free" "\\| 0 \\| 0 \\| 0 \\| 0 \\| 0 \\| - \\| - \\|"
                 "stopped early: 0 of 5 sessions")
  if(NOT all MATCHES "${expected}")
    message(FATAL_ERROR "expected \"${expected}\" in:\n${all}")
  endif()
endforeach()
if(NOT code EQUAL 3)
  message(FATAL_ERROR "exit code ${code}, expected 3:\n${all}")
endif()
