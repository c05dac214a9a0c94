; The installer of one architecture: both programs and the licence, a
; Start-menu shortcut and an entry among the installed programs, for all users
; of the machine (Program Files, the machine's registry and Start menu) or for
; the one who runs it (their own programs folder, registry and Start menu,
; with no administrator rights). make_installer.cmake builds it, defining:
;   VERSION, ARCH (x64 or x86), BITS (64 or 32), VENDOR, HOMEPAGE, ICON,
;   LICENSE, FILE_LIST (a script of the macros InstallFiles and RemoveFiles
;   for the files CPack staged for the zip), SIGN (signs a file, where
;   tools/release was given a certificate) and OUTFILE.

!define DISPLAY_NAME "IPv4 Address Table (${BITS}-bit)"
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

Var FolderGiven  ; by /D= on the command line
Var StartMenuFolder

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

Function .onInit
  StrCpy $FolderGiven $INSTDIR
  !insertmacro MULTIUSER_INIT
FunctionEnd

!include "${FILE_LIST}"
!include "${__FILEDIR__}/folders_made.nsh"

Section "-Programs"
  SetDateSave off  ; no build's file times in the installer, so that two builds are the same
  !insertmacro InstallFiles
  WriteUninstaller "$INSTDIR\Uninstall.exe"

  !insertmacro MUI_STARTMENU_WRITE_BEGIN Application
    SetOutPath "$INSTDIR\bin"  ; the shortcut's working folder
    CreateDirectory "$SMPROGRAMS\$StartMenuFolder"
    CreateShortCut "$SMPROGRAMS\$StartMenuFolder\IPv4 Address Table.lnk" "$INSTDIR\bin\ipaddrtable.exe"
    CreateShortCut "$SMPROGRAMS\$StartMenuFolder\Uninstall.lnk" "$INSTDIR\Uninstall.exe"
  !insertmacro MUI_STARTMENU_WRITE_END

  ; The entry: what it is, where, how large, how to remove it, with or without asking.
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

  Delete "$SMPROGRAMS\$StartMenuFolder\IPv4 Address Table.lnk"
  Delete "$SMPROGRAMS\$StartMenuFolder\Uninstall.lnk"
  ; The Start-menu folder and those above it that the user named, once empty.
  StrCpy $0 "$SMPROGRAMS\$StartMenuFolder"
  ${DoUntil} $0 == $SMPROGRAMS
    ${IfThen} $0 == "" ${|} ${ExitDo} ${|}
    RMDir $0
    ${GetParent} $0 $0
  ${Loop}
  DeleteRegKey SHCTX "${ENTRY}"
SectionEnd
