; The installer of one architecture: both programs and the licence, a
; Start-menu shortcut and an entry among the installed programs, for all users
; of the machine (Program Files, the machine's registry and Start menu) or for
; the one who runs it (their own programs folder, registry and Start menu,
; with no administrator rights). make_installer.cmake builds it, defining:
;   VERSION, ARCH (x64 or x86), BITS (64 or 32), VENDOR, HOMEPAGE, ICON,
;   LICENSE, FILE_LIST (a script of the macros InstallFiles, PlaceFiles,
;   RemoveFiles, RemoveFolders, RefuseFilesInUse, RefuseFilesNotOurs,
;   RecordFiles and ShipsFile for the files
;   CPack staged for the zip), SIGN (signs a file, where tools/release was
;   given a certificate) and OUTFILE.
;
; Its exit code is what an administrator's deployment tool reads, as it
; reads Windows Installer's: 0 installed; 1603 failed (a file that could not
; be written or replaced, a newer version installed already, the Windows
; Installer package's install there already), with nothing of this install
; left behind, or the install that was there as it was; 1618 another of these
; installers or uninstallers still running after 10 s; 1639 a switch it does
; not know, a /D= that NSIS did not take, or one with a switch after it. A
; silent install (/S) never asks, and waits only for another setup's turn:
; it fails with the code.
; The uninstaller, run as the entry says, answers once it is done: 0
; removed; 1603 a file of the install in use, the install as it was; 1618
; another setup still running after 10 s.

!define DISPLAY_NAME "IPv4 Address Table (${BITS}-bit)"
!define FAILED 1603
!define ANOTHER_INSTALL_RUNNING 1618
!define INVALID_COMMAND_LINE 1639
!define ENTRY "Software\Microsoft\Windows\CurrentVersion\Uninstall\ipaddrtable-windows-${ARCH}"
; Where the Windows Installer package records its install (ipaddrtable.wxs.in).
!define PACKAGE_KEY "Software\${VENDOR}\ipaddrtable-windows-${ARCH}-msi"
; The note of an install under way (setup_journal.nsh).
!define VENDOR_KEY "Software\${VENDOR}"
!define WRITING_KEY "${VENDOR_KEY}\ipaddrtable-windows-${ARCH}-setup"
!define MUTEX "ipaddrtable-setup-${ARCH}"
; Each architecture's folders: per user, the two would otherwise share one.
!if ${BITS} == 64
  !define PER_MACHINE_FOLDER "$PROGRAMFILES64\ipaddrtable"
  !define PER_USER_FOLDER ipaddrtable
  !define OTHER_BITS 32
  !define OTHER_ENTRY "Software\Microsoft\Windows\CurrentVersion\Uninstall\ipaddrtable-windows-x86"
!else
  !define PER_MACHINE_FOLDER "$PROGRAMFILES\ipaddrtable"
  !define PER_USER_FOLDER ipaddrtable-x86
  !define OTHER_BITS 64
  !define OTHER_ENTRY "Software\Microsoft\Windows\CurrentVersion\Uninstall\ipaddrtable-windows-x64"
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
Var PreviousFoldersMade  ; its note of the folders it made above its own
Var Writing  ; the folder of the install under way that the note records

; Ends the install with CODE, saying why where anyone is there to read it.
!macro Fail CODE WHY
  SetErrorLevel ${CODE}
  MessageBox MB_OK|MB_ICONSTOP "${WHY}" /SD IDOK
  Quit
!macroend

; A command line the installer does not understand may be a script's that
; meant it to be silent (/s for /S) on a machine where nobody reads a box:
; it ends with 1639 at once, with or without /S. Only /?, which a person
; types, is answered with a box, the switches setup takes.
!define SWITCHES "Setup takes /S (silent), /AllUsers, /CurrentUser, /AllowDowngrade, /NCRC and /D=folder (last, unquoted; no switch may follow it)."
!macro RefuseCommandLine
  SetErrorLevel ${INVALID_COMMAND_LINE}
  Quit
!macroend
; $1 is the command line from its /D= on.
!macro RefuseSwitchAfterFolder SWITCH
  ${StrStr} $2 "$1 " " ${SWITCH} "
  ${If} $2 != ""
    !insertmacro RefuseCommandLine
  ${EndIf}
!macroend

; A file the install or the uninstall would replace or remove and cannot
; write, most likely a program that is running, fails it before anything is
; touched.
!macro RefuseIfInUse FILE
  ${If} ${FileExists} "${FILE}"
    ClearErrors
    FileOpen $0 "${FILE}" a
    ${If} ${Errors}
      !insertmacro Fail ${FAILED} "${DISPLAY_NAME} cannot change ${FILE} while it is in use: close the program and try again."
    ${EndIf}
    FileClose $0
  ${EndIf}
!macroend

; One setup of an architecture at a time, installer or uninstaller: two
; would write one folder and entry. It is held until the process ends, and
; taken by the next one to ask within SECONDS (the uninstaller's copy that
; removes its file once it has ended, say, before an install that follows).
!macro TakeSetupTurn SECONDS
  System::Call 'kernel32::CreateMutexW(p 0, i 0, w "${MUTEX}") p .r1'
  System::Call 'kernel32::WaitForSingleObject(p r1, i ${SECONDS}000) i .r0'
  ${If} $0 = 258  ; WAIT_TIMEOUT; an owner that ended leaves it abandoned, and taken
    !insertmacro Fail ${ANOTHER_INSTALL_RUNNING} "Another setup of ${DISPLAY_NAME} is running: wait for it to finish."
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
; would otherwise show the pages and wait on a machine where nobody reads
; them.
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
        ${If} $R5 == "/?"
          MessageBox MB_OK|MB_ICONINFORMATION "${SWITCHES}" /SD IDOK
        ${EndIf}
        !insertmacro RefuseCommandLine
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
    !insertmacro RefuseCommandLine  ; /D= takes a full path, last and unquoted
  ${EndIf}
  ; NSIS takes all that follows /D= for the folder, switches too (with their
  ; slashes dropped): one of this installer's switches as a word of its own
  ; after /D= was meant as a switch (/S among them, without which the pages
  ; wait for nobody).
  ${If} $1 != ""
    !insertmacro RefuseSwitchAfterFolder "/S"
    !insertmacro RefuseSwitchAfterFolder "/NCRC"
    !insertmacro RefuseSwitchAfterFolder "/AllUsers"
    !insertmacro RefuseSwitchAfterFolder "/CurrentUser"
    !insertmacro RefuseSwitchAfterFolder "/AllowDowngrade"
    !insertmacro RefuseSwitchAfterFolder "/?"
  ${EndIf}
  Call RefuseUnknownSwitches
  !insertmacro TakeSetupTurn 10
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

; Moves FILE's new copy, written beside it, into its place.
!macro PlaceFile FILE
  Delete "$INSTDIR\${FILE}"
  Rename "$INSTDIR\${FILE}.new" "$INSTDIR\${FILE}"
!macroend

!include "${FILE_LIST}"
; Before the install notes the folders it makes: those a stopped first
; install made are taken back first, and made again as this install's own.
Section "-Finish what a stopped run left"
  Call FinishStoppedRun
SectionEnd
!include "${__FILEDIR__}/folders_made.nsh"
!include "${__FILEDIR__}/setup_journal.nsh"

; Takes away what a failed install wrote, unless it wrote over an install
; that was there: then that install stays as it was found, or, where the
; failure came as the files were moved into place, holds the new files, all
; of them recorded in its entry.
Function RollBack
  Call FinishStoppedRun
FunctionEnd

; NSIS ends the install with 2 where it cannot go on (its data cut short or
; corrupt, read with /NCRC): what it wrote of a first install goes.
Function .onInstFailed
  Call RollBack
FunctionEnd

; Each file the install that was there recorded, as $R0 (relative to its
; folder) for the caller's macro or function, until none is left.
!macro ForEachPreviousFile BODY
  !insertmacro ForEachValueOf "${ENTRY}\Files" "${BODY}"
!macroend

Function RefusePreviousFileInUse
  !insertmacro RefuseIfInUse "$Previous\$R0"
FunctionEnd

; A file in the folder that is not this product's (the install's there, or
; one a stopped run left) would be replaced by the install and removed by
; its uninstaller: the folder is refused instead.
!macro RefuseIfNotOurs FILE
  ${If} ${FileExists} "$INSTDIR\${FILE}"
    StrCpy $R0 "${FILE}"
    Call RefuseUnlessOurs
  ${EndIf}
