# For the whole-binary scripts that work in a scratch folder of their own under /tmp, outside
# the source and build trees: the folder, commands run in it, and failures that say where it is.
#   include(ScratchFolder.cmake)
#   scratch_folder(ringtoss-thing)   # sets `root`
#   run(name command...)             # fails unless it exits 0; its stdout goes to <name>_out
#   fail(message)

macro(scratch_folder name)
  execute_process(COMMAND mktemp -d /tmp/${name}-XXXXXX OUTPUT_VARIABLE root
                  OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
endmacro()

function(fail message)
  message(FATAL_ERROR "${message}\n(the files stay in ${root})")
endfunction()

function(run name)
  execute_process(COMMAND ${ARGN} WORKING_DIRECTORY ${root} RESULT_VARIABLE status
                  OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status STREQUAL "0")
    fail("'${ARGN}' exited with ${status}\n--- stdout:\n${out}\n--- stderr:\n${err}")
  endif()
  set(${name}_out "${out}" PARENT_SCOPE)
endfunction()
