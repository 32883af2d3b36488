# Cross-compiles the Windows build with MinGW-w64 for 32-bit x86: the game as it ships.
set(CMAKE_SYSTEM_PROCESSOR i686)
include(${CMAKE_CURRENT_LIST_DIR}/mingw.cmake)