!macroend
Function RefuseUnlessOurs
  ${If} $Previous == $INSTDIR
    ${IfThen} $R0 == Uninstall.exe ${|} Return ${|}
    ClearErrors
    ReadRegStr $0 SHCTX "${ENTRY}\Files" $R0  ; each recorded with an empty value
    ${IfNot} ${Errors}
      Return
    ${EndIf}
  ${EndIf}
  !insertmacro Fail ${FAILED} "$INSTDIR holds $R0, which is not a file of ${DISPLAY_NAME}: setup would replace it, and the uninstall remove it. Choose another folder."
FunctionEnd

; A file of the install that was there which this version does not install
; where it was, and the folders it leaves empty up to that install's own.
Function RemovePreviousFile
  ${If} $Previous == $INSTDIR
    !insertmacro ShipsFile
    ${IfThen} $R1 == 1 ${|} Return ${|}
  ${EndIf}
  Delete "$Previous\$R0"
  !insertmacro RemoveEmptyFoldersAbove "$Previous\$R0" $Previous
FunctionEnd

; An upgrade leaves nothing of the version it replaces that this one does
; not install, and an install into another folder moves the install: the
; old copy goes, with the folders it made.
Function RemoveSuperseded
  ${IfThen} $Previous == "" ${|} Return ${|}
  !insertmacro ForEachPreviousFile "Call RemovePreviousFile"
  ${IfThen} $Previous == $INSTDIR ${|} Return ${|}
  Push $INSTDIR
  Push $OutermostFolderMade
  StrCpy $INSTDIR $Previous
  StrCpy $OutermostFolderMade $PreviousFoldersMade
  !insertmacro RemoveFiles  ; a version that recorded no list installed these
  !insertmacro RemoveFolders
  Delete "$INSTDIR\Uninstall.exe"
  RMDir $INSTDIR
  Call RemoveFoldersMade
  Pop $OutermostFolderMade
  Pop $INSTDIR
  DeleteRegValue SHCTX "${ENTRY}" OutermostFolderMade
