# Builds the Windows Installer package from the files CPack staged for the
# zip (stripped, and signed where a certificate is given), the same to the
# byte each time: the files take the commit's time, wixl runs with the clock
# stopped at that time (faketime), the product code derives from the version,
# and the package code from the version and the package's contents. The
# package must hold every file staged, as the installer and the zip do: one
# it would miss fails the build.
#
# cmake -DBUILD=BUILD-DIR [-DVERSION=V -DOUTPUT=FILE -DSTAGED=FOLDER] -P make_msi.cmake
#   VERSION defaults to the project's (a test builds an older one to upgrade
#   from); OUTPUT to BUILD-DIR/release-files/<package name>.msi; STAGED to
#   the files CPack staged (a test adds one that the package would miss).
include(${BUILD}/packaging/windows_release.cmake)  # written at configure time
if(STAGED)
  set(staged ${STAGED})
endif()
if(NOT VERSION)
  set(VERSION ${project_version})
endif()
if(NOT OUTPUT)
  set(OUTPUT ${release_files}/${package_name}.msi)
endif()
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  message(FATAL_ERROR "SOURCE_DATE_EPOCH is not set: tools/release sets it")
endif()
# A folder of this output's own: two tests may build packages at once.
string(SHA1 output_key ${OUTPUT})
set(work ${BUILD}/msi/${output_key})
file(REMOVE_RECURSE ${work})
file(COPY ${staged}/ DESTINATION ${work}/files)
execute_process(COMMAND find ${work}/files -exec touch -h -d @$ENV{SOURCE_DATE_EPOCH} {} + COMMAND_ERROR_IS_FATAL ANY)
string(UUID product_code NAMESPACE ${upgrade_code} NAME "product ${VERSION}" TYPE SHA1 UPPER)
# Windows Installer takes two packages with one package code for the same
# package: any file that differs (a signed program, say), a change to how the
# package is made, or a signature on the package itself, makes another code.
file(GLOB_RECURSE contents LIST_DIRECTORIES false RELATIVE ${work}/files ${work}/files/*)
list(SORT contents)
file(READ ${wxs} package_source)
string(REGEX MATCHALL "<File [^>]* Source=\"[^\"]+\"" packaged "${package_source}")
list(TRANSFORM packaged REPLACE ".* Source=\"([^\"]+)\"" "\\1")
list(SORT packaged)
if(NOT packaged STREQUAL contents)
  message(FATAL_ERROR "${wxs} installs ${packaged}, but these were staged: ${contents}")
endif()
set(manifest "package ${VERSION}")
# The package's source and this script make its tables: a change to either
# is another package.
foreach(recipe IN ITEMS ${wxs} ${CMAKE_CURRENT_LIST_FILE})
  file(SHA256 ${recipe} digest)
  string(APPEND manifest "\nmade by ${digest}")
endforeach()
foreach(content IN LISTS contents)
  file(SHA256 ${work}/files/${content} digest)
  string(APPEND manifest "\n${content} ${digest}")
endforeach()
if(DEFINED ENV{IPADDRTABLE_SIGN_CERT} AND NOT "$ENV{IPADDRTABLE_SIGN_CERT}" STREQUAL "")
  file(SHA256 $ENV{IPADDRTABLE_SIGN_CERT} digest)
  string(APPEND manifest "\nsigned by ${digest}")
endif()
string(UUID package_code NAMESPACE ${upgrade_code} NAME "${manifest}" TYPE SHA1 UPPER)
# A clock stopped at the commit's time: one that started there would have
# moved on by the time wixl writes it, by however long that took.
execute_process(COMMAND date -u -d @$ENV{SOURCE_DATE_EPOCH} "+%Y-%m-%d %H:%M:%S" OUTPUT_VARIABLE commit_time
                OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
execute_process(
  COMMAND env TZ=UTC faketime -f ${commit_time} wixl -a ${arch} -D Version=${VERSION} -D ProductCode=${product_code}
          -D PackageCode=${package_code} -o ${OUTPUT} ${wxs}
  WORKING_DIRECTORY ${work}/files COMMAND_ERROR_IS_FATAL ANY)
# wixl gives the package a random revision code of its own: the package code
# replaces it. It gives no file a version either: the programs carry the
# project's, by which Windows Installer decides whether to replace a file.
execute_process(COMMAND msibuild ${OUTPUT} -s "${display_name}" "${vendor}" "${template}" "{${package_code}}"
                COMMAND_ERROR_IS_FATAL ANY)
# wixl puts RemoveExistingProducts after InstallFinalize when the package
# has custom actions of its own: the old product is then removed after the
# new one registered, and with it the upgrade's registration (under Wine, two
# entries after a downgrade). It goes right after InstallValidate, as the
# WiX toolset's own major upgrade schedules it: the old product is removed
# whole before the new one is installed, whatever either's components.
execute_process(COMMAND msibuild ${OUTPUT} -q "UPDATE `InstallExecuteSequence` SET `Sequence` = 1401 WHERE `Action` = 'RemoveExistingProducts'"
                COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND msiinfo export ${OUTPUT} InstallExecuteSequence OUTPUT_VARIABLE sequence COMMAND_ERROR_IS_FATAL ANY)
foreach(action IN ITEMS "InstallValidate\t\t1400" "RemoveExistingProducts\t\t1401" "InstallInitialize\t\t1500")
  if(NOT sequence MATCHES "\n${action}\r?\n")
    message(FATAL_ERROR "${OUTPUT}: its InstallExecuteSequence has no ${action}:\n${sequence}")
  endif()
endforeach()
foreach(content IN LISTS contents)
  if(content MATCHES "\\.exe$")
    get_filename_component(name ${content} NAME)
    execute_process(COMMAND msibuild ${OUTPUT} -q "UPDATE `File` SET `Version` = '${project_version}.0' WHERE `FileName` = '${name}'"
                    COMMAND_ERROR_IS_FATAL ANY)
  endif()
endforeach()
execute_process(COMMAND ${CMAKE_CURRENT_LIST_DIR}/sign.sh ${OUTPUT} COMMAND_ERROR_IS_FATAL ANY)
file(REMOVE_RECURSE ${work})
