; The installer of one architecture: both programs and the licence, a
; Start-menu shortcut and an entry among the installed programs, for all users
; of the machine (Program Files, the machine's registry and Start menu) or for
; the one who runs it (their own programs folder, registry and Start menu,
; with no administrator rights). make_installer.cmake builds it, defining:
;   VERSION, ARCH (x64 or x86), BITS (64 or 32), VENDOR, HOMEPAGE, ICON,
;   LICENSE, FILE_LIST (a script of the macros InstallFiles, RemoveFiles and
;   RefuseFilesInUse for the files CPack staged for the zip), SIGN (signs a
;   file, where tools/release was given a certificate) and OUTFILE.
;
; Its exit code is what an administrator's deployment tool reads, as it
; reads Windows Installer's: 0 installed; 1603 failed (a file that could not
; be written or replaced, a newer version installed already), with nothing of
; this install left behind, or the install that was there as it was; 1618
; another of these installers is running; 1639 a switch it does not know, or
; a /D= that NSIS did not take. A
; silent install (/S) never asks or waits: it fails with the code.

!define DISPLAY_NAME "IPv4 Address Table (${BITS}-bit)"
!define FAILED 1603
!define ANOTHER_INSTALL_RUNNING 1618
!define INVALID_COMMAND_LINE 1639
!define ENTRY "Software\Microsoft\Windows\CurrentVersion\Uninstall\ipaddrtable-windows-${ARCH}"
; Each architecture's folders: per user, the two would otherwise share one.
!if ${BITS} == 64
  !define PER_MACHINE_FOLDER "$PROGRAMFILES64\ipaddrtable"
  !define PER_USER_FOLDER ipaddrtable
!else
  !define PER_MACHINE_FOLDER "$PROGRAMFILES\ipaddrtable"
  !define PER_USER_FOLDER ipaddrtable-x86
!endif

Name "${DISPLAY_NAME}"
OutFile "${OUTFILE}"
SetCompressor /SOLID lzma
ManifestDPIAware true
!uninstfinalize '"${SIGN}" "%1"'
!finalize '"${SIGN}" "%1"'

VIProductVersion ${VERSION}.0
VIAddVersionKey /LANG=1033 ProductName "IPv4 Address Table"
VIAddVersionKey /LANG=1033 ProductVersion ${VERSION}
VIAddVersionKey /LANG=1033 FileVersion ${VERSION}
VIAddVersionKey /LANG=1033 FileDescription "Installs ${DISPLAY_NAME}"
VIAddVersionKey /LANG=1033 CompanyName "${VENDOR}"
VIAddVersionKey /LANG=1033 LegalCopyright "Copyright (c) 2026 ${VENDOR}. MIT License."

; An administrator chooses, on the first page or with /AllUsers or
; /CurrentUser; anyone else installs for themselves. Run again, the installer
; takes the mode of the install it finds.
!define MULTIUSER_EXECUTIONLEVEL Highest
!define MULTIUSER_MUI
!define MULTIUSER_INSTALLMODE_COMMANDLINE
!define MULTIUSER_INSTALLMODE_DEFAULT_REGISTRY_KEY "${ENTRY}"
!define MULTIUSER_INSTALLMODE_DEFAULT_REGISTRY_VALUENAME InstallLocation
!define MULTIUSER_INSTALLMODE_FUNCTION ChooseFolder
!define MULTIUSER_INSTALLMODEPAGE_TEXT_TOP \
  "Setup will install ${DISPLAY_NAME}.$\r$\n$\r$\nInstall it for everyone who uses this computer, or only for you (no administrator rights needed). $(^ClickNext)"
!include MultiUser.nsh
!include MUI2.nsh
!include FileFunc.nsh
!include LogicLib.nsh
!include WordFunc.nsh
!include StrFunc.nsh
${Using:StrFunc} StrStr

