# Builds each probe target and passes only if every one fails to compile
# because its include is not found.
string(REPLACE "," ";" probes "${PROBES}")
foreach(probe ${probes})
  execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} --target ${probe}
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(result EQUAL 0)
    message(FATAL_ERROR "${probe} compiled: game code can reach a library that only the platform or the shell may see")
  endif()
  if(NOT output MATCHES "No such file or directory")
    message(FATAL_ERROR "${probe} failed for another reason:\n${output}")
  endif()
  message(STATUS "${probe}: does not compile, as it should")
endforeach()
