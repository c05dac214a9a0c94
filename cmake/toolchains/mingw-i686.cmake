set(MINGW_ARCH i686)
include(${CMAKE_CURRENT_LIST_DIR}/mingw.cmake)
# On 64-bit Windows a 32-bit program that says it handles addresses above
# 2 GB gets 4 GB of address space, room for a long memo.
string(APPEND CMAKE_EXE_LINKER_FLAGS_INIT " -Wl,--large-address-aware")
