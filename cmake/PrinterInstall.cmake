# What `cmake --install` puts below its prefix: the programs and their manual pages, the barcode library
# with the headers a caller compiles against, its pkg-config file and CMake package, and the
# documentation of the installed programs; Skiffpane's translations are
# installed beside the rules that make them (its screens and control modules are compiled into it).
# Every path inside the prefix is relative, so the prefix is chosen at install time and an installed
# tree can be moved as a whole.

# Programs find the shared libraries beside them, wherever the prefix lies.
file(RELATIVE_PATH _lib_from_bin ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_LIBDIR})
set_target_properties(linkhold skiffpane glyphcast barcode-render PROPERTIES INSTALL_RPATH "$ORIGIN/${_lib_from_bin}")
set_target_properties(barcodes platform_gdi PROPERTIES INSTALL_RPATH "$ORIGIN")
# Both libraries carry the project's version; the device context goes by a name of this project's, so
# that it meets no other library of a common name in the loader's folders.
set_target_properties(barcodes platform_gdi PROPERTIES VERSION ${PROJECT_VERSION} SOVERSION ${PROJECT_VERSION_MAJOR})
set_target_properties(platform_gdi PROPERTIES OUTPUT_NAME barcodes-gdi)

install(TARGETS linkhold skiffpane glyphcast barcode-render RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS barcodes platform_gdi LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})

# A manual page for each program, made from what the program answers to --help and --version.
find_program(PRINTER_HELP2MAN help2man REQUIRED)
set(_man_dir ${PROJECT_BINARY_DIR}/man/man1)
set(_pages)
foreach(entry
    "linkhold=the printer's network configuration service"
    "skiffpane=the printer's firmware-upgrade screens"
    "glyphcast=renders label documents into print jobs"
    "barcode-render=draws one barcode symbol as a PNG")
  string(REGEX MATCH "^[^=]+" _program "${entry}")
  string(REGEX REPLACE "^[^=]+=" "" _what "${entry}")
  set(_page ${_man_dir}/${_program}.1)
  add_custom_command(OUTPUT ${_page}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${_man_dir}
    COMMAND ${PRINTER_HELP2MAN} --no-info --section=1 "--name=${_what}" --output=${_page} $<TARGET_FILE:${_program}>
    DEPENDS ${_program}
    VERBATIM)
  list(APPEND _pages ${_page})
endforeach()
add_custom_target(manual_pages ALL DEPENDS ${_pages})
install(FILES ${_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# The exported interface and every header it includes, below one folder of its own so that a caller
# writes the includes as the tree does ("barcodes/YBarcodeInterface.h", "platform/gdi/Gdi.h").
set(BARCODES_INCLUDE_SUBDIR barcodes)
foreach(header
    barcodes/BarcodeError.h
    barcodes/BarcodeOptions.h
    barcodes/BarcodeSettings.h
    barcodes/BarcodeValues.h
    barcodes/MicroPdfSizeMode.h
    barcodes/SymbologyId.h
    barcodes/YBarcodeInterface.h
    barcodes/aztec/Aztec.h
    barcodes/aztec/AztecMesa.h
    barcodes/databar/DataBar.h
    barcodes/maxicode/MaxiCode.h
    platform/gdi/DeviceContext.h
    platform/gdi/Gdi.h
    platform/gdi/GdiObject.h
    platform/gdi/GdiTypes.h)
  get_filename_component(_folder ${header} DIRECTORY)
  install(FILES ${PROJECT_SOURCE_DIR}/${header}
          DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/${BARCODES_INCLUDE_SUBDIR}/${_folder})
endforeach()

file(RELATIVE_PATH BARCODES_PC_PREFIX ${CMAKE_INSTALL_FULL_LIBDIR}/pkgconfig ${CMAKE_INSTALL_PREFIX})
string(REGEX REPLACE "/$" "" BARCODES_PC_PREFIX "${BARCODES_PC_PREFIX}")
file(RELATIVE_PATH BARCODES_PC_LIBDIR ${CMAKE_INSTALL_PREFIX} ${CMAKE_INSTALL_FULL_LIBDIR})
file(RELATIVE_PATH BARCODES_PC_INCLUDEDIR ${CMAKE_INSTALL_PREFIX}
     ${CMAKE_INSTALL_FULL_INCLUDEDIR}/${BARCODES_INCLUDE_SUBDIR})
configure_file(${PROJECT_SOURCE_DIR}/cmake/barcodes.pc.in ${PROJECT_BINARY_DIR}/barcodes.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/barcodes.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

# find_package(barcodes CONFIG): the same library as imported targets, found relative to the package's
# own folder as the pkg-config file is.
include(CMakePackageConfigHelpers)
set(_package_dir ${CMAKE_INSTALL_LIBDIR}/cmake/barcodes)
file(RELATIVE_PATH BARCODES_CMAKE_PREFIX ${CMAKE_INSTALL_PREFIX}/${_package_dir} ${CMAKE_INSTALL_PREFIX})
set(BARCODES_CMAKE_LIBDIR ${CMAKE_INSTALL_LIBDIR})
set(BARCODES_CMAKE_INCLUDEDIR ${CMAKE_INSTALL_INCLUDEDIR}/${BARCODES_INCLUDE_SUBDIR})
configure_file(${PROJECT_SOURCE_DIR}/cmake/barcodesConfig.cmake.in ${PROJECT_BINARY_DIR}/barcodesConfig.cmake.in @ONLY)
file(GENERATE OUTPUT ${PROJECT_BINARY_DIR}/barcodesConfig.cmake INPUT ${PROJECT_BINARY_DIR}/barcodesConfig.cmake.in)
write_basic_package_version_file(${PROJECT_BINARY_DIR}/barcodesConfigVersion.cmake VERSION ${PROJECT_VERSION}
                                 COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/barcodesConfig.cmake ${PROJECT_BINARY_DIR}/barcodesConfigVersion.cmake
        DESTINATION ${_package_dir})

# The READMEs of what is installed, in the folders they describe (they link to each other so), naming
# the installed programs and translations by their installed paths. Those of the simulators and the
# benchmarks describe what is not installed, and stay in the source tree.
set(_readmes README.md)
foreach(dir platform framework barcodes glyphcast linkhold skiffpane)
  file(GLOB_RECURSE _found RELATIVE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/${dir}/README.md)
  list(APPEND _readmes ${_found})
endforeach()
foreach(readme ${_readmes})
  install(CODE "
    set(SOURCE_DIR \"${PROJECT_SOURCE_DIR}\")
    set(README ${readme})
    set(WORK_DIR \"${PROJECT_BINARY_DIR}/doc\")
    set(BIN_DIR ${CMAKE_INSTALL_BINDIR})
    set(DATA_DIR ${CMAKE_INSTALL_DATADIR})
    set(DOC_DIR ${CMAKE_INSTALL_DOCDIR})
    include(\"${PROJECT_SOURCE_DIR}/cmake/InstallReadme.cmake\")")
endforeach()
