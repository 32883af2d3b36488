# Cross-compiles the Windows build with MinGW-w64 for 64-bit x86: the tests' build where the
# kernel starts no 32-bit process (see tools/wine-env.sh). Not for shipping: the manifest names
# the x86 Common Controls, which Windows would refuse to bind to a 64-bit program.
set(CMAKE_SYSTEM_PROCESSOR x86_64)
include(${CMAKE_CURRENT_LIST_DIR}/mingw.cmake)