Var FolderGiven  ; by /D= on the command line
Var StartMenuFolder
Var Previous  ; the folder of the install that was there, if any

; Ends the install with CODE, saying why where anyone is there to read it.
!macro Fail CODE WHY
  SetErrorLevel ${CODE}
  MessageBox MB_OK|MB_ICONSTOP "${WHY}" /SD IDOK
  Quit
!macroend

; A file the install would replace and cannot write, most likely a program
; that is running, fails the install before anything is touched.
!macro RefuseIfInUse FILE
  ${If} ${FileExists} "${FILE}"
    ClearErrors
    FileOpen $0 "${FILE}" a
    ${If} ${Errors}
      !insertmacro Fail ${FAILED} "${DISPLAY_NAME} cannot replace ${FILE}: close the program and run setup again."
    ${EndIf}
    FileClose $0
  ${EndIf}
!macroend

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!insertmacro MULTIUSER_PAGE_INSTALLMODE
!insertmacro MUI_PAGE_LICENSE "${LICENSE}"
!insertmacro MUI_PAGE_DIRECTORY
!define MUI_STARTMENUPAGE_DEFAULTFOLDER "${DISPLAY_NAME}"
!define MUI_STARTMENUPAGE_REGISTRY_ROOT SHCTX
!define MUI_STARTMENUPAGE_REGISTRY_KEY "${ENTRY}"
!define MUI_STARTMENUPAGE_REGISTRY_VALUENAME StartMenuFolder
!insertmacro MUI_PAGE_STARTMENU Application $StartMenuFolder
!insertmacro MUI_PAGE_INSTFILES
; No "Run" on the finish page: the installer may run elevated, and so would
; the program it started.
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE English

; The mode's folder, unless /D= named one or an install of this mode is
; already somewhere: a repair or an upgrade replaces the files where they are.
Function ChooseFolder
  ${If} $FolderGiven != ""
    StrCpy $INSTDIR $FolderGiven
    Return
  ${EndIf}
  ReadRegStr $INSTDIR SHCTX "${ENTRY}" InstallLocation
  ${If} $INSTDIR != ""
    Return
  ${EndIf}
  ${If} $MultiUser.InstallMode == AllUsers
    StrCpy $INSTDIR "${PER_MACHINE_FOLDER}"
  ${Else}
    GetKnownFolderPath $INSTDIR {5CD7AEE2-2219-4A67-B85D-6C9CE15660CB}  ; the user's own programs
    ${If} $INSTDIR == ""
      StrCpy $INSTDIR "$LOCALAPPDATA\Programs"
    ${EndIf}
    StrCpy $INSTDIR "$INSTDIR\${PER_USER_FOLDER}"
  ${EndIf}
FunctionEnd

; Each word of the command line must be a switch this installer takes: one it
; does not may be a mistyped one that matters, such as /s for /S, which
; would show the pages and wait on a machine where nobody reads them.
Function RefuseUnknownSwitches
  ${GetParameters} $R7  ; without the /D= that NSIS took
  StrCpy $R7 "$R7 "     ; a space ends the last word too
  StrCpy $R5 ""
  StrLen $R4 $R7
  StrCpy $R3 0
  ${DoWhile} $R3 < $R4
    StrCpy $R6 $R7 1 $R3
    ${If} $R6 != " "
      StrCpy $R5 "$R5$R6"
    ${ElseIf} $R5 != ""
      ${IfNot} $R5 S== "/S"
      ${AndIfNot} $R5 S== "/NCRC"
      ${AndIfNot} $R5 == "/AllUsers"
      ${AndIfNot} $R5 == "/CurrentUser"
      ${AndIfNot} $R5 == "/AllowDowngrade"
        !insertmacro Fail ${INVALID_COMMAND_LINE} "Unknown switch $R5: setup takes /S, /AllUsers, /CurrentUser, /AllowDowngrade and /D=folder (last)."
      ${EndIf}
      StrCpy $R5 ""
    ${EndIf}
    IntOp $R3 $R3 + 1
  ${Loop}
