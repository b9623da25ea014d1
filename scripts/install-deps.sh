#!/usr/bin/env bash
# Installs the Debian packages that the build, the content tools and the tests use.
# This is the one place that names them. Does nothing when everything is there.
set -euo pipefail

packages=(
  g++ cmake ninja-build pkg-config   # the toolchain
  nlohmann-json3-dev                 # JSON: story texts, settings, content files
  libglm-dev                         # vectors, rotations, matrices
  libfreetype-dev fonts-sil-andika fonts-dejavu-core  # text layout and the book's fonts
  libpng-dev                         # pictures
  libsndfile1-dev                    # audio clips (WAV, FLAC, Ogg Vorbis)
  googletest libgtest-dev            # unit tests
  libbenchmark-dev                   # benchmarks in bench/
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  sudo=()
elif command -v sudo >/dev/null 2>&1; then
  sudo=(sudo)
else
  echo "These packages are missing and neither root nor sudo is at hand: ${missing[*]}" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -q
"${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