FunctionEnd

Section "-Programs"
  SetDateSave off  ; no build's file times in the installer, so that two builds are the same
  ; For all users, one machine has one install: the package's or this one's.
  ${If} $MultiUser.InstallMode == AllUsers
    ReadRegStr $0 HKLM "${PACKAGE_KEY}" InstallDir
    ${If} $0 != ""
      !insertmacro Fail ${FAILED} "${DISPLAY_NAME} is installed in $0 by its Windows Installer package (.msi): upgrade or remove it with that package."
    ${EndIf}
  ${EndIf}
  ReadRegStr $Previous SHCTX "${ENTRY}" InstallLocation
  ReadRegStr $PreviousFoldersMade SHCTX "${ENTRY}" OutermostFolderMade
  !insertmacro RefuseFilesInUse
  ${If} $Previous != ""
    !insertmacro ForEachPreviousFile "Call RefusePreviousFileInUse"
  ${EndIf}
  !insertmacro RefuseFilesNotOurs
  !insertmacro RefuseIfNotOurs Uninstall.exe
  ClearErrors
  ; The note first, then each file beside its place: the install that was
  ; there stays whole until every file is written.
  WriteRegStr SHCTX "${WRITING_KEY}" InstallLocation $INSTDIR
  WriteRegStr SHCTX "${WRITING_KEY}" OutermostFolderMade $OutermostFolderMade
  !insertmacro RecordFiles "${WRITING_KEY}\Files"
  WriteRegStr SHCTX "${WRITING_KEY}\Files" Uninstall.exe ""
  !insertmacro InstallFiles
  WriteUninstaller "$INSTDIR\Uninstall.exe.new"
  ${If} ${Errors}
    Call RollBack
    !insertmacro Fail ${FAILED} "${DISPLAY_NAME} could not be written into $INSTDIR."
  ${EndIf}
  WriteRegStr SHCTX "${WRITING_KEY}" Placing 1
  !insertmacro PlaceFiles
  !insertmacro PlaceFile Uninstall.exe
  ${If} ${Errors}
    Call RollBack
    !insertmacro Fail ${FAILED} "${DISPLAY_NAME} could not be moved into place in $INSTDIR."
  ${EndIf}

  !insertmacro MUI_STARTMENU_WRITE_BEGIN Application
    WriteRegStr SHCTX "${WRITING_KEY}" StartMenuFolder $StartMenuFolder
    ClearErrors  ; the page's own look for a folder named before sets it
    SetOutPath "$INSTDIR\bin"  ; the shortcut's working folder
    CreateDirectory "$SMPROGRAMS\$StartMenuFolder"
    CreateShortCut "$SMPROGRAMS\$StartMenuFolder\IPv4 Address Table.lnk" "$INSTDIR\bin\ipaddrtable.exe"
    CreateShortCut "$SMPROGRAMS\$StartMenuFolder\Uninstall.lnk" "$INSTDIR\Uninstall.exe" "_?=$INSTDIR"
  !insertmacro MUI_STARTMENU_WRITE_END
  ${If} ${Errors}
    Call RollBack
    !insertmacro Fail ${FAILED} "The Start menu's shortcuts of ${DISPLAY_NAME} could not be made."
  ${EndIf}

  Call RemoveSuperseded
  DeleteRegKey SHCTX "${ENTRY}\Files"
  ClearErrors  ; neither of those need have been there

  ; The entry, last, once everything it speaks of is in place: what it is,
  ; where, how large, how to remove it, with or without asking, and what it
  ; installed. The uninstaller runs where it lies (_?=), so that whoever
  ; started it waits for it and reads its outcome.
  WriteRegStr SHCTX "${ENTRY}" DisplayName "${DISPLAY_NAME}"
  WriteRegStr SHCTX "${ENTRY}" DisplayVersion ${VERSION}
  WriteRegStr SHCTX "${ENTRY}" Publisher "${VENDOR}"
  WriteRegStr SHCTX "${ENTRY}" DisplayIcon "$INSTDIR\bin\ipaddrtable.exe"
  WriteRegStr SHCTX "${ENTRY}" URLInfoAbout "${HOMEPAGE}"
  WriteRegStr SHCTX "${ENTRY}" InstallLocation $INSTDIR
  WriteRegStr SHCTX "${ENTRY}" UninstallString '"$INSTDIR\Uninstall.exe" _?=$INSTDIR'
  WriteRegStr SHCTX "${ENTRY}" QuietUninstallString '"$INSTDIR\Uninstall.exe" /S _?=$INSTDIR'
  WriteRegDWORD SHCTX "${ENTRY}" NoModify 1
  WriteRegDWORD SHCTX "${ENTRY}" NoRepair 1
  ${GetSize} $INSTDIR "/S=0K" $0 $1 $2
  WriteRegDWORD SHCTX "${ENTRY}" EstimatedSize $0
  ${If} $OutermostFolderMade != ""
    WriteRegStr SHCTX "${ENTRY}" OutermostFolderMade $OutermostFolderMade
  ${EndIf}
  !insertmacro RecordFiles "${ENTRY}\Files"
  ${If} ${Errors}
    ${If} $Previous == ""
      DeleteRegKey SHCTX "${ENTRY}"
    ${EndIf}
    Call RollBack
    !insertmacro Fail ${FAILED} "The entry of ${DISPLAY_NAME} among the installed programs could not be written."
  ${EndIf}
  !insertmacro ForgetWriting
