# Cross-building for 64-bit Windows on Debian with MinGW-w64 (g++-mingw-w64-x86-64-posix, the
# variant with std::thread): `make windows` configures build-windows/ with this file.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(VARN_MINGW x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${VARN_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${VARN_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${VARN_MINGW}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${VARN_MINGW})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# Every program is linked statically: nothing to ship beside it but the system's own DLLs.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
# Programs built here run under Wine: the tests (ctest) and the tools the build itself runs.
set(CMAKE_CROSSCOMPILING_EMULATOR wine)
