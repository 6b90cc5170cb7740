; The Windows installer, varn-editor-setup-VERSION.exe, made by cmake/windows_installer.cmake:
; both programs, the delivered settings file and the read-me for the user who runs it (no
; administrator rights), Start-menu entries, .vz4 opened by the editor, and an uninstaller listed
; under 設定 → アプリ that takes all of it away again (the user's settings folder only when asked).
; Defined by the build: VERSION, EDITOR, UNIT, SETTINGS, README, OUTFILE.
; A 64-bit installer for the 64-bit programs (and for a Wine without 32-bit support).
Target amd64-unicode
ManifestDPIAware true
RequestExecutionLevel user
SetCompressor /SOLID lzma

!include "MUI2.nsh"

!define PRODUCT "リアルタイムヴェルダリスユニットエディター"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\varn-editor"
!define CLASSES "Software\Classes"
!define FILE_TYPE "varn-editor.vz4"
!define MENU_FOLDER "$SMPROGRAMS\${PRODUCT}"

Name "${PRODUCT}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\varn-editor"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "${PRODUCT} ${VERSION}"
; The Japanese page's own "インストール(&I)" is wider than its button.
InstallButtonText "インストール"

!define MUI_ABORTWARNING
!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_COMPONENTS
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "Japanese"

Section "ユニットエディター (必須)" SecProgram
    SectionIn RO
    SetShellVarContext current
    SetOutPath "$INSTDIR\bin"
    File "/oname=varn-editor.exe" "${EDITOR}"
    File "/oname=varn-unit.exe" "${UNIT}"
    SetOutPath "$INSTDIR\share\varn-editor"
    File "/oname=KWCFG.DAT" "${SETTINGS}"
    SetOutPath "$INSTDIR"
    File "/oname=README.txt" "${README}"
    WriteUninstaller "$INSTDIR\uninstall.exe"

    ; The Start menu: the editor, and a command prompt in which varn-unit can be run by name.
    CreateDirectory "${MENU_FOLDER}"
    SetOutPath "$PROFILE"
    CreateShortcut "${MENU_FOLDER}\ユニットエディター.lnk" "$INSTDIR\bin\varn-editor.exe" "" \
        "$INSTDIR\bin\varn-editor.exe" 0
    CreateShortcut "${MENU_FOLDER}\varn-unit コマンドプロンプト.lnk" "$SYSDIR\cmd.exe" \
        '/k "set PATH=$INSTDIR\bin;%PATH%"' "$INSTDIR\bin\varn-unit.exe" 0
    CreateShortcut "${MENU_FOLDER}\お読みください.lnk" "$INSTDIR\README.txt"

    ; .vz4 files open in the editor, for this user.
    WriteRegStr HKCU "${CLASSES}\.vz4" "" "${FILE_TYPE}"
    WriteRegStr HKCU "${CLASSES}\${FILE_TYPE}" "" "リアルタイムヴェルダリス ユニットデータ"
    WriteRegStr HKCU "${CLASSES}\${FILE_TYPE}\DefaultIcon" "" "$INSTDIR\bin\varn-editor.exe,0"
    WriteRegStr HKCU "${CLASSES}\${FILE_TYPE}\shell\open\command" "" \
        '"$INSTDIR\bin\varn-editor.exe" "%1"'
    System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'

    ; 設定 → アプリ
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\bin\varn-editor.exe,0"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
    WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "un.プログラム (必須)" SecUnProgram
    SectionIn RO
    SetShellVarContext current
    Delete "$INSTDIR\bin\varn-editor.exe"
    Delete "$INSTDIR\bin\varn-unit.exe"
    RMDir "$INSTDIR\bin"
    Delete "$INSTDIR\share\varn-editor\KWCFG.DAT"
    RMDir "$INSTDIR\share\varn-editor"
    RMDir "$INSTDIR\share"
    Delete "$INSTDIR\README.txt"
    Delete "$INSTDIR\uninstall.exe"
    RMDir "$INSTDIR"

    Delete "${MENU_FOLDER}\ユニットエディター.lnk"
    Delete "${MENU_FOLDER}\varn-unit コマンドプロンプト.lnk"
    Delete "${MENU_FOLDER}\お読みください.lnk"
    RMDir "${MENU_FOLDER}"

    ; .vz4 is left alone where another program has taken it since.
    ReadRegStr $0 HKCU "${CLASSES}\.vz4" ""
    StrCmp $0 "${FILE_TYPE}" 0 +3
    DeleteRegValue HKCU "${CLASSES}\.vz4" ""
    DeleteRegKey /ifempty HKCU "${CLASSES}\.vz4"
    DeleteRegKey HKCU "${CLASSES}\${FILE_TYPE}"
    System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
    DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd

; Not chosen unless the user asks: the settings, the backups and the journal of every game folder.
Section /o "un.設定フォルダー" SecUnSettings
    SetShellVarContext current
    RMDir /r "$APPDATA\varn-editor"
SectionEnd

!insertmacro MUI_UNFUNCTION_DESCRIPTION_BEGIN
    !insertmacro MUI_DESCRIPTION_TEXT ${SecUnProgram} "エディター、varn-unit、スタートメニューの項目、.vz4 の関連付け"
    !insertmacro MUI_DESCRIPTION_TEXT ${SecUnSettings} "%APPDATA%\varn-editor の設定ファイル、バックアップ、変更の記録も削除します"
!insertmacro MUI_UNFUNCTION_DESCRIPTION_END
