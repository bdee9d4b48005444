#!/usr/bin/env bash
# Builds the C and C++ libraries the browser build links (zlib, libpng, FreeType,
# SQLite, Bullet, SDL2) with emscripten from Debian's own source packages, twice:
# mt/ with -pthread for the threaded page and st/ for the one-thread page. Each
# tree is a prefix with include/, lib/ and lib/pkgconfig/, so the game's CMake
# finds them as it finds the system's natively.
#
# The result is kept outside the clone, in
#   ${TB_WEB_CACHE:-${XDG_CACHE_HOME:-~/.cache}/toybrew-web}/<key>/
# where <key> hashes the source versions, emcc's version, the flags and this
# script: a second build on the same machine skips every library, and a change
# to any of those builds them again beside the old ones.
#
#   cmake/web/build-libs.sh          prints the prefix folder (its last line)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
jobs="${TB_WEB_JOBS:-$(nproc)}"
cache_root="${TB_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/toybrew-web}"

# Debian's emscripten runs its JavaScript tools on the machine's node, which may
# not look in Debian's own module folder for acorn.
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"

sources=(zlib libpng1.6 freetype sqlite3 bullet libsdl2)
# Optimised for size and speed alike: the page is mostly this code.
cflags_common="-O2"

versions=""
for pkg in "${sources[@]}"; do
  dsc="$(apt-get source --print-uris "$pkg" 2>/dev/null | awk -F"'" '/\.dsc/ { n = split($2, p, "/"); print p[n] }')"
  if [ -z "$dsc" ]; then
    echo "build-libs: apt has no source package $pkg (scripts/install-deps.sh --web adds the deb-src entry)" >&2
    exit 1
  fi
  versions+="$dsc "
done
key="$( { echo "$versions"; emcc --version | head -n 1; echo "$cflags_common";
          cat "$0"; dpkg-query -W -f='${Version}' nlohmann-json3-dev libglm-dev libopenal-dev; } \
        | sha256sum | cut -c1-16)"
prefix_root="$cache_root/$key"
if [ -f "$prefix_root/done" ]; then
  echo "build-libs: cached ($versions)" >&2
  echo "$prefix_root"
  exit 0
fi

started=$SECONDS
work="$prefix_root/src"
rm -rf "$prefix_root"
mkdir -p "$work"
echo "build-libs: building $versions into $prefix_root" >&2
(cd "$work" && for pkg in "${sources[@]}"; do apt-get source -qq "$pkg" > /dev/null; done)
src_of() { find "$work" -maxdepth 1 -type d -name "$1-*" | head -n 1; }
zlib_src="$(src_of zlib)"
png_src="$(src_of libpng1.6)"
ft_src="$(src_of freetype)"
sqlite_src="$(src_of sqlite3)"
bullet_src="$(src_of bullet)"
sdl_src="$(src_of libsdl2)"

# SQLite's source package is its source tree, not the one-file amalgamation the
# build wants; its own makefile writes sqlite3.c (with the host's compiler and tclsh).
(cd "$sqlite_src" && mkdir -p amalgamation && cd amalgamation &&
  ../configure --quiet > /dev/null && make -s -j"$jobs" sqlite3.c > /dev/null)

