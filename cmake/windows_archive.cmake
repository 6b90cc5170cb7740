# The release archive of the Windows tree, made by every build of it (`make windows`):
# varn-unit-windows-x64.zip with varn-unit.exe, the editor varn-editor.exe, the delivered KWCFG.DAT and the Japanese read-me
# (UTF-8 with a byte order mark, CRLF line ends), all at the top of the archive.
find_program(VARN_ZIP zip REQUIRED)
set(VARN_ARCHIVE ${CMAKE_BINARY_DIR}/varn-unit-windows-x64.zip)
set(VARN_ARCHIVE_FILES
    $<TARGET_FILE:varn-unit>
    $<TARGET_FILE:varn-editor>
    ${PROJECT_SOURCE_DIR}/data/KWCFG.DAT
    ${PROJECT_SOURCE_DIR}/data/windows/README.txt)
add_custom_command(OUTPUT ${VARN_ARCHIVE}
    COMMAND ${CMAKE_COMMAND} -E rm -f ${VARN_ARCHIVE}
    COMMAND ${VARN_ZIP} -q -j -X ${VARN_ARCHIVE} ${VARN_ARCHIVE_FILES}
    DEPENDS ${VARN_ARCHIVE_FILES} varn-unit varn-editor
    COMMENT "Packing varn-unit-windows-x64.zip" VERBATIM)
add_custom_target(windows_archive ALL DEPENDS ${VARN_ARCHIVE})
