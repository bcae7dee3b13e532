# Cross-compiling the Win32 programs with mingw-w64 (posix thread model, so that
# std::mutex and GoogleTest are available).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(QARN_MINGW x86_64-w64-mingw32)
find_program(CMAKE_C_COMPILER NAMES ${QARN_MINGW}-gcc-posix ${QARN_MINGW}-gcc REQUIRED)
find_program(CMAKE_CXX_COMPILER NAMES ${QARN_MINGW}-g++-posix ${QARN_MINGW}-g++ REQUIRED)
find_program(CMAKE_RC_COMPILER NAMES ${QARN_MINGW}-windres REQUIRED)

set(CMAKE_FIND_ROOT_PATH /usr/${QARN_MINGW})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)

# Every program runs alone: no libgcc or libstdc++ DLL beside it.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# ctest runs the test programs through Wine; the wrapper runs each in a slot of
# the bench (a prefix, wineserver and display of its own while it runs).
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../scripts/wine-exec)
