# The platform a source file needs is the end of its base name:
#   name_posix.cpp   every POSIX system (all but Windows)
#   name_linux.cpp   Linux only
#   name_win32.cpp   Windows only
# A file without one of these endings builds everywhere.

# tessle_platform_sources(<var> <glob>...): the files the globs find (relative
# to the calling folder, found again when a file comes or goes) that build on
# this platform.
function(tessle_platform_sources var)
  file(GLOB files CONFIGURE_DEPENDS ${ARGN})
  if(NOT LINUX)
    list(FILTER files EXCLUDE REGEX "_linux\\.cpp$")
  endif()
  if(WIN32)
    list(FILTER files EXCLUDE REGEX "_posix\\.cpp$")
  else()
    list(FILTER files EXCLUDE REGEX "_win32\\.cpp$")
  endif()
  set(${var} ${files} PARENT_SCOPE)
endfunction()