SectionEnd

; The uninstaller removes the install it lies in: the user's own if their
; entry records this folder, else the machine's.
Function un.onInit
  ${GetParameters} $R9
  ClearErrors
  ${GetOptions} $R9 /Leftovers $0
  ${IfNot} ${Errors}
    ${GetOptions} $R9 /Outermost= $OutermostFolderMade
    !insertmacro TakeSetupTurn 60  ; once the uninstaller that started it has ended
    ; A deployment tool may have installed again as soon as the uninstall
    ; returned, and that install taken its turn first: its uninstaller and
    ; folder are that install's own.
    ReadRegStr $0 HKLM "${ENTRY}" InstallLocation
    ReadRegStr $1 HKCU "${ENTRY}" InstallLocation
    ${If} $0 != $INSTDIR
    ${AndIf} $1 != $INSTDIR
      Call un.RemoveLeftovers
    ${EndIf}
    Delete /REBOOTOK $EXEPATH
    RMDir /REBOOTOK $EXEDIR
    SetErrorLevel 0  ; its work is done; Quit alone would say 2
    Quit
  ${EndIf}
  !insertmacro TakeSetupTurn 10
  !insertmacro MULTIUSER_UNINIT
  ReadRegStr $0 HKCU "${ENTRY}" InstallLocation
  ${If} $0 == $INSTDIR
    Call un.MultiUser.InstallMode.CurrentUser
  ${ElseIf} $MultiUser.Privileges == Admin
  ${OrIf} $MultiUser.Privileges == Power
    Call un.MultiUser.InstallMode.AllUsers
  ${Else}
    !insertmacro Fail ${FAILED} "${DISPLAY_NAME} is installed for all users: removing it needs administrator rights."
  ${EndIf}
