# The libraries of the Windows build (MinGW-w64, cmake/toolchains/mingw-w64.cmake).
# The brotli decoder and libsodium are cross-built from Debian's source
# packages by scripts/windows-deps.sh into TESSLE_WINDOWS_DEPS; nlohmann-json
# is header-only and taken from Debian's headers; GoogleTest is built from
# Debian's sources.

set(TESSLE_WINDOWS_DEPS "${CMAKE_SOURCE_DIR}/build/windows-deps/prefix" CACHE PATH
    "Prefix of the cross-built Windows libraries (scripts/windows-deps.sh)")
if(NOT EXISTS "${TESSLE_WINDOWS_DEPS}/.built")
  message(FATAL_ERROR "The cross-built libraries are missing from ${TESSLE_WINDOWS_DEPS}: "
                      "run bash scripts/windows-deps.sh first")
endif()

# The executable's resource script.
enable_language(RC)

# Windows 10 APIs, wide-character entry points, and no min/max macros.
add_compile_definitions(_WIN32_WINNT=0x0A00 WINVER=0x0A00 UNICODE _UNICODE NOMINMAX WIN32_LEAN_AND_MEAN)

add_library(tessle_brotli_dec STATIC IMPORTED GLOBAL)
set_target_properties(tessle_brotli_dec PROPERTIES
  IMPORTED_LOCATION "${TESSLE_WINDOWS_DEPS}/lib/libbrotlidec-static.a"
  INTERFACE_INCLUDE_DIRECTORIES "${TESSLE_WINDOWS_DEPS}/include"
  INTERFACE_LINK_LIBRARIES "${TESSLE_WINDOWS_DEPS}/lib/libbrotlicommon-static.a")

add_library(tessle_sodium STATIC IMPORTED GLOBAL)
set_target_properties(tessle_sodium PROPERTIES
  IMPORTED_LOCATION "${TESSLE_WINDOWS_DEPS}/lib/libsodium.a"
  INTERFACE_INCLUDE_DIRECTORIES "${TESSLE_WINDOWS_DEPS}/include"
  INTERFACE_COMPILE_DEFINITIONS SODIUM_STATIC)

# Debian's nlohmann-json headers, seen through a folder of their own so that
# no other header of the build machine is on the include path.
set(TESSLE_JSON_INCLUDE "${CMAKE_BINARY_DIR}/third_party/include")
if(NOT EXISTS "${TESSLE_JSON_INCLUDE}/nlohmann/json.hpp")
  if(NOT EXISTS /usr/include/nlohmann/json.hpp)
    message(FATAL_ERROR "nlohmann-json's headers are missing (Debian package nlohmann-json3-dev)")
  endif()
  file(MAKE_DIRECTORY "${TESSLE_JSON_INCLUDE}")
  file(CREATE_LINK /usr/include/nlohmann "${TESSLE_JSON_INCLUDE}/nlohmann" SYMBOLIC)
endif()
add_library(nlohmann_json INTERFACE)
target_include_directories(nlohmann_json SYSTEM INTERFACE "${TESSLE_JSON_INCLUDE}")
add_library(nlohmann_json::nlohmann_json ALIAS nlohmann_json)

# GoogleTest from Debian's sources (libgtest-dev ships them in /usr/src).
function(tessle_windows_googletest)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
  # Its own build makes the GTest:: names.
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
endfunction()

# ctest runs the test programs under Wine.
if(NOT CMAKE_CROSSCOMPILING_EMULATOR)
  set(CMAKE_CROSSCOMPILING_EMULATOR "${CMAKE_SOURCE_DIR}/scripts/wine-run.sh")
endif()
