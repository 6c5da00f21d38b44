# Project-wide build settings and the helpers every folder uses.

add_compile_options(-Wall -Wextra)

if(PRINTER_SANITIZE)
  string(REPLACE "," ";" _sanitizers "${PRINTER_SANITIZE}")
  foreach(s ${_sanitizers})
    add_compile_options(-fsanitize=${s})
    add_link_options(-fsanitize=${s})
  endforeach()
  add_compile_options(-fno-omit-frame-pointer -fno-sanitize-recover=all)
endif()

if(PRINTER_BUILD_FUZZ)
  # Everything a fuzz target links is instrumented for coverage and checked by ASan and UBSan; any
  # sanitizer report ends the run as a failure (UBSan would otherwise print and carry on).
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer
                      -fno-sanitize-recover=all)
  add_link_options(-fsanitize=address,undefined)
endif()

# Adds every direct subfolder of the current folder that has a CMakeLists.txt; a tests/ folder only
# when the tests are built, so that nothing only they use is looked for.
function(printer_add_subfolders)
  file(GLOB _children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}
       ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT _children)
  foreach(child ${_children})
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${child}
       AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt
       AND (PRINTER_BUILD_TESTS OR NOT child STREQUAL "tests"))
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()

# printer_add_gtest(NAME name LABELS l1 [l2...] SOURCES s... [LIBS l...] [ENVIRONMENT k=v...])
# One GoogleTest binary whose cases are registered with ctest under the given labels.
function(printer_add_gtest)
  cmake_parse_arguments(T "" "NAME;TIMEOUT" "LABELS;SOURCES;LIBS;ENVIRONMENT" ${ARGN})
  if(NOT PRINTER_BUILD_TESTS)
    return()
  endif()
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 120)
  endif()
  add_executable(${T_NAME} ${T_SOURCES})
  set_target_properties(${T_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  target_compile_definitions(${T_NAME} PRIVATE
    PRINTER_SOURCE_DIR="${PROJECT_SOURCE_DIR}" PRINTER_BINARY_DIR="${PROJECT_BINARY_DIR}")
  # Each case is its own ctest entry (so they run in parallel), registered from the binary's own
  # listing right after it is linked.
  string(REPLACE ";" "|" _labels "${T_LABELS}")
  string(REPLACE ";" "|" _environment "${T_ENVIRONMENT}")
  set(_list ${CMAKE_CURRENT_BINARY_DIR}/${T_NAME}_cases.cmake)
  add_custom_command(TARGET ${T_NAME} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -D EXECUTABLE=$<TARGET_FILE:${T_NAME}> -D OUTPUT=${_list}
            -D LABELS=${_labels} -D TIMEOUT=${T_TIMEOUT} "-D ENVIRONMENT=${_environment}"
            -D WORKDIR=${CMAKE_CURRENT_BINARY_DIR} -P ${PROJECT_SOURCE_DIR}/cmake/GTestList.cmake
    VERBATIM)
  # ctest reads the list only once the binary has been built.
  set(_include ${CMAKE_CURRENT_BINARY_DIR}/${T_NAME}_include.cmake)
  file(WRITE ${_include} "if(EXISTS \"${_list}\")\n  include(\"${_list}\")\nendif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${_include})
endfunction()

# printer_add_benchmark(NAME name SOURCES s... [LIBS l...]): a Google Benchmark binary in bin/.
function(printer_add_benchmark)
  cmake_parse_arguments(B "" "NAME" "SOURCES;LIBS" ${ARGN})
  find_package(benchmark REQUIRED)
  add_executable(${B_NAME} ${B_SOURCES})
  target_link_libraries(${B_NAME} PRIVATE ${B_LIBS} benchmark::benchmark)
  target_compile_definitions(${B_NAME} PRIVATE PRINTER_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
endfunction()

# printer_add_fuzzer(NAME name SOURCES s... [LIBS l...] CORPUS dir [MAX_LEN bytes]): a libFuzzer
# target (clang only). `make fuzz` runs each one over its corpus for a short while, with inputs of up
# to MAX_LEN bytes (default 65536: frames and label documents of the size they have in use).
function(printer_add_fuzzer)
  cmake_parse_arguments(F "" "NAME;CORPUS;MAX_LEN" "SOURCES;LIBS" ${ARGN})
  if(NOT F_MAX_LEN)
    set(F_MAX_LEN 65536)
  endif()
  add_executable(${F_NAME} ${F_SOURCES})
  target_compile_options(${F_NAME} PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_options(${F_NAME} PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_libraries(${F_NAME} PRIVATE ${F_LIBS})
  set_target_properties(${F_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
  file(APPEND ${CMAKE_BINARY_DIR}/fuzz-targets.txt "${F_NAME} ${F_MAX_LEN} ${F_CORPUS}\n")
endfunction()

# printer_add_walkthrough(NAME name SCRIPT path README path LABELS l... [NETNS] [TIMEOUT s])
# A README's walkthrough, a script named by its path from the top folder: the test checks that the
# README shows the script as it stands, then runs it from the top folder against this build (BUILD);
# a line on stderr that no README of the tree quotes whole (in backticks, or indented) fails it.
# NETNS runs it in a network namespace of its own, for a walkthrough that needs a fixed port.
function(printer_add_walkthrough)
  cmake_parse_arguments(W "NETNS" "NAME;SCRIPT;README;TIMEOUT" "LABELS" ${ARGN})
  if(NOT PRINTER_BUILD_TESTS)
    return()
  endif()
  if(NOT W_TIMEOUT)
    set(W_TIMEOUT 120)
  endif()
  add_test(NAME ${W_NAME}
           COMMAND ${CMAKE_COMMAND} -D SCRIPT=${W_SCRIPT} -D README=${W_README} -D BUILD=${PROJECT_BINARY_DIR}
                   -D NETNS=${W_NETNS} -P ${PROJECT_SOURCE_DIR}/cmake/RunWalkthrough.cmake
           WORKING_DIRECTORY ${PROJECT_SOURCE_DIR})
  # Under the sanitizers the programs it runs keep fontconfig's caches for their life, as every program
  # test's do; the suppression is silent so that what the program prints stays what the README shows.
  set_tests_properties(${W_NAME} PROPERTIES LABELS "${W_LABELS}" TIMEOUT ${W_TIMEOUT} ENVIRONMENT
    "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/platform/printing/tests/lsan.supp:print_suppressions=0")
endfunction()
