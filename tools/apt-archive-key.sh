#!/usr/bin/env bash
# The signing key of the agency's apt repository: made on the first call and
# kept from then on in VANTOR_ARCHIVE_HOME (by default
# ~/.local/share/vantor-archive), never in a repository folder. Prints the path
# of its public keyring, binary as apt's Signed-By reads it.
#
#   bash tools/apt-archive-key.sh
#
# Keep VANTOR_ARCHIVE_HOME safe and backed up: every PC trusts that key, and a
# repository signed with another one is refused by all of them.
set -euo pipefail

home=${VANTOR_ARCHIVE_HOME:-${HOME:?}/.local/share/vantor-archive}
export GNUPGHOME="$home/gnupg"
keyring="$home/vantor-archive-keyring.gpg"

if [ ! -f "$keyring" ]; then
  mkdir -p "$GNUPGHOME"
  chmod 700 "$home" "$GNUPGHOME"
  # No passphrase: the repository is signed by scripts; the folder's
  # permissions guard the key.
  gpg --batch --quiet --pinentry-mode loopback --passphrase '' \
    --quick-generate-key "vantor apt archive" ed25519 sign never >&2
  gpg --batch --export --export-options export-minimal >"$keyring.new"
  mv -f "$keyring.new" "$keyring"
  gpgconf --kill gpg-agent
fi
echo "$keyring"
