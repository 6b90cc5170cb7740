; The Windows installer, varn-editor-setup-VERSION.exe, made by cmake/windows_installer.cmake:
; both programs, the delivered settings file and the read-me, Start-menu entries, .vz4 opened by
; the editor, and an uninstaller listed under 設定 → アプリ that takes all of it away again (the
; user's settings folder only when asked). It installs for the user who runs it (the default, in
; %LOCALAPPDATA%\Programs, no administrator rights) or for every user of the computer (Program
; Files, HKLM, the all-users Start menu), chosen on its second page or by /CURRENTUSER or
; /ALLUSERS on the command line (with /S, silently). It never asks for elevation itself: an
; all-users install by an installer without administrator rights is refused before anything is
; written, with a message (exit code 740 when silent).
; Defined by the build: VERSION, EDITOR, UNIT, SETTINGS, README, OUTFILE.
; A 64-bit installer for the 64-bit programs (and for a Wine without 32-bit support).
Target amd64-unicode
ManifestDPIAware true
RequestExecutionLevel user
SetCompressor /SOLID lzma

!include "MUI2.nsh"
!include "LogicLib.nsh"
!include "FileFunc.nsh"
!include "nsDialogs.nsh"

!define PRODUCT "リアルタイムヴェルダリスユニットエディター"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\varn-editor"
!define CLASSES "Software\Classes"
!define FILE_TYPE "varn-editor.vz4"
!define MENU_FOLDER "$SMPROGRAMS\${PRODUCT}"

; ERROR_ELEVATION_REQUIRED, the exit code of an all-users run without administrator rights.
!define NEEDS_ADMIN 740
!define ADMIN_REQUIRED "すべてのユーザー用のインストールには管理者権限が必要です。\
    インストーラーを右クリックして「管理者として実行」で起動し直すか、「自分だけ」を選んでください。"
!define UN_ADMIN_REQUIRED "すべてのユーザー用にインストールされたエディターを取り除くには管理者権限が必要です。\
    $INSTDIR\uninstall.exe を右クリックして「管理者として実行」で起動してください。"

Name "${PRODUCT}"
OutFile "${OUTFILE}"
; No InstallDir: the folder follows the mode, and one given by /D= is kept whatever the mode.
BrandingText "${PRODUCT} ${VERSION}"
; The Japanese page's own "インストール(&I)" is wider than its button.
InstallButtonText "インストール"

!define MUI_ABORTWARNING
!insertmacro MUI_PAGE_WELCOME
Page custom ModePageShow ModePageLeave
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
; The language's own "アンインストール元:" is wider than its label.
!define MUI_UNCONFIRMPAGE_TEXT_LOCATION "フォルダー:"
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_COMPONENTS
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "Japanese"

; "CurrentUser" or "AllUsers"; the uninstaller finds its own from where it is.
Var Mode
; 1 when this process may write for every user (Program Files, HKLM).
Var IsAdmin
; The folder given by /D=, kept whatever the mode.
Var GivenDir
Var ModePage.CurrentUser
Var ModePage.AllUsers

!macro READ_ADMIN
    UserInfo::GetAccountType
    Pop $0
    ${If} $0 == "Admin"
        StrCpy $IsAdmin 1
    ${Else}
        StrCpy $IsAdmin 0
    ${EndIf}
!macroend

; The mode's shell folders ($SMPROGRAMS, SHCTX) and its default folder.
Function SetMode
    Exch $0
    StrCpy $Mode $0
    ${If} $Mode == "AllUsers"
        SetShellVarContext all
        StrCpy $0 "$PROGRAMFILES64\varn-editor"
    ${Else}
        SetShellVarContext current
        StrCpy $0 "$LOCALAPPDATA\Programs\varn-editor"
    ${EndIf}
    ${If} $GivenDir != ""
        StrCpy $0 $GivenDir
    ${EndIf}
    StrCpy $INSTDIR $0
    Pop $0
FunctionEnd

