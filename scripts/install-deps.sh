#!/usr/bin/env bash
# Installs every Debian package Toy Brew needs to build, test and run.
# Safe to run again: packages already present are left alone.
#   scripts/install-deps.sh --fuzz   also clang with libFuzzer, for the fuzz build (tests/fuzz)
#   scripts/install-deps.sh --web    also emscripten, chromium and the source packages' tools
#                                    for the browser build (cmake/web), and adds a deb-src entry
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  libsdl2-dev                      # window, input, GL context
  libegl-dev libgl1-mesa-dri libgles-dev  # headless GL through EGL + Mesa
  libegl1 libegl-mesa0 libgles2    # Mesa's EGL and OpenGL ES 3.0 at run time (--gles)
  xvfb xauth                       # a real X server without a screen, for the window tests
  libepoxy-dev                     # GL function loading under both GLX and EGL
  libglm-dev                       # vectors, quaternions, matrices
  libbullet-dev                    # colliders, triggers, rigid bodies, ray casts
  libopenal-dev                    # audio sources
  libpng-dev zlib1g-dev            # PNG encode and decode
  libfreetype-dev fonts-dejavu-core  # text rendering
  libsqlite3-dev                   # preference store
  nlohmann-json3-dev               # JSON
  libcurl4-openssl-dev             # HTTP
  googletest libgtest-dev libgmock-dev libbenchmark-dev  # tests and benchmarks
)
web=0
for arg in "$@"; do
  case "$arg" in
    --fuzz)
      # Debian's clang only recommends its runtime libraries, and libFuzzer is one of them.
      packages+=(clang libclang-rt-14-dev) ;;
    --web)
      web=1
      packages+=(
        emscripten                     # the compiler to WebAssembly (its own node-acorn comes along)
        nodejs                         # runs emscripten's linker and the page's static server
        chromium                       # the browser the page is tested in, headless
        dpkg-dev                       # apt-get source unpacks the C libraries' source packages
        xz-utils bzip2                 # the source packages' tarballs
        tcl                            # SQLite's source tree makes its one-file amalgamation with tclsh
      ) ;;
    *) echo "install-deps: unknown option $arg (--fuzz, --web)" >&2; exit 2 ;;
  esac
done

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi

# The browser build compiles SDL2, Bullet, SQLite, libpng, zlib and FreeType from
# Debian's own source packages, so apt needs a deb-src entry for the archive the
# machine already installs from. It is added once, in a file of its own, and said.
if [ "$web" -eq 1 ] && ! apt-get source --print-uris zlib > /dev/null 2>&1 \
   && ! ls /etc/apt/sources.list.d/toybrew-deb-src.* > /dev/null 2>&1; then
  entries=""
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    # Each "Types: deb" stanza again as deb-src: the same archive, suites and keys.
    entries="$(awk 'BEGIN { RS = ""; ORS = "\n\n" }
      /(^|\n)Types:([^\n]* )?deb( |\n|$)/ { sub(/Types:[^\n]*/, "Types: deb-src"); print }' \
      /etc/apt/sources.list.d/debian.sources)"
    target=/etc/apt/sources.list.d/toybrew-deb-src.sources
  elif [ -f /etc/apt/sources.list ]; then
    entries="$(sed -n 's/^deb /deb-src /p' /etc/apt/sources.list)"
    target=/etc/apt/sources.list.d/toybrew-deb-src.list
  fi
  if [ -z "$entries" ]; then
    echo "install-deps: found no Debian archive to add a deb-src entry for; add one by hand" >&2
    exit 1
  fi
  echo "install-deps: adding a deb-src entry for the same archive as $target"
  printf '%s\n' "$entries" | $sudo tee "$target" > /dev/null
  $sudo apt-get update -qq
elif [ "$web" -eq 1 ] && ! apt-get source --print-uris zlib > /dev/null 2>&1; then
  $sudo apt-get update -qq
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: every package is already installed"
  exit 0
fi

echo "install-deps: installing ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
echo "install-deps: done"
