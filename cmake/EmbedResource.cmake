# embed_resource(TARGET NAME TYPE FILE): builds FILE into TARGET as the
# resource NAME of numeric TYPE (10 for RCDATA, 14 for an icon), found at run
# time through FindResourceA. The file is read at build time only. On Windows
# an icon's FILE is a .ico; elsewhere any picture Qt reads.
function(embed_resource target name type file)
  if(WIN32)
    # The platform's own resources, through its resource compiler.
    if(type EQUAL 10)
      set(kind RCDATA)
    elseif(type EQUAL 14)
      set(kind ICON)
    else()
      message(FATAL_ERROR "embed_resource: no resource kind for type ${type}")
    endif()
    set(script ${CMAKE_CURRENT_BINARY_DIR}/resource_${name}.rc)
    file(WRITE ${script} "${name} ${kind} \"${file}\"\n")
    target_sources(${target} PRIVATE ${script})
    set_property(SOURCE ${script} APPEND PROPERTY OBJECT_DEPENDS ${file})
    return()
  endif()
  set(source ${CMAKE_CURRENT_BINARY_DIR}/resource_${name}.cpp)
  add_custom_command(
    OUTPUT ${source}
    COMMAND ${CMAKE_COMMAND} -DNAME=${name} -DTYPE=${type} -DINPUT=${file} -DOUTPUT=${source}
            -P ${PROJECT_SOURCE_DIR}/cmake/write_resource_source.cmake
    DEPENDS ${file} ${PROJECT_SOURCE_DIR}/cmake/write_resource_source.cmake
    COMMENT "Embedding ${name} from ${file}"
    VERBATIM)
  target_sources(${target} PRIVATE ${source})
endfunction()

# add_version_resource(TARGET DESCRIPTION): on Windows, the program's version
# resource: the product's name and version, and what the program does.
function(add_version_resource target description)
  if(NOT WIN32)
    return()
  endif()
  set(VERSION_NAME ${target})
  set(VERSION_DESCRIPTION ${description})
  configure_file(${PROJECT_SOURCE_DIR}/cmake/version.rc.in ${CMAKE_CURRENT_BINARY_DIR}/version_${target}.rc @ONLY)
  target_sources(${target} PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/version_${target}.rc)
endfunction()

# add_windows_manifest(TARGET): on Windows, the program's application
# manifest (common controls 6, per-monitor density, the Windows versions it
# runs on, no elevation), as the resource Windows reads at start.
function(add_windows_manifest target)
  if(NOT WIN32)
    return()
  endif()
  set(MANIFEST_NAME ${target})
  configure_file(${PROJECT_SOURCE_DIR}/cmake/program.manifest.in ${CMAKE_CURRENT_BINARY_DIR}/${target}.manifest @ONLY)
  file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/manifest_${target}.rc
       "// Made by the build; do not edit.\n1 24 \"${CMAKE_CURRENT_BINARY_DIR}/${target}.manifest\"\n")
  target_sources(${target} PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/manifest_${target}.rc)
  set_property(SOURCE ${CMAKE_CURRENT_BINARY_DIR}/manifest_${target}.rc APPEND PROPERTY OBJECT_DEPENDS
               ${CMAKE_CURRENT_BINARY_DIR}/${target}.manifest)
endfunction()
