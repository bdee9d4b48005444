# The browser build: Debian's emscripten, with the libraries that
# cmake/web/build-libs.sh built from Debian's source packages. Given by
# scripts/build-web.sh; by hand:
#   cmake -S . -B build-web/st -DCMAKE_TOOLCHAIN_FILE=cmake/web/Toolchain.cmake \
#         -DTB_WEB_PREFIX=<cache>/st -DTB_WEB_THREADS=OFF
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)

# The toolchain file is read again for every try_compile: keep what the first
# read was given.
set(CMAKE_TRY_COMPILE_PLATFORM_VARIABLES TB_WEB_PREFIX TB_WEB_THREADS)
if(NOT TB_WEB_PREFIX)
  message(FATAL_ERROR "The browser build needs -DTB_WEB_PREFIX=<prefix of cmake/web/build-libs.sh, st or mt>")
endif()

# The libraries' prefix is searched like a sysroot: pkg-config files, CMake
# packages and headers (among them glm and nlohmann/json copied alone from
# Debian's -dev packages).
list(APPEND CMAKE_FIND_ROOT_PATH "${TB_WEB_PREFIX}")
list(APPEND CMAKE_PREFIX_PATH "${TB_WEB_PREFIX}")
set(ENV{PKG_CONFIG_LIBDIR} "${TB_WEB_PREFIX}/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")

set(threads "")
if(TB_WEB_THREADS)
  set(threads "-pthread")
endif()
set(CMAKE_C_FLAGS_INIT "${threads} -isystem ${TB_WEB_PREFIX}/include")
set(CMAKE_CXX_FLAGS_INIT "${threads} -fexceptions -isystem ${TB_WEB_PREFIX}/include")
set(CMAKE_EXE_LINKER_FLAGS_INIT "${threads} -fexceptions")

# Debian's emscripten runs its JavaScript optimiser on the machine's node,
# which may not look in Debian's module folder, where its acorn is.
set(CMAKE_C_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)
set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)
