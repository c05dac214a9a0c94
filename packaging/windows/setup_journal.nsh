; The note of an install under way, so that a run of setup stopped part-way
; (killed by a deployment tool, the machine switched off) leaves nothing
; that no uninstaller knows: the next run, installer or uninstaller, finishes
; or takes back what it left. The installer notes, before its first file,
; the folder, the folders it makes above it and every file it writes; writes
; each file's new copy beside its place (FILE.new), so that the install that
; was there stays whole meanwhile; notes Placing once every copy is written,
; then moves them into place; notes the Start-menu folder as it makes the
; shortcuts; and forgets the note once its entry is written. Under
; WRITING_KEY:
;   InstallLocation, OutermostFolderMade  as the entry's
;   Files\                                each file written, Uninstall.exe too
;   Placing                               1 while the copies are moved into place
;   StartMenuFolder                       once its shortcuts are made

; Nothing of this product's notes is left once none of it is there.
!macro ForgetWriting
  DeleteRegKey SHCTX "${WRITING_KEY}"
  DeleteRegKey /ifempty SHCTX "${VENDOR_KEY}"
!macroend

; Each value named under KEY, as $R0, for the caller's BODY, until none is left.
!macro ForEachValueOf KEY BODY
  StrCpy $R2 0
  ${Do}
    EnumRegValue $R0 SHCTX "${KEY}" $R2
    ${IfThen} $R0 == "" ${|} ${ExitDo} ${|}
    ${BODY}
    IntOp $R2 $R2 + 1
  ${Loop}
!macroend

!macro DefineFinishStoppedRun PREFIX
; A file ($R0) of a stopped upgrade that was moving its copies into place:
; moved there, and recorded in the entry, which may be the older version's.
Function ${PREFIX}PlaceStoppedFile
  ${If} ${FileExists} "$Writing\$R0.new"
    Delete "$Writing\$R0"
    Rename "$Writing\$R0.new" "$Writing\$R0"
  ${EndIf}
  ${If} $R0 != Uninstall.exe
    WriteRegStr SHCTX "${ENTRY}\Files" $R0 ""
  ${EndIf}
FunctionEnd

; A file ($R0) of a stopped run taken back: its new copy, and where no install
; is recorded in that folder ($R6 names another, or none) the file too, with
; the folders it leaves empty there.
Function ${PREFIX}RemoveStoppedFile
  Delete "$Writing\$R0.new"
  ${IfThen} $R6 == $Writing ${|} Return ${|}
  Delete "$Writing\$R0"
  !insertmacro RemoveEmptyFoldersAbove "$Writing\$R0" $Writing
FunctionEnd

; What a stopped run left: an upgrade in place that was moving its copies
; into place is finished, its files all recorded in the entry, so that the
; next install or the uninstall knows each; anything else is taken back to
; what that run found. A failed install takes itself back so too.
Function ${PREFIX}FinishStoppedRun
  ReadRegStr $Writing SHCTX "${WRITING_KEY}" InstallLocation
  ${IfThen} $Writing == "" ${|} Return ${|}
  ReadRegStr $R5 SHCTX "${WRITING_KEY}" Placing
  ReadRegStr $R6 SHCTX "${ENTRY}" InstallLocation
  ${If} $R5 == 1
  ${AndIf} $R6 == $Writing
    !insertmacro ForEachValueOf "${WRITING_KEY}\Files" "Call ${PREFIX}PlaceStoppedFile"
  ${Else}
    SetOutPath $TEMP  ; a folder is not removed while it is the current one
    !insertmacro ForEachValueOf "${WRITING_KEY}\Files" "Call ${PREFIX}RemoveStoppedFile"
    ${If} $R6 == ""
      ; A first install: the entry's key holds no more than the Start-menu
      ; page's note of the shortcuts' folder.
      ReadRegStr $R4 SHCTX "${WRITING_KEY}" StartMenuFolder
      ${If} $R4 != ""
        Push $StartMenuFolder
        StrCpy $StartMenuFolder $R4
        !insertmacro RemoveShortcuts
        Pop $StartMenuFolder
      ${EndIf}
      DeleteRegKey SHCTX "${ENTRY}"
    ${EndIf}
    ${If} $R6 != $Writing
      RMDir $Writing
      Push $INSTDIR
      Push $OutermostFolderMade
      StrCpy $INSTDIR $Writing
      ReadRegStr $OutermostFolderMade SHCTX "${WRITING_KEY}" OutermostFolderMade
      Call ${PREFIX}RemoveFoldersMade
      Pop $OutermostFolderMade
      Pop $INSTDIR
    ${EndIf}
  ${EndIf}
  !insertmacro ForgetWriting
  StrCpy $Writing ""
FunctionEnd
!macroend
!insertmacro DefineFinishStoppedRun ""
!insertmacro DefineFinishStoppedRun "un."
