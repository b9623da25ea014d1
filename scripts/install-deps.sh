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
  libapriltag-dev                    # marker detection and the tags' pose (AprilTag 3)
  poppler-utils                      # pdftoppm: the printable cube's PDF checked as pictures
  librsvg2-bin                       # renders the SVG drawings into the pack's PNG files
  libsndfile1-dev                    # audio clips (WAV, FLAC, Ogg Vorbis)
  libsdl2-dev                        # the desktop window, input and sound card
  libepoxy-dev                       # reaches OpenGL's functions for the desktop renderer
  xvfb xauth                         # picture tests: a display without a screen (xvfb-run)
  libgl1-mesa-dri                    # picture tests: Mesa's software OpenGL under Xvfb
  mesa-utils                         # glxinfo: what OpenGL a machine offers
  googletest libgtest-dev            # unit tests
  clang-14 libclang-rt-14-dev        # the second compiler, and libFuzzer with its sanitizer runtimes for tests/fuzz
  libbenchmark-dev                   # benchmarks in bench/
  espeak-ng                          # synthesised speech for the pitch corrector's tests; the voice benchmark's yardstick
  libespeak-ng-dev espeak-ng-data    # the same synthesiser as a library and its voices: the content build's narration (tools/voice), the benchmark's speech
  libsoundtouch-dev                  # a time-stretcher the pitch benchmark compares against
  librubberband-dev                  # another time-stretcher the pitch benchmark compares against
  dpkg-dev file                      # the Debian package: CPack finds the program's libraries with dpkg-shlibdeps
  lintian                            # the Debian package's check
  desktop-file-utils                 # desktop-file-validate: the check of the desktop entry
  x11-utils                          # xprop: the window test reads the class of the program's window
  appstream                          # appstreamcli validate: the check of the AppStream metadata
  groff-base man-db                  # the manual page's check (groff -ww) and man -l to read it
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
