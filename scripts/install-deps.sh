#!/usr/bin/env bash
# Installs every Debian package Toy Brew needs to build, test and run.
# Safe to run again: packages already present are left alone.
#   scripts/install-deps.sh --fuzz   also clang with libFuzzer, for the fuzz build (tests/fuzz)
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
if [ "${1:-}" = "--fuzz" ]; then
  # Debian's clang only recommends its runtime libraries, and libFuzzer is one of them.
  packages+=(clang libclang-rt-14-dev)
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

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi

echo "install-deps: installing ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
echo "install-deps: done"
