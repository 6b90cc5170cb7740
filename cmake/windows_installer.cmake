# The Windows installer of the Windows tree, made by every build of it (`make windows`) with
# NSIS: varn-editor-setup-VERSION.exe from packaging/windows/varn-editor.nsi, with both programs,
# the delivered KWCFG.DAT and the Japanese read-me.
find_program(VARN_MAKENSIS makensis REQUIRED)
set(VARN_INSTALLER ${CMAKE_BINARY_DIR}/varn-editor-setup-${PROJECT_VERSION}.exe)
set(VARN_INSTALLER_SCRIPT ${PROJECT_SOURCE_DIR}/packaging/windows/varn-editor.nsi)
add_custom_command(OUTPUT ${VARN_INSTALLER}
    COMMAND ${VARN_MAKENSIS} -V2 -INPUTCHARSET UTF8
        -DVERSION=${PROJECT_VERSION}
        -DEDITOR=$<TARGET_FILE:varn-editor>
        -DUNIT=$<TARGET_FILE:varn-unit>
        -DSETTINGS=${PROJECT_SOURCE_DIR}/data/KWCFG.DAT
        -DREADME=${PROJECT_SOURCE_DIR}/data/windows/README.txt
        -DOUTFILE=${VARN_INSTALLER}
        ${VARN_INSTALLER_SCRIPT}
    DEPENDS ${VARN_INSTALLER_SCRIPT} ${PROJECT_SOURCE_DIR}/data/KWCFG.DAT
        ${PROJECT_SOURCE_DIR}/data/windows/README.txt varn-unit varn-editor
    COMMENT "Making varn-editor-setup-${PROJECT_VERSION}.exe" VERBATIM)
add_custom_target(windows_installer ALL DEPENDS ${VARN_INSTALLER})
