# Cross-compiles for 64-bit Windows with MinGW-w64 (the posix thread model,
# which std::thread needs). Everything links statically, so the executables
# run under Wine or on Windows without MinGW's DLLs beside them.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(TESSLE_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${TESSLE_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TESSLE_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${TESSLE_MINGW_TRIPLE}-windres)
set(CMAKE_ASM_COMPILER ${TESSLE_MINGW_TRIPLE}-gcc-posix)

# Libraries and headers of the target only; programs of the build machine.
set(CMAKE_FIND_ROOT_PATH /usr/${TESSLE_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# GCC 12's C++23 headers define std::type_info::operator== inline, while its
# static libstdc++ also holds an out-of-line copy: the linker would refuse
# the pair as a duplicate although both are the same function.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -Wl,--allow-multiple-definition")
