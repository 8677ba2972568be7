# The build-time tools of a cross build run on the build machine: they are
# built by a native sub-build of this same tree (TESSLE_NATIVE_TOOLS_ONLY)
# with the machine's own compiler, and used from here as imported programs.
include(ExternalProject)

set(TESSLE_NATIVE_TOOLS_DIR "${CMAKE_BINARY_DIR}/native-tools")
set(TESSLE_NATIVE_ASSET_TABLE "${TESSLE_NATIVE_TOOLS_DIR}/host/asset-table")
ExternalProject_Add(tessle_native_tools
  SOURCE_DIR "${CMAKE_SOURCE_DIR}"
  BINARY_DIR "${TESSLE_NATIVE_TOOLS_DIR}"
  CMAKE_GENERATOR Ninja
  CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release -DTESSLE_NATIVE_TOOLS_ONLY=ON -DTESSLE_BUILD_TESTS=OFF
             -DTESSLE_FRONTEND_DIST=${TESSLE_FRONTEND_DIST}
  BUILD_COMMAND ${CMAKE_COMMAND} --build <BINARY_DIR> --target asset-table
  BUILD_ALWAYS ON
  INSTALL_COMMAND ""
  BUILD_BYPRODUCTS "${TESSLE_NATIVE_ASSET_TABLE}"
  USES_TERMINAL_BUILD OFF)

add_executable(asset-table IMPORTED GLOBAL)
set_target_properties(asset-table PROPERTIES IMPORTED_LOCATION "${TESSLE_NATIVE_ASSET_TABLE}")
add_dependencies(asset-table tessle_native_tools)
