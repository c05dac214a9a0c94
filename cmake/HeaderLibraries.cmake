# The header-only libraries: nlohmann_json (the stored layouts; the console
# program's names in its JSON) and CLI11 (both programs' command lines), as
# the targets nlohmann_json::nlohmann_json and CLI11::CLI11.
#
# A cross build must not see the rest of the build machine's /usr/include,
# so it gets each library's folder alone, through a link in the build tree.
if(CMAKE_CROSSCOMPILING)
  set(header_libraries ${CMAKE_BINARY_DIR}/header-libraries)
  file(MAKE_DIRECTORY ${header_libraries})
  foreach(library IN ITEMS nlohmann CLI)
    find_path(${library}_HEADERS ${library} PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH NO_DEFAULT_PATH REQUIRED)
    file(CREATE_LINK ${${library}_HEADERS}/${library} ${header_libraries}/${library} SYMBOLIC)
  endforeach()
  add_library(header_libraries INTERFACE)
  target_include_directories(header_libraries SYSTEM INTERFACE ${header_libraries})
  add_library(nlohmann_json::nlohmann_json ALIAS header_libraries)
  add_library(CLI11::CLI11 ALIAS header_libraries)
else()
  find_package(nlohmann_json 3.10 REQUIRED)
  find_package(CLI11 2.1 REQUIRED)
endif()
