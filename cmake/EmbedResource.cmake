# embed_resource(TARGET NAME TYPE FILE): builds FILE into TARGET as the
# resource NAME of numeric TYPE (10 for RCDATA, 14 for GROUP_ICON), found at
# run time through FindResourceA. The file is read at build time only.
function(embed_resource target name type file)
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
