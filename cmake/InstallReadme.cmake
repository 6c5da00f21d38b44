# Run at install time, from install(CODE): installs README (a path from SOURCE_DIR) below
# <prefix>/DOC_DIR, with the installed programs and Skiffpane's translations named by their paths below
# the prefix (BIN_DIR, DATA_DIR) instead of the build's, and the pictures it shows beside it. The paths
# stay relative, so that the documentation stays true of a tree moved elsewhere. WORK_DIR holds the copy.
file(READ "${SOURCE_DIR}/${README}" _text)
string(REGEX REPLACE "build/bin/(linkhold|skiffpane|glyphcast|barcode-render)([^A-Za-z0-9_-]|$)"
       "${BIN_DIR}/\\1\\2" _text "${_text}")
string(REPLACE "build/bin/translations/" "${DATA_DIR}/skiffpane/translations/" _text "${_text}")
set(_note "> Installed with the programs, which it names by their paths below the installation prefix\n")
string(APPEND _note "> (`${BIN_DIR}/`, `${DATA_DIR}/`): run them from there, or with the prefix in front. What it says of\n")
string(APPEND _note "> building, testing, benchmarks and simulators concerns the source tree.\n\n")
file(WRITE "${WORK_DIR}/${README}" "${_note}${_text}")
get_filename_component(_folder "${README}" DIRECTORY)
file(INSTALL DESTINATION "${CMAKE_INSTALL_PREFIX}/${DOC_DIR}/${_folder}" TYPE FILE FILES "${WORK_DIR}/${README}")

# The pictures it shows, at the same place relative to it as in the source tree.
string(REGEX MATCHALL "<img src=\"[^\"]+\"" _pictures "${_text}")
foreach(_picture ${_pictures})
  string(REGEX REPLACE "^<img src=\"([^\"]+)\"$" "\\1" _picture "${_picture}")
  get_filename_component(_source "${SOURCE_DIR}/${_folder}/${_picture}" ABSOLUTE)
  get_filename_component(_place "${_folder}/${_picture}" DIRECTORY)
  file(INSTALL DESTINATION "${CMAKE_INSTALL_PREFIX}/${DOC_DIR}/${_place}" TYPE FILE FILES "${_source}")
endforeach()