# compile_lib PREFIX NAME COMPILER FLAGS FILE...: every FILE to an object, in
# parallel, into PREFIX/lib/libNAME.a.
compile_lib() {
  local prefix=$1 name=$2 cc=$3 flags=$4
  shift 4
  local objs="$prefix/obj/$name"
  mkdir -p "$objs"
  printf '%s\0' "$@" | xargs -0 -P "$jobs" -n 1 sh -c \
    'exec $1 $2 -c "$4" -o "$3/$(printf %s "$4" | md5sum | cut -c1-8)-$(basename "$4").o"' _ "$cc" "$flags" "$objs"
  rm -f "$prefix/lib/lib$name.a"
  emar rcs "$prefix/lib/lib$name.a" "$objs"/*.o
}

# pc PREFIX NAME VERSION CFLAGS LIBS: a pkg-config file for the game's CMake.
pc() {
  cat > "$1/lib/pkgconfig/$2.pc" <<EOF
prefix=$1
includedir=\${prefix}/include
libdir=\${prefix}/lib
Name: $2
Description: $2 for the browser build
Version: $3
Cflags: $4
Libs: $5
EOF
}

build_variant() {
  local variant=$1 thread_flags=$2
  local prefix="$prefix_root/$variant"
  local flags="$cflags_common $thread_flags"
  mkdir -p "$prefix/include" "$prefix/lib/pkgconfig" "$prefix/lib/cmake"

  # zlib: its CMake wants a file the Debian tarball lacks; its sources need nothing.
  compile_lib "$prefix" z emcc "$flags -DHAVE_UNISTD_H -DHAVE_STDARG_H" \
    $(ls "$zlib_src"/*.c | grep -v example)
  cp "$zlib_src/zlib.h" "$prefix/include/"
  # The header says what the library was built with, as ./configure would write
  # it: without this a caller's z_off_t is 4 bytes where the library's is 8.
  sed -e 's|^#ifdef HAVE_UNISTD_H .*|#if 1|' -e 's|^#ifdef HAVE_STDARG_H .*|#if 1|' \
    "$zlib_src/zconf.h" > "$prefix/include/zconf.h"
  pc "$prefix" zlib 1.2.13 "-I\${includedir}" "-L\${libdir} -lz"

  # libpng on that zlib, with its stock configuration.
  cp "$png_src/scripts/pnglibconf.h.prebuilt" "$prefix/include/pnglibconf.h"
  cp "$png_src/png.h" "$png_src/pngconf.h" "$prefix/include/"
  compile_lib "$prefix" png16 emcc "$flags -I$prefix/include -DPNG_ARM_NEON_OPT=0" \
    $(ls "$png_src"/png*.c | grep -v pngtest)
  ln -sf libpng16.a "$prefix/lib/libpng.a"
  pc "$prefix" libpng 1.6.39 "-I\${includedir}" "-L\${libdir} -lpng16 -lz"

  # FreeType with the same zlib and nothing else (no PNG glyphs, HarfBuzz, Brotli).
  emcmake cmake -S "$ft_src" -B "$prefix/obj/freetype" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_C_FLAGS="$flags" -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DFT_REQUIRE_ZLIB=ON -DZLIB_LIBRARY="$prefix/lib/libz.a" -DZLIB_INCLUDE_DIR="$prefix/include" \
    -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON > /dev/null
  cmake --build "$prefix/obj/freetype" -j"$jobs" > /dev/null
  cmake --install "$prefix/obj/freetype" > /dev/null
  pc "$prefix" freetype2 24.1.18 "-I\${includedir}/freetype2" "-L\${libdir} -lfreetype -lz"

  # SQLite: the threaded build keeps its mutexes, the other has no threads to guard.
  local sqlite_threads="-DSQLITE_THREADSAFE=0"
  [ -n "$thread_flags" ] && sqlite_threads="-DSQLITE_THREADSAFE=1"
  compile_lib "$prefix" sqlite3 emcc "$flags $sqlite_threads -DSQLITE_OMIT_LOAD_EXTENSION" \
    "$sqlite_src/amalgamation/sqlite3.c"
  cp "$sqlite_src/amalgamation/sqlite3.h" "$prefix/include/"
  pc "$prefix" sqlite3 3.40.1 "-I\${includedir}" "-L\${libdir} -lsqlite3"

  # Bullet's three libraries the game links, single precision as Debian's.
  local part
  for part in LinearMath BulletCollision BulletDynamics; do
    compile_lib "$prefix" "$part" em++ "-std=c++17 $flags -I$bullet_src/src" \
      $(find "$bullet_src/src/$part" -name '*.cpp')
  done
  (cd "$bullet_src/src" && find . -name '*.h' -exec install -D -m 644 {} "$prefix/include/bullet/{}" \;)
  pc "$prefix" bullet 3.24 "-I\${includedir}/bullet" "-L\${libdir} -lBulletDynamics -lBulletCollision -lLinearMath"

  # SDL2's emscripten backend: video (WebGL), events with touch, timers; threads
  # only in the threaded build.
  local sdl_threads=OFF
  [ -n "$thread_flags" ] && sdl_threads=ON
  emcmake cmake -S "$sdl_src" -B "$prefix/obj/sdl2" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_C_FLAGS="$flags" -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS="$sdl_threads" -DSDL_PTHREADS="$sdl_threads" > /dev/null
  cmake --build "$prefix/obj/sdl2" -j"$jobs" > /dev/null
  cmake --install "$prefix/obj/sdl2" > /dev/null
  # Its own sdl2.pc names the install folders as seen at configure time: ours points
  # at the prefix, whatever was moved.
  pc "$prefix" sdl2 2.26.5 "-I\${includedir}/SDL2 -D_REENTRANT" "-L\${libdir} -lSDL2"

  # OpenAL is emscripten's own library over Web Audio.
  # Its al.h names no calling convention, which the extension headers expect.
  pc "$prefix" openal 1.1 "-DAL_APIENTRY= -DALC_APIENTRY=" "-lopenal"
  # The extension header's constants are what the game's audio device asks about
  # at run time; emscripten answers that it has none of them.
  mkdir -p "$prefix/include/AL"
  cp /usr/include/AL/alext.h /usr/include/AL/efx.h "$prefix/include/AL/"
  ln -sf "$(dirname "$(command -v emcc)")/../share/emscripten/cache/sysroot/include/AL/al.h" "$prefix/include/AL/al.h"
  ln -sf "$(dirname "$(command -v emcc)")/../share/emscripten/cache/sysroot/include/AL/alc.h" "$prefix/include/AL/alc.h"

  # Header-only libraries from Debian's -dev packages, alone in this prefix (never
  # all of /usr/include, which holds the machine's own C library's headers).
  cp -r /usr/include/glm /usr/include/nlohmann "$prefix/include/"
  mkdir -p "$prefix/lib/cmake/nlohmann_json"
  cat > "$prefix/lib/cmake/nlohmann_json/nlohmann_jsonConfig.cmake" <<EOF
if(NOT TARGET nlohmann_json::nlohmann_json)
  add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
  set_target_properties(nlohmann_json::nlohmann_json PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "$prefix/include")
endif()
EOF
  cat > "$prefix/lib/cmake/nlohmann_json/nlohmann_jsonConfigVersion.cmake" <<EOF
set(PACKAGE_VERSION "$(dpkg-query -W -f='${Version}' nlohmann-json3-dev | cut -d- -f1)")
set(PACKAGE_VERSION_COMPATIBLE TRUE)
EOF
  rm -rf "$prefix/obj"
}

build_variant st "" &
st_pid=$!
build_variant mt "-pthread" &
mt_pid=$!
wait "$st_pid"
wait "$mt_pid"
rm -rf "$work"
echo "$versions" > "$prefix_root/done"
echo "build-libs: built in $((SECONDS - started)) s" >&2
echo "$prefix_root"
