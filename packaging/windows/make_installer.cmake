# Builds the installer (installer.nsi, with makensis) from the files CPack
# staged for the zip (stripped, and signed where a certificate is given). No
# file time goes into it, so two builds are the same to the byte.
#
# cmake -DBUILD=BUILD-DIR [-DVERSION=V -DOUTPUT=FILE -DSTAGED=FOLDER] -P make_installer.cmake
#   VERSION defaults to the project's (a test builds a newer one to refuse a
#   downgrade from); OUTPUT to BUILD-DIR/release-files/<package name>.exe;
#   STAGED to the files CPack staged (a test adds one, for a version that
#   installed a file this one does not).
include(${BUILD}/packaging/windows_release.cmake)  # written at configure time
if(STAGED)
  set(staged ${STAGED})
endif()
if(NOT VERSION)
  set(VERSION ${project_version})
endif()
if(NOT OUTPUT)
  set(OUTPUT ${release_files}/${package_name}.exe)
endif()
# A folder of this output's own: two tests may build installers at once.
string(SHA1 output_key ${OUTPUT})
set(work ${BUILD}/installer/${output_key})
file(REMOVE_RECURSE ${work})

# The staged files, in an order of their names: checked before anything is
# changed (in use, or someone else's in the folder), installed each beside
# its place and then moved into it, removed by name (the uninstaller removes
# what the installer put there, nothing else, and then the folders under
# the install's own, the deepest first), and recorded in the entry, so that
# the next version's installer knows what this one installed, and in the
# note of an install under way, so that the next run knows what a stopped
# one was writing.
file(GLOB_RECURSE entries LIST_DIRECTORIES true RELATIVE ${staged} ${staged}/*)
list(SORT entries)
set(install_files "")
set(place_files "")
set(remove_files "")
set(files_in_use "")
set(files_not_ours "")
set(record_files "")
set(shipped "")
set(folders "")
set(folder "")
foreach(entry IN LISTS entries)
  string(REPLACE / \\ windows_entry ${entry})
  if(IS_DIRECTORY ${staged}/${entry})
    list(PREPEND folders "  RMDir \"$INSTDIR\\${windows_entry}\"\n")
    continue()
  endif()
  get_filename_component(entry_folder ${entry} DIRECTORY)
  if(NOT entry_folder STREQUAL folder)
    set(folder ${entry_folder})
    string(REPLACE / \\ windows_folder "$INSTDIR/${folder}")
    string(APPEND install_files "  SetOutPath \"${windows_folder}\"\n")
  endif()
  string(APPEND install_files "  File \"/oname=$INSTDIR\\${windows_entry}.new\" \"${staged}/${entry}\"\n")
  string(APPEND place_files "  !insertmacro PlaceFile \"${windows_entry}\"\n")
  string(APPEND remove_files "  Delete \"$INSTDIR\\${windows_entry}\"\n")
  string(APPEND files_in_use "  !insertmacro RefuseIfInUse \"$INSTDIR\\${windows_entry}\"\n")
  string(APPEND files_not_ours "  !insertmacro RefuseIfNotOurs \"${windows_entry}\"\n")
  string(APPEND record_files "  WriteRegStr SHCTX \"\${KEY}\" \"${windows_entry}\" \"\"\n")
  if(shipped STREQUAL "")
    string(APPEND shipped "  \${If} $R0 == \"${windows_entry}\"\n")
  else()
    string(APPEND shipped "  \${OrIf} $R0 == \"${windows_entry}\"\n")
  endif()
endforeach()
list(JOIN folders "" remove_folders)
file(WRITE ${work}/files.nsh "!macro InstallFiles\n  SetOutPath \"$INSTDIR\"\n${install_files}!macroend\n"
                             "!macro PlaceFiles\n${place_files}!macroend\n"
                             "!macro RemoveFiles\n${remove_files}!macroend\n"
                             "!macro RemoveFolders\n${remove_folders}!macroend\n"
                             "!macro RefuseFilesInUse\n${files_in_use}!macroend\n"
                             "!macro RefuseFilesNotOurs\n${files_not_ours}!macroend\n"
                             "!macro RecordFiles KEY\n${record_files}!macroend\n"
                             "; $R1 is 1 where $R0 names a file this version installs, else 0.\n"
                             "!macro ShipsFile\n  StrCpy $R1 0\n${shipped}    StrCpy $R1 1\n  \${EndIf}\n!macroend\n")

if(bits EQUAL 64)
  set(target amd64-unicode)  # a 64-bit installer, which sees 64-bit Program Files and registry
else()
  set(target x86-unicode)
endif()
execute_process(
  COMMAND makensis -V2 -WX "-XTarget ${target}" -DVERSION=${VERSION} -DARCH=${arch} -DBITS=${bits}
          "-DVENDOR=${vendor}" -DHOMEPAGE=${homepage} -DICON=${icon} -DLICENSE=${licence} -DFILE_LIST=${work}/files.nsh
          -DSIGN=${CMAKE_CURRENT_LIST_DIR}/sign.sh -DOUTFILE=${OUTPUT}
          ${CMAKE_CURRENT_LIST_DIR}/installer.nsi
  COMMAND_ERROR_IS_FATAL ANY)
file(REMOVE_RECURSE ${work})
