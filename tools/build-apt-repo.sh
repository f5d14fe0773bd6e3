#!/usr/bin/env bash
# Builds or extends the agency's signed apt repository in OUT_FOLDER from
# vantor packages (by default the newest one tools/build-deb.sh wrote into
# "<sources>-build"), with apt-ftparchive and gpg. The repository keeps its
# names from release to release: suite "stable" (codename "vantor"), component
# "main", origin and label "vantor". It is signed with the key of
# tools/apt-archive-key.sh (made on the first run, kept outside OUT_FOLDER)
# and carries that key's public keyring as vantor-archive-keyring.gpg. Its last
# lines are the apt source of an office PC; VANTOR_APT_REPOSITORY gives the
# address it is served at.
#
#   bash tools/build-apt-repo.sh OUT_FOLDER [PACKAGE.deb ...]
#
# Serve OUT_FOLDER with any web server, for instance
#   cd OUT_FOLDER && python3 -m http.server 8080
set -euo pipefail

tools=$(cd "$(dirname "$0")" && pwd)
sources=$(dirname "$tools")
[ $# -ge 1 ] || { echo "usage: build-apt-repo.sh OUT_FOLDER [PACKAGE.deb ...]" >&2; exit 2; }
out=$1
shift
packages=("$@")
if [ ${#packages[@]} -eq 0 ]; then
  newest=$(find "${sources}-build" -maxdepth 1 -name 'vantor_*.deb' -printf '%T@ %p\n' 2>/dev/null \
    | sort -rn | head -n 1 | cut -d ' ' -f 2-)
  [ -n "$newest" ] || { echo "build-apt-repo.sh: no package given, and none in ${sources}-build" >&2; exit 2; }
  packages=("$newest")
fi

suite=stable codename=vantor component=main origin=vantor
keyring=$(bash "$tools/apt-archive-key.sh")
export GNUPGHOME
GNUPGHOME="$(dirname "$keyring")/gnupg"

mkdir -p "$out"
out=$(cd "$out" && pwd)
# PCs trust the key they have: the repository never changes it.
if [ -f "$out/vantor-archive-keyring.gpg" ] && ! cmp -s "$keyring" "$out/vantor-archive-keyring.gpg"; then
  echo "build-apt-repo.sh: $out is signed with another key than the one in $(dirname "$keyring")" >&2
  exit 1
fi

pool="$out/pool/$component/v/vantor"
mkdir -p "$pool"
for package in "${packages[@]}"; do
  [ "$(dpkg-deb -f "$package" Package)" = vantor ] || { echo "build-apt-repo.sh: $package is no vantor package" >&2; exit 1; }
  target="$pool/$(basename "$package")"
  # A version once published stays as it was: PCs and caches hold its checksum.
  if [ -e "$target" ] && ! cmp -s "$package" "$target"; then
    echo "build-apt-repo.sh: $(basename "$package") is in the repository with other content; give the new package a new version" >&2
    exit 1
  fi
  cp "$package" "$target"
done

cd "$out"
architectures=$(for package in pool/*/*/*/*.deb; do dpkg-deb -f "$package" Architecture; done | sort -u | tr '\n' ' ')
architectures=${architectures% }
dists="dists/$suite"
for architecture in $architectures; do
  index="$dists/$component/binary-$architecture"
  mkdir -p "$index"
  apt-ftparchive --arch "$architecture" packages pool >"$index/Packages.new"
  gzip -9nc "$index/Packages.new" >"$index/Packages.gz"
  mv -f "$index/Packages.new" "$index/Packages"
done
# The old Release would be listed in the new one.
rm -f "$dists/Release"
apt-ftparchive \
  -o APT::FTPArchive::Release::Origin="$origin" -o APT::FTPArchive::Release::Label="$origin" \
  -o APT::FTPArchive::Release::Suite="$suite" -o APT::FTPArchive::Release::Codename="$codename" \
  -o APT::FTPArchive::Release::Architectures="$architectures" \
  -o APT::FTPArchive::Release::Components="$component" \
  -o APT::FTPArchive::Release::Description="vantor launcher for office PCs" \
  release "$dists" >"$out/Release.new"
mv -f "$out/Release.new" "$dists/Release"
gpg --batch --yes --clearsign -o "$dists/InRelease.new" "$dists/Release"
gpg --batch --yes --armor --detach-sign -o "$dists/Release.gpg.new" "$dists/Release"
mv -f "$dists/Release.gpg.new" "$dists/Release.gpg"
mv -f "$dists/InRelease.new" "$dists/InRelease"
gpgconf --kill gpg-agent
cp "$keyring" "$out/vantor-archive-keyring.gpg"

address=${VANTOR_APT_REPOSITORY:-}
if [ -z "$address" ]; then
  address="http://$(hostname --fqdn)/"
  echo "build-apt-repo.sh: VANTOR_APT_REPOSITORY is not set; the source below assumes $out is served at $address" >&2
fi
echo "The repository in $out holds: $(find pool -name '*.deb' -printf '%f ' | sort)" >&2
echo "apt source of an office PC (/etc/apt/sources.list.d/vantor.sources; the keyring as"
echo "/usr/share/keyrings/vantor-archive-keyring.gpg, both installed by a package built with"
echo "VANTOR_APT_REPOSITORY=$address):"
echo
cat <<STANZA
Types: deb
URIs: $address
Suites: $suite
Components: $component
Signed-By: /usr/share/keyrings/vantor-archive-keyring.gpg
STANZA