Function .onInit
    StrCpy $GivenDir $INSTDIR
    !insertmacro READ_ADMIN
    ${GetParameters} $R0
    StrCpy $R1 "CurrentUser"
    ClearErrors
    ${GetOptions} $R0 "/ALLUSERS" $R2
    ${IfNot} ${Errors}
        StrCpy $R1 "AllUsers"
        ClearErrors
        ${GetOptions} $R0 "/CURRENTUSER" $R2
        ${IfNot} ${Errors}
            MessageBox MB_OK|MB_ICONSTOP "/ALLUSERS と /CURRENTUSER は、どちらか一つだけを指定してください。" /SD IDOK
            SetErrorLevel 2
            Quit
        ${EndIf}
        ${If} $IsAdmin != 1
            MessageBox MB_OK|MB_ICONSTOP "${ADMIN_REQUIRED}" /SD IDOK
            SetErrorLevel ${NEEDS_ADMIN}
            Quit
        ${EndIf}
    ${EndIf}
    Push $R1
    Call SetMode
FunctionEnd

Function ModePageShow
    !insertmacro MUI_HEADER_TEXT "インストールの種類" "このエディターを使う人を選んでください。"
    nsDialogs::Create 1018
    Pop $0
    ${NSD_CreateRadioButton} 0 4u 100% 12u "自分だけ(&M)"
    Pop $ModePage.CurrentUser
    ${NSD_CreateLabel} 12u 18u -12u 26u "あなたのフォルダー (%LOCALAPPDATA%\Programs) に入れます。\
        スタートメニューの項目と .vz4 の関連付けは、あなただけのものです。管理者権限は要りません。"
    Pop $0
    ${NSD_CreateRadioButton} 0 52u 100% 12u "このコンピューターのすべてのユーザー(&A)"
    Pop $ModePage.AllUsers
    ${If} $IsAdmin == 1
        StrCpy $1 ""
    ${Else}
        StrCpy $1 "$\r$\n(このインストーラーは管理者として実行されていません。)"
    ${EndIf}
    ${NSD_CreateLabel} 12u 66u -12u 38u "Program Files に入れ、スタートメニューの項目と .vz4 の関連付けを\
        すべてのユーザーに設定します。管理者権限が必要です。$1"
    Pop $0
    ${NSD_CreateLabel} 0 112u 100% 24u "コマンドラインでは /CURRENTUSER か /ALLUSERS で選べます (/S と一緒に使うと、\
        ページを表示せずにインストールします)。"
    Pop $0
    ${If} $Mode == "AllUsers"
        ${NSD_Check} $ModePage.AllUsers
        ${NSD_SetFocus} $ModePage.AllUsers
    ${Else}
        ${NSD_Check} $ModePage.CurrentUser
        ${NSD_SetFocus} $ModePage.CurrentUser
    ${EndIf}
    nsDialogs::Show
FunctionEnd

Function ModePageLeave
    ${NSD_GetState} $ModePage.AllUsers $0
    ${If} $0 == ${BST_CHECKED}
        ${If} $IsAdmin != 1
            MessageBox MB_OK|MB_ICONEXCLAMATION "${ADMIN_REQUIRED}"
            Abort
        ${EndIf}
        StrCpy $0 "AllUsers"
    ${Else}
        StrCpy $0 "CurrentUser"
    ${EndIf}
    ; A folder chosen on the next page is kept when the user comes back without changing the mode.
    ${If} $0 != $Mode
        Push $0
        Call SetMode
    ${EndIf}
FunctionEnd

Section "ユニットエディター (必須)" SecProgram
    SectionIn RO
    ; The folder that holds the installation folder, when this installation made it (a first
    ; per-user one makes %LOCALAPPDATA%\Programs): the uninstaller takes it away again if empty.
    ${GetParent} $INSTDIR $R0
    ${If} ${FileExists} "$R0\*.*"
        ReadRegStr $R0 SHCTX "${UNINSTALL_KEY}" "MadeParentFolder"
    ${EndIf}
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

    ; .vz4 files open in the editor, for this user or for all (SHCTX: HKCU or HKLM, by the mode).
    WriteRegStr SHCTX "${CLASSES}\.vz4" "" "${FILE_TYPE}"
    WriteRegStr SHCTX "${CLASSES}\${FILE_TYPE}" "" "リアルタイムヴェルダリス ユニットデータ"
    WriteRegStr SHCTX "${CLASSES}\${FILE_TYPE}\DefaultIcon" "" "$INSTDIR\bin\varn-editor.exe,0"
    WriteRegStr SHCTX "${CLASSES}\${FILE_TYPE}\shell\open\command" "" \
        '"$INSTDIR\bin\varn-editor.exe" "%1"'
    System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'

    ; 設定 → アプリ
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\bin\varn-editor.exe,0"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
    ${If} $R0 != ""
        WriteRegStr SHCTX "${UNINSTALL_KEY}" "MadeParentFolder" $R0
    ${EndIf}
    WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

