# What `cmake --install` puts below its prefix: the programs, the barcode library with the headers a
# caller compiles against and its pkg-config file, and the documentation; Skiffpane's translations are
# installed beside the rules that make them (its screens and control modules are compiled into it).
# Every path inside the prefix is relative, so the prefix is chosen at install time and an installed
# tree can be moved as a whole.

# Programs find the shared libraries beside them, wherever the prefix lies.
file(RELATIVE_PATH _lib_from_bin ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_LIBDIR})
set_target_properties(linkhold skiffpane glyphcast barcode-render PROPERTIES INSTALL_RPATH "$ORIGIN/${_lib_from_bin}")
set_target_properties(barcodes platform_gdi PROPERTIES INSTALL_RPATH "$ORIGIN")

install(TARGETS linkhold skiffpane glyphcast barcode-render RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS barcodes platform_gdi LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})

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

# The READMEs, in the folders they describe (they link to each other so).
set(_readmes README.md)
foreach(dir platform framework barcodes glyphcast linkhold skiffpane tools bench fuzz)
  file(GLOB_RECURSE _found RELATIVE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/${dir}/README.md)
  list(APPEND _readmes ${_found})
endforeach()
foreach(readme ${_readmes})
  get_filename_component(_folder ${readme} DIRECTORY)
  install(FILES ${PROJECT_SOURCE_DIR}/${readme} DESTINATION ${CMAKE_INSTALL_DOCDIR}/${_folder})
endforeach()
