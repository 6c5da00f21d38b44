# cmake -D SCRIPT=path -D README=path -D BUILD=folder [-D NETNS=ON] -P RunWalkthrough.cmake, from the
# top folder: fails when README does not show SCRIPT whole (as an indented block) or when the
# script ends with another code than 0.

file(READ ${SCRIPT} script)
file(READ ${README} readme)
# The script as a Markdown code block: each line indented by four blanks, blank lines left empty.
string(STRIP "${script}" script)
string(REPLACE "\n" "\n    " block "    ${script}")
string(APPEND block "\n")
set(previous "")
while(NOT block STREQUAL previous)
  set(previous "${block}")
  string(REPLACE "\n    \n" "\n\n" block "${block}")
endwhile()
string(FIND "${readme}" "${block}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "${README} does not show ${SCRIPT} as it stands (indented by four blanks)")
endif()

if(NETNS)
  set(command unshare --net sh -c "ip link set lo up && exec \"$0\"" ./${SCRIPT})
else()
  set(command ./${SCRIPT})
endif()
# Without a login session's runtime folder, Qt would leave one in the temporary folder: the run gets
# one of its own, removed after it.
set(environment BUILD=${BUILD})
if("$ENV{XDG_RUNTIME_DIR}" STREQUAL "")
  execute_process(COMMAND mktemp -d -t walkthrough-runtime.XXXXXX OUTPUT_VARIABLE runtime
                  OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  list(APPEND environment XDG_RUNTIME_DIR=${runtime})
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E env ${environment} ${command} RESULT_VARIABLE result)
if(runtime)
  file(REMOVE_RECURSE ${runtime})
endif()
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${SCRIPT} ended with ${result}")
endif()
