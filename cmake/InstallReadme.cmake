# Run at install time, from install(CODE): installs README (a path from SOURCE_DIR) below
# <prefix>/DOC_DIR, with the installed programs and Skiffpane's translations named by their installed
# paths (BIN_DIR, DATA_DIR below the prefix) instead of the build's. WORK_DIR holds the copy.
file(READ "${SOURCE_DIR}/${README}" _text)
string(REGEX REPLACE "build/bin/(linkhold|skiffpane|glyphcast|barcode-render)([^A-Za-z0-9_-]|$)"
       "${CMAKE_INSTALL_PREFIX}/${BIN_DIR}/\\1\\2" _text "${_text}")
string(REPLACE "build/bin/translations/" "${CMAKE_INSTALL_PREFIX}/${DATA_DIR}/skiffpane/translations/" _text
       "${_text}")
set(_note "> Installed with the programs, which it names by their installed paths; what it says of building,\n")
string(APPEND _note "> testing, benchmarks and simulators concerns the source tree.\n\n")
file(WRITE "${WORK_DIR}/${README}" "${_note}${_text}")
get_filename_component(_folder "${README}" DIRECTORY)
file(INSTALL DESTINATION "${CMAKE_INSTALL_PREFIX}/${DOC_DIR}/${_folder}" TYPE FILE FILES "${WORK_DIR}/${README}")
