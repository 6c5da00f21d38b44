# cmake -D SCRIPT=path -D README=path -D BUILD=folder [-D NETNS=ON] -P RunWalkthrough.cmake, from the
# top folder: fails when README does not show SCRIPT whole (as an indented block), when the script
# ends with another code than 0, or when it writes a line on stderr that no README of the tree quotes
# word for word (in backticks, or as a line of an indented block): a good run says nothing a user would
# have to look up in vain.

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
execute_process(COMMAND ${CMAKE_COMMAND} -E env ${environment} ${command} RESULT_VARIABLE result
                ERROR_VARIABLE errors)
if(runtime)
  file(REMOVE_RECURSE ${runtime})
endif()
if(NOT errors STREQUAL "")
  message("${SCRIPT} on stderr:\n${errors}")
endif()
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${SCRIPT} ended with ${result}")
endif()

# A line is explained where a README quotes it whole: in backticks, or as a line of an indented block.
file(GLOB readmes README.md */README.md */*/README.md */*/*/README.md)
set(explanations "")
foreach(file ${readmes})
  file(READ ${file} text)
  string(APPEND explanations "\n${text}\n")
endforeach()
# Cut at each line end by hand: a list would join lines between an unmatched "[" and a "]".
while(NOT errors STREQUAL "")
  string(FIND "${errors}" "\n" end)
  if(end EQUAL -1)
    set(line "${errors}")
    set(errors "")
  else()
    string(SUBSTRING "${errors}" 0 ${end} line)
    math(EXPR end "${end} + 1")
    string(SUBSTRING "${errors}" ${end} -1 errors)
  endif()
  if(NOT line STREQUAL "")
    string(FIND "${explanations}" "`${line}`" quoted)
    string(FIND "${explanations}" "\n    ${line}\n" shown)
    if(quoted EQUAL -1 AND shown EQUAL -1)
      message(FATAL_ERROR "${SCRIPT} wrote on stderr what no README explains: ${line}")
    endif()
  endif()
endwhile()
