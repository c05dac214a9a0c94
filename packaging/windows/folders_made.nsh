; The folders an install makes above its own: the installer notes the
; outermost of $INSTDIR's folders that was not there before it, and the
; uninstaller removes, once they are empty, the folders from $INSTDIR's
; parent up to that one, and none that was there before. Parents are taken
; from the text of the path (GetParent): a folder that is not there has no
; full path to ask the system for.

Var OutermostFolderMade

; The folders PATH lies in, from its own up to TOP (TOP itself not), each
; removed where it is left empty.
!macro RemoveEmptyFoldersAbove PATH TOP
  ${GetParent} "${PATH}" $R3
  ${DoWhile} $R3 != "${TOP}"
    ${IfThen} $R3 == "" ${|} ${ExitDo} ${|}
    RMDir $R3
    ${GetParent} $R3 $R3
  ${Loop}
!macroend

; ${If} PATH LiesIn FOLDER: PATH is FOLDER or lies inside it, by their text.
!macro _LiesIn _path _folder _t _f
  !insertmacro _LOGICLIB_TEMP
  StrLen $_LOGICLIB_TEMP "${_folder}\"
  StrCpy $_LOGICLIB_TEMP "${_path}\" $_LOGICLIB_TEMP
  StrCmp $_LOGICLIB_TEMP "${_folder}\" `${_t}` `${_f}`
!macroend

; Runs before the section that makes $INSTDIR, being defined before it.
Section "-Note the folders the install makes"
  StrCpy $OutermostFolderMade ""
  StrCpy $0 $INSTDIR
  climb:
    StrCmp $0 "" noted
    IfFileExists "$0\*.*" noted
    StrCpy $OutermostFolderMade $0
    ${GetParent} $0 $0
    Goto climb
  noted:
SectionEnd

; Defined for the uninstaller, and for an installer that takes back what it made.
!macro DefineRemoveFoldersMade PREFIX
Function ${PREFIX}RemoveFoldersMade
  StrCmp $OutermostFolderMade "" removed
  ; Only folders that hold the install: $INSTDIR must lie inside the one noted.
  ${IfNot} $INSTDIR LiesIn $OutermostFolderMade
    Goto removed
  ${EndIf}
  StrLen $1 $OutermostFolderMade
  ${GetParent} $INSTDIR $0
  climb:
    StrLen $2 $0
    IntCmp $2 $1 0 removed
    RMDir $0
    StrCmp $0 $OutermostFolderMade removed
    ${GetParent} $0 $0
    Goto climb
  removed:
FunctionEnd
!macroend
!insertmacro DefineRemoveFoldersMade ""
!insertmacro DefineRemoveFoldersMade "un."