FunctionEnd

Function .onInit
  StrCpy $FolderGiven $INSTDIR
  ; NSIS takes /D= only last, unquoted and with a full path, and drops it from
  ; $CMDLINE whether it took it or not; one it did not take would otherwise
  ; install somewhere the administrator did not mean. The system keeps the
  ; command line as it was given.
  System::Call 'kernel32::GetCommandLineW() w .r1'
  ${StrStr} $1 $1 "/D="
  ${If} $1 != ""
  ${AndIf} $FolderGiven == ""
    !insertmacro Fail ${INVALID_COMMAND_LINE} "/D= takes a full path (C:\Folder), last on the command line and without quotes, even with spaces: $1"
  ${EndIf}
  Call RefuseUnknownSwitches
  ; One of these installers at a time: two would write one folder and entry.
  System::Call 'kernel32::CreateMutexW(p 0, i 1, w "ipaddrtable-setup-${ARCH}") p .r1 ?e'
  Pop $0
  ${If} $0 == 183  ; ERROR_ALREADY_EXISTS
    !insertmacro Fail ${ANOTHER_INSTALL_RUNNING} "Another setup of ${DISPLAY_NAME} is running: wait for it to finish."
  ${EndIf}
  !insertmacro MULTIUSER_INIT
  ; A newer version is not replaced by an older one unless asked for.
  ReadRegStr $1 SHCTX "${ENTRY}" DisplayVersion
  ${If} $1 != ""
    ${VersionCompare} $1 ${VERSION} $2
    ${GetParameters} $R9
    ClearErrors
    ${GetOptions} $R9 "/AllowDowngrade" $3
    ${If} $2 == 1
    ${AndIf} ${Errors}
      !insertmacro Fail ${FAILED} "${DISPLAY_NAME} $1 is installed, which is newer than ${VERSION}: run setup with /AllowDowngrade to replace it."
    ${EndIf}
  ${EndIf}
FunctionEnd

!include "${FILE_LIST}"
!include "${__FILEDIR__}/folders_made.nsh"

; The shortcuts, then the Start-menu folder and those above it that the user
; named, once empty.
!macro RemoveShortcuts
  Delete "$SMPROGRAMS\$StartMenuFolder\IPv4 Address Table.lnk"
  Delete "$SMPROGRAMS\$StartMenuFolder\Uninstall.lnk"
  StrCpy $0 "$SMPROGRAMS\$StartMenuFolder"
  ${DoUntil} $0 == $SMPROGRAMS
    ${IfThen} $0 == "" ${|} ${ExitDo} ${|}
    RMDir $0
    ${GetParent} $0 $0
  ${Loop}
!macroend

; Takes away what a failed install wrote, unless it wrote over an install
; that was there: then that install stays as it was found.
Function RollBack
  SetOutPath $TEMP  ; a folder is not removed while it is the current one
  ${If} $Previous == ""
    !insertmacro RemoveShortcuts
    !insertmacro RemoveFiles
    Delete "$INSTDIR\Uninstall.exe"
    RMDir $INSTDIR
    Call RemoveFoldersMade
  ${EndIf}
FunctionEnd

