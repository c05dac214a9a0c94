# Run by CPack once it has staged the files of a package, before it packs
# them: signs each program there (stripped by then, so that the signature
# holds), where tools/release was given a certificate.
if(NOT DEFINED ENV{IPADDRTABLE_SIGN_CERT})
  return()
endif()
file(GLOB_RECURSE programs "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*.exe")
if(NOT programs)
  message(FATAL_ERROR "no program to sign under ${CPACK_TEMPORARY_INSTALL_DIRECTORY}")
endif()
foreach(program IN LISTS programs)
  execute_process(COMMAND ${CMAKE_CURRENT_LIST_DIR}/sign.sh ${program} COMMAND_ERROR_IS_FATAL ANY)
endforeach()
