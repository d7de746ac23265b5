# Compiler settings shared by every target.

add_compile_options(-Wall -Wextra -Winvalid-pch)

# ccache, when present. Precompiled headers need the pch sloppiness to hit the cache.
find_program(TAVELIN_CCACHE ccache)
if(TAVELIN_CCACHE AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
  set(CMAKE_CXX_COMPILER_LAUNCHER
      ${CMAKE_COMMAND} -E env
      "CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime"
      "CCACHE_BASEDIR=${PROJECT_SOURCE_DIR}"
      # The build folder's path in the debug information does not keep another clone's
      # objects from being reused.
      "CCACHE_NOHASHDIR=1"
      ${TAVELIN_CCACHE})
endif()

if(TAVELIN_SANITIZE)
  # UBSan findings may go on: UBSAN_OPTIONS=halt_on_error decides at run time (scripts/test stops
  # at the first, a triage run lists them all).
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

# Debian's Qt is built with -fPIC expectations for -reduce-relocations.
set(CMAKE_POSITION_INDEPENDENT_CODE ON)

# The test and benchmark programs link with lld where it is installed: their many links take a
# fraction of the GNU linker's time. The programs themselves keep the system's linker.
find_program(TAVELIN_LLD ld.lld)
macro(tavelin_fast_linker)
  if(TAVELIN_LLD)
    add_link_options(-fuse-ld=lld)
  endif()
endmacro()