Section "-Programs"
  SetDateSave off  ; no build's file times in the installer, so that two builds are the same
  !insertmacro RefuseFilesInUse
  ReadRegStr $Previous SHCTX "${ENTRY}" InstallLocation
  ClearErrors
  !insertmacro InstallFiles
  WriteUninstaller "$INSTDIR\Uninstall.exe"
  ${If} ${Errors}
    Call RollBack
    !insertmacro Fail ${FAILED} "${DISPLAY_NAME} could not be written into $INSTDIR."
  ${EndIf}

  !insertmacro MUI_STARTMENU_WRITE_BEGIN Application
    ClearErrors  ; the page's own look for a folder named before sets it
    SetOutPath "$INSTDIR\bin"  ; the shortcut's working folder
    CreateDirectory "$SMPROGRAMS\$StartMenuFolder"
    CreateShortCut "$SMPROGRAMS\$StartMenuFolder\IPv4 Address Table.lnk" "$INSTDIR\bin\ipaddrtable.exe"
    CreateShortCut "$SMPROGRAMS\$StartMenuFolder\Uninstall.lnk" "$INSTDIR\Uninstall.exe"
  !insertmacro MUI_STARTMENU_WRITE_END
  ${If} ${Errors}
    Call RollBack
    !insertmacro Fail ${FAILED} "The Start menu's shortcuts of ${DISPLAY_NAME} could not be made."
  ${EndIf}

  ; The entry, last, once everything it speaks of is in place: what it is,
  ; where, how large, how to remove it, with or without asking.
  WriteRegStr SHCTX "${ENTRY}" DisplayName "${DISPLAY_NAME}"
  WriteRegStr SHCTX "${ENTRY}" DisplayVersion ${VERSION}
  WriteRegStr SHCTX "${ENTRY}" Publisher "${VENDOR}"
  WriteRegStr SHCTX "${ENTRY}" DisplayIcon "$INSTDIR\bin\ipaddrtable.exe"
  WriteRegStr SHCTX "${ENTRY}" URLInfoAbout "${HOMEPAGE}"
  WriteRegStr SHCTX "${ENTRY}" InstallLocation $INSTDIR
  WriteRegStr SHCTX "${ENTRY}" UninstallString '"$INSTDIR\Uninstall.exe"'
  WriteRegStr SHCTX "${ENTRY}" QuietUninstallString '"$INSTDIR\Uninstall.exe" /S'
  WriteRegDWORD SHCTX "${ENTRY}" NoModify 1
  WriteRegDWORD SHCTX "${ENTRY}" NoRepair 1
  ${GetSize} $INSTDIR "/S=0K" $0 $1 $2
  WriteRegDWORD SHCTX "${ENTRY}" EstimatedSize $0
  ${If} $OutermostFolderMade != ""
    WriteRegStr SHCTX "${ENTRY}" OutermostFolderMade $OutermostFolderMade
  ${EndIf}
  ${If} ${Errors}
    ${If} $Previous == ""
      DeleteRegKey SHCTX "${ENTRY}"
    ${EndIf}
    Call RollBack
    !insertmacro Fail ${FAILED} "The entry of ${DISPLAY_NAME} among the installed programs could not be written."
  ${EndIf}
SectionEnd

; The uninstaller removes the install it lies in: the user's own if their
; entry records this folder, else the machine's.
Function un.onInit
  !insertmacro MULTIUSER_UNINIT
  ReadRegStr $0 HKCU "${ENTRY}" InstallLocation
  ${If} $0 == $INSTDIR
    Call un.MultiUser.InstallMode.CurrentUser
  ${ElseIf} $MultiUser.Privileges == Admin
  ${OrIf} $MultiUser.Privileges == Power
    Call un.MultiUser.InstallMode.AllUsers
  ${Else}
    MessageBox MB_OK|MB_ICONSTOP "${DISPLAY_NAME} is installed for all users: removing it needs administrator rights." /SD IDOK
    Quit
  ${EndIf}
FunctionEnd

Section "Uninstall"
  !insertmacro MUI_STARTMENU_GETFOLDER Application $StartMenuFolder
  ReadRegStr $OutermostFolderMade SHCTX "${ENTRY}" OutermostFolderMade
  !insertmacro RemoveFiles
  Delete "$INSTDIR\Uninstall.exe"
  RMDir $INSTDIR
  Call un.RemoveFoldersMade
  !insertmacro RemoveShortcuts
  DeleteRegKey SHCTX "${ENTRY}"
SectionEnd
