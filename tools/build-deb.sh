#!/usr/bin/env bash
# Builds the launcher's Debian package: installs what is missing, builds the
# executable alone as a Release build with the production addresses (the
# CMake defaults) in "<build folder>/package", and writes
# vantor_<version>_<arch>.deb into the build folder, by default
# "<sources>-build". Prints the package's path.
#
#   bash tools/build-deb.sh [BUILD_FOLDER]
#
# VANTOR_DIRECTORY_URL and VANTOR_FALLBACK_URL in the environment take the
# place of the production addresses (tests build a package for 127.0.0.1).
# VANTOR_APT_REPOSITORY names the agency's apt repository, which the package
# then adds to apt's sources, with the keyring VANTOR_APT_KEYRING (by default
# the one of tools/apt-archive-key.sh, which also signs tools/build-apt-repo.sh's
# repositories).
set -euo pipefail

tools=$(cd "$(dirname "$0")" && pwd)
sources=$(dirname "$tools")
build=$(mkdir -p "${1:-${sources}-build}" && cd "${1:-${sources}-build}" && pwd)
release="$build/package"

"$tools/install-deps.sh" >&2

# Settings from the environment; -U drops those an earlier configuration may
# have cached, so that the package carries the defaults otherwise (the
# preseeded site code's file always: the maintainer scripts write it there).
settings=()
for variable in VANTOR_DIRECTORY_URL VANTOR_FALLBACK_URL VANTOR_APT_REPOSITORY; do
  if [ -n "${!variable:-}" ]; then
    settings+=("-D$variable=${!variable}")
  else
    settings+=("-U$variable")
  fi
done
if [ -n "${VANTOR_APT_REPOSITORY:-}" ]; then
  keyring=${VANTOR_APT_KEYRING:-$("$tools/apt-archive-key.sh")}
  settings+=("-DVANTOR_APT_KEYRING=$(readlink -f "$keyring")")
else
  settings+=(-UVANTOR_APT_KEYRING)
fi

# Debian's hardening flags, as for any package of the distribution.
export DEB_BUILD_MAINT_OPTIONS="hardening=+all" DEB_CXXFLAGS_MAINT_STRIP="-g"
cmake -S "$sources" -B "$release" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVANTOR_BUILD_TESTS=OFF \
  "-DCMAKE_CXX_FLAGS=$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)" \
  "-DCMAKE_EXE_LINKER_FLAGS=$(dpkg-buildflags --get LDFLAGS)" \
  -UVANTOR_PRESEED_FILE "${settings[@]}" >&2
cmake --build "$release" -j "$(nproc)" >&2

rm -f "$release"/vantor_*.deb
(cd "$release" && cpack -G DEB) >&2
package=$(find "$release" -maxdepth 1 -name 'vantor_*.deb' -print -quit)
mv -f "$package" "$build/"
echo "$build/$(basename "$package")"