FunctionEnd

; The uninstaller's own file cannot be deleted while it runs, nor its folder
; removed. Run where it lies (_?=, as the entry says), it removes everything
; else and answers; a copy of it in the temporary folder (started with
; /Leftovers) waits for it to end, removes its file and the folders, and is
; itself deleted when Windows next starts. Run from the copy NSIS makes in
; the temporary folder (Uninstall.exe without _?=), it waits for the one that
; started it to end, and removes them itself; NSIS deletes the copy when
; Windows next starts, and this its folder.
Function un.RemoveUninstaller
  ${If} $EXEDIR == $INSTDIR
    GetTempFileName $0
    Delete $0
    CreateDirectory $0
    ClearErrors
    CopyFiles /SILENT $EXEPATH "$0\Uninstall.exe"
    Exec '"$0\Uninstall.exe" /S /Leftovers /Outermost="$OutermostFolderMade" _?=$INSTDIR'
    ${If} ${Errors}
      Delete /REBOOTOK "$INSTDIR\Uninstall.exe"
      RMDir /REBOOTOK $INSTDIR
      SetErrorLevel 3010  ; done, once Windows has started again
    ${EndIf}
  ${Else}
    Call un.RemoveLeftovers
    RMDir /REBOOTOK $EXEDIR  ; NSIS's copy goes then too, its folder not
    SetRebootFlag false
  ${EndIf}
FunctionEnd

; Waits up to a minute for the uninstaller in the install to end.
Function un.RemoveLeftovers
  StrCpy $1 0
  ${Do}
    Delete "$INSTDIR\Uninstall.exe"
    ${IfNot} ${FileExists} "$INSTDIR\Uninstall.exe"
      ${ExitDo}
    ${EndIf}
    ${If} $1 >= 600
      Delete /REBOOTOK "$INSTDIR\Uninstall.exe"
      ${ExitDo}
    ${EndIf}
    Sleep 100
    IntOp $1 $1 + 1
  ${Loop}
  RMDir $INSTDIR
  Call un.RemoveFoldersMade
FunctionEnd

; The other architecture's install of the same mode may lie in a folder this
; install made (the user's own programs folder, say), which then cannot go
; now: its entry takes the note over, so that the last of the two removes it.
Function un.HandOverFoldersMade
  ${IfThen} $OutermostFolderMade == "" ${|} Return ${|}
  SetRegView ${OTHER_BITS}
  ReadRegStr $0 SHCTX "${OTHER_ENTRY}" InstallLocation
  ${If} $0 LiesIn $OutermostFolderMade
    WriteRegStr SHCTX "${OTHER_ENTRY}" OutermostFolderMade $OutermostFolderMade
  ${EndIf}
  SetRegView ${BITS}
FunctionEnd

; A file the entry records ($R0), with the folders it leaves empty.
Function un.RemoveRecordedFile
  Delete "$INSTDIR\$R0"
  !insertmacro RemoveEmptyFoldersAbove "$INSTDIR\$R0" $INSTDIR
FunctionEnd

Section "Uninstall"
  !insertmacro MUI_STARTMENU_GETFOLDER Application $StartMenuFolder
  ReadRegStr $OutermostFolderMade SHCTX "${ENTRY}" OutermostFolderMade
  ; Nothing goes while a file of the install is in use, and the entry stays
  ; while any file is left, so that the install can still be removed.
  !insertmacro RefuseFilesInUse
  Call un.FinishStoppedRun
  Delete "$INSTDIR\Uninstall.exe.new"  ; where a stopped upgrade could not put it in place of this one
  ; Those the entry records too: a stopped upgrade's, where this
  ; uninstaller is the older version's.
  !insertmacro ForEachPreviousFile "Call un.RemoveRecordedFile"
  ClearErrors
  !insertmacro RemoveFiles
  ${If} ${Errors}
    !insertmacro Fail ${FAILED} "Some files of ${DISPLAY_NAME} in $INSTDIR could not be removed: close the program and try again."
  ${EndIf}
  !insertmacro RemoveFolders
  !insertmacro RemoveShortcuts
  DeleteRegKey SHCTX "${ENTRY}"
  !insertmacro ForgetWriting
  Call un.HandOverFoldersMade
  Call un.RemoveUninstaller
SectionEnd