; The uninstaller removes what its own mode installed: it is the all-users one when the all-users
; uninstall key names its folder.
Function un.onInit
    !insertmacro READ_ADMIN
    ReadRegStr $0 HKLM "${UNINSTALL_KEY}" "InstallLocation"
    ${If} $0 != ""
    ${AndIf} $0 == $INSTDIR
        StrCpy $Mode "AllUsers"
        ${If} $IsAdmin != 1
            MessageBox MB_OK|MB_ICONSTOP "${UN_ADMIN_REQUIRED}" /SD IDOK
            SetErrorLevel ${NEEDS_ADMIN}
            Quit
        ${EndIf}
    ${Else}
        StrCpy $Mode "CurrentUser"
    ${EndIf}
FunctionEnd

Function un.UseModeFolders
    ${If} $Mode == "AllUsers"
        SetShellVarContext all
    ${Else}
        SetShellVarContext current
    ${EndIf}
FunctionEnd

Section "un.プログラム (必須)" SecUnProgram
    SectionIn RO
    Call un.UseModeFolders
    ReadRegStr $R0 SHCTX "${UNINSTALL_KEY}" "MadeParentFolder"
    Delete "$INSTDIR\bin\varn-editor.exe"
    Delete "$INSTDIR\bin\varn-unit.exe"
    RMDir "$INSTDIR\bin"
    Delete "$INSTDIR\share\varn-editor\KWCFG.DAT"
    RMDir "$INSTDIR\share\varn-editor"
    RMDir "$INSTDIR\share"
    Delete "$INSTDIR\README.txt"
    Delete "$INSTDIR\uninstall.exe"
    RMDir "$INSTDIR"
    ${If} $R0 != ""
        RMDir $R0
    ${EndIf}

    Delete "${MENU_FOLDER}\ユニットエディター.lnk"
    Delete "${MENU_FOLDER}\varn-unit コマンドプロンプト.lnk"
    Delete "${MENU_FOLDER}\お読みください.lnk"
    RMDir "${MENU_FOLDER}"

    ; .vz4 is left alone where another program has taken it since.
    ReadRegStr $0 SHCTX "${CLASSES}\.vz4" ""
    StrCmp $0 "${FILE_TYPE}" 0 +3
    DeleteRegValue SHCTX "${CLASSES}\.vz4" ""
    DeleteRegKey /ifempty SHCTX "${CLASSES}\.vz4"
    DeleteRegKey SHCTX "${CLASSES}\${FILE_TYPE}"
    System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
    DeleteRegKey SHCTX "${UNINSTALL_KEY}"
SectionEnd

; Not chosen unless the user asks: the settings, the backups and the journal of every game folder,
; of the user who uninstalls (in either mode: the other users' folders are theirs).
Section /o "un.設定フォルダー" SecUnSettings
    SetShellVarContext current
    RMDir /r "$APPDATA\varn-editor"
SectionEnd

!insertmacro MUI_UNFUNCTION_DESCRIPTION_BEGIN
    !insertmacro MUI_DESCRIPTION_TEXT ${SecUnProgram} "エディター、varn-unit、スタートメニューの項目、.vz4 の関連付け"
    !insertmacro MUI_DESCRIPTION_TEXT ${SecUnSettings} "%APPDATA%\varn-editor の設定ファイル、バックアップ、変更の記録も削除します"
!insertmacro MUI_UNFUNCTION_DESCRIPTION_END
