#!/usr/bin/env bash
# An office fleet's life with the launcher's apt repository, with real apt,
# dpkg and debconf: a package built for 127.0.0.1 that names the repository,
# a signed repository made from it by tools/build-apt-repo.sh and served over
# HTTP on 127.0.0.1, and the package installed, upgraded, reconfigured and
# removed in a private copy of this machine (tests/support/private_system.sh),
# so that the machine's own packages and sources stay as they are. apt works
# with private lists, cache and source list (APT_CONFIG).
#
#   apt_repository_test.sh BUILD_FOLDER SITE_SERVER
#
# - the package passes lintian and ships no conffile; the repository keeps its
#   key when a package is added and refuses to be signed with another;
# - apt-get update accepts the repository's signature and refuses an altered
#   InRelease; apt-get install installs vantor from it;
# - with vantor/site-code preseeded, a new user's first start through the
#   desktop wrapper looks the code up without the site-code dialog, writes
#   the INI in the working folder, sends the report and opens the login page;
# - unattended-upgrade, with the manual page's origin allowed, would take a
#   higher version added to the repository, and apt-get upgrade, asked
#   nothing, installs it while the launcher runs: the launcher keeps working,
#   the next start is the new file, and the user's folder, identity and zoom
#   levels stay;
# - removing takes the apt source and keyring away, purging the preseeded
#   code and the debconf answer, never a user's folder;
# - without a preseeded code a new user gets the dialog; a preseeded code
#   whose lookup writes no server leaves the dialog to the next start.
set -euo pipefail

build=$1
site_server=$2
tests=$(cd "$(dirname "$0")/.." && pwd)
sources=$(dirname "$tests")

# shellcheck source=e2e_session.sh source-path=SCRIPTDIR
source "$tests/e2e/e2e_session.sh"
# shellcheck source=../support/private_system.sh source-path=SCRIPTDIR
source "$tests/support/private_system.sh"

repository_port=8080
repository_url="http://127.0.0.1:$repository_port/"

# On this machine: the packages and the repository.
build_packages() {
  export VANTOR_ARCHIVE_HOME="$work/archive"
  package=$(VANTOR_DIRECTORY_URL='http://127.0.0.1/home/GetCityGuidDomain?CityGuid=' \
    VANTOR_FALLBACK_URL=http://127.0.0.1/fallback.html VANTOR_APT_REPOSITORY="$repository_url" \
    bash "$sources/tools/build-deb.sh" "$build" 2>"$work/build-deb.log" | tail -n 1) \
    || fail "tools/build-deb.sh failed"
  cp "$package" "$work/"
  package="$work/$(basename "$package")"
  version=$(dpkg-deb -f "$package" Version)

  lintian --fail-on error --no-tag-display-limit "$package" || fail "lintian reports errors"
  dpkg-deb -c "$package" | grep -q ' ./usr/share/vantor/vantor.sources$' || fail "the package carries no apt source"
  cmp -s <(dpkg-deb --fsys-tarfile "$package" | tar -xO ./usr/share/keyrings/vantor-archive-keyring.gpg) \
    "$VANTOR_ARCHIVE_HOME/vantor-archive-keyring.gpg" || fail "the package's keyring is not the archive key's"
  ! dpkg-deb -I "$package" conffiles >/dev/null 2>&1 || fail "the package ships conffiles"

  # The next version, as a new release would bring it.
  next_version="$version+1"
  dpkg-deb -R "$package" "$work/next"
  sed -i "s/^Version: .*/Version: $next_version/" "$work/next/DEBIAN/control"
  next_package="$work/vantor_${next_version}_$(dpkg-deb -f "$package" Architecture).deb"
  dpkg-deb --root-owner-group -b "$work/next" "$next_package" >/dev/null

  repository="$work/repository"
  VANTOR_APT_REPOSITORY="$repository_url" bash "$sources/tools/build-apt-repo.sh" "$repository" "$package" \
    >"$work/stanza" 2>"$work/build-apt-repo.log" || fail "tools/build-apt-repo.sh failed"
  expected=$(printf 'Types: deb\nURIs: %s\nSuites: stable\nComponents: main\nSigned-By: %s' \
    "$repository_url" /usr/share/keyrings/vantor-archive-keyring.gpg)
  [ "$(tail -n 5 "$work/stanza")" = "$expected" ] || fail "the script's last lines are not the apt source: $(cat "$work/stanza")"
  cmp -s "$repository/vantor-archive-keyring.gpg" "$VANTOR_ARCHIVE_HOME/vantor-archive-keyring.gpg" \
    || fail "the repository's keyring is not the archive key's"
  if VANTOR_ARCHIVE_HOME="$work/other-archive" bash "$sources/tools/build-apt-repo.sh" "$repository" "$package" \
    >/dev/null 2>"$work/other-key.log"; then
    fail "the repository was signed again with another key"
  fi
}

# A new user of the PC, with a home folder of their own.
add_user() {
  mkdir -p "$work/$1/home" "$work/$1/runtime"
  chmod 700 "$work/$1/runtime"
}

working_folder() { echo "$work/$1/home/.local/share/vantor"; }

# Starts the installed wrapper as user $1; sets $launcher to its process.
start_launcher() {
  (cd "$work" && exec env HOME="$work/$1/home" XDG_RUNTIME_DIR="$work/$1/runtime" \
    vantor-desktop >>"$work/$1-vantor.log" 2>&1) &
  launcher=$!
  pids+=("$launcher")
}

stop_launcher() {
  kill "$launcher"
  wait "$launcher" || true
}

apt_get() { APT_CONFIG="$work/apt/apt.conf" apt-get -q "$@" </dev/null >>"$work/apt.log" 2>&1; }
lookups() { curl -s --noproxy '*' http://127.0.0.1/lookups; }
reports() { curl -s --noproxy '*' http://127.0.0.1/reports; }
report_count() { reports | grep -o '"pid"' | wc -l; }
has_reports() { [ "$(report_count)" -ge "$1" ]; }
site_code_dialog() { xdotool search --onlyvisible --name '^栖澜$' 2>/dev/null | head -n 1; }
has_site_code_dialog() { [ -n "$(site_code_dialog)" ]; }
main_window() { xdotool search --onlyvisible --name 'pid=' 2>/dev/null | head -n 1; }
has_main_window() { [ -n "$(main_window)" ]; }
login_requests() { grep -c 'GET /Account/LogOn' "$work/server.log" || true; }
more_login_requests() { [ "$(login_requests)" -gt "$1" ]; }
config_text() { printf '[QLXBSINFO]\r\nHttpServer=%s\r\nPort=80\r\nPath=/Account/LogOn\r\nPara=--disable-plugins\r\nBrowserPath=' "$1"; }
is_installed() { [ "$(dpkg-query -W -f='${db:Status-Status} ${Version}' vantor 2>/dev/null)" = "installed $1" ]; }

# A display that takes a client and never answers must not hold the test.
has_window_manager() { timeout 10 xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'; }

# A virtual display with openbox. Now and then openbox found no display that
# had just answered; the display's state is logged and a new one tried.
start_desktop() {
  local attempt
  for attempt in 1 2 3; do
    start_display
    openbox --sm-disable >"$work/openbox-$attempt.log" 2>&1 &
    pids+=($!)
    wait_for 20 has_window_manager && return 0
    {
      echo "DISPLAY=$DISPLAY; Xvfb $(kill -0 "$display_server" 2>&1 && echo runs)"
      ls -la /tmp/.X11-unix
      timeout 10 xprop -root >/dev/null && echo "xprop reaches the display"
    } >>"$work/openbox-$attempt.log" 2>&1
    cat "$work/openbox-$attempt.log" >&2
    kill "$display_server" 2>/dev/null || true
  done
  fail "openbox did not start"
}

# Inside the private copy of the machine.
use_repository() {
  /usr/bin/python3 -m http.server --bind 127.0.0.1 --directory "$repository" "$repository_port" \
    >"$work/repository.log" 2>&1 &
  pids+=($!)
  wait_for 20 curl -sf --noproxy '*' "${repository_url}dists/stable/InRelease" || fail "the repository is not served"

  # Private lists, cache and sources; the keyring as an administrator takes
  # it from the served folder before the package brings its own.
  mkdir -p "$work/apt/lists/partial" "$work/apt/altered-lists/partial" "$work/apt/cache/archives/partial" \
    "$work/apt/parts"
  sed "s|^Signed-By: .*|Signed-By: $repository/vantor-archive-keyring.gpg|" <(tail -n 5 "$work/stanza") \
    >"$work/apt/first.sources"
  cat >"$work/apt/apt.conf" <<EOF
Dir::Etc::SourceList "$work/apt/first.sources";
Dir::Etc::SourceParts "$work/apt/parts";
Dir::State::Lists "$work/apt/lists";
Dir::Cache "$work/apt/cache";
Acquire::Languages "none";
Unattended-Upgrade::Origins-Pattern { "origin=vantor,codename=vantor"; };
EOF
  apt_get update || fail "apt-get update refused the repository"
  ! grep -qE '^(W|E):' "$work/apt.log" || fail "apt-get update warned: $(grep -E '^(W|E):' "$work/apt.log")"

  # An InRelease altered after signing, served beside it.
  cp -r "$repository" "$work/altered"
  sed -i 's/^Origin: vantor$/Origin: vantor-altered/' "$work/altered/dists/stable/InRelease"
  /usr/bin/python3 -m http.server --bind 127.0.0.1 --directory "$work/altered" 8081 >"$work/altered.log" 2>&1 &
  pids+=($!)
  wait_for 20 curl -sf --noproxy '*' http://127.0.0.1:8081/dists/stable/InRelease || fail "the altered copy is not served"
  sed "s|$repository_url|http://127.0.0.1:8081/|" "$work/apt/first.sources" >"$work/apt/altered.sources"
  if apt_get -o Dir::Etc::SourceList="$work/apt/altered.sources" -o Dir::State::Lists="$work/apt/altered-lists" update; then
    fail "apt-get update accepted an altered InRelease"
  fi
  grep -q BADSIG "$work/apt.log" || fail "apt-get update did not refuse the altered InRelease for its signature"
  [ -z "$(find "$work/apt/altered-lists" -name '*Packages*')" ] || fail "apt-get update kept the altered repository's index"
}

install_preseeded() {
  echo "vantor vantor/site-code string office-7" | debconf-set-selections
  DEBIAN_FRONTEND=noninteractive apt_get install -y vantor || fail "apt-get install vantor failed"
  is_installed "$version" || fail "vantor $version is not installed"
  [ "$(cat /etc/vantor/site-code)" = office-7 ] || fail "the preseeded code was not written: $(cat /etc/vantor/site-code)"
  cmp -s /usr/share/vantor/vantor.sources /etc/apt/sources.list.d/vantor.sources || fail "the package's apt source is not in place"
  cmp -s "$repository/vantor-archive-keyring.gpg" /usr/share/keyrings/vantor-archive-keyring.gpg \
    || fail "the package's keyring is not the repository's"
  [ -z "$(dpkg-query -W -f='${Conffiles}' vantor)" ] || fail "the package has conffiles"
}

preseeded_first_start() {
  start_site_server "$site_server" --log-requests
  site_server_pid=${pids[-1]}
  start_desktop

  add_user clerk
  mkdir -p "$work/clerk/home/.config/vantor"
  printf '127.0.0.1 1.25\n' >"$work/clerk/home/.config/vantor/zoom-levels"
  start_launcher clerk
  folder=$(working_folder clerk)
  wait_for 90 has_reports 1 || fail "no device report reached the site server"
  wait_for 90 has_main_window || fail "the main window did not show the login page"
  lookups | grep -qF '"office-7"' || fail "the directory was not asked for the preseeded code: $(lookups)"
  ! has_site_code_dialog || fail "the site-code dialog appeared with a preseeded code"
  [ "$(od -An -tx1 "$folder/QLX32-bs.ini")" = "$(config_text 127.0.0.1 | od -An -tx1)" ] \
    || fail "unexpected configuration: $(cat -A "$folder/QLX32-bs.ini")"
  [ ! -e "$folder/key.json" ] || fail "key.json was left behind"
  first_pid=$(reports | sed -n 's/.*"pid" *: *"\([0-9A-F]*\)".*/\1/p' | head -n 1)
}

upgrade_while_running() {
  local running=$launcher folder
  folder=$(working_folder clerk)
  # What the user has before the upgrade.
  (cd "$work/clerk/home" && md5sum .local/share/vantor/QLX32-bs.ini .local/share/vantor/qlx.ico .config/vantor/zoom-levels \
    && stat -c '%n %W %Y' .local/share/vantor/qlx.ico) >"$work/before"
  [ -d "$work/clerk/home/.cache/QLX_Cache" ] || fail "the launcher keeps no profile in the user's cache"

  VANTOR_APT_REPOSITORY="$repository_url" bash "$sources/tools/build-apt-repo.sh" "$repository" "$next_package" \
    >/dev/null 2>>"$work/build-apt-repo.log" || fail "adding a package to the repository failed"
  cmp -s "$repository/vantor-archive-keyring.gpg" /usr/share/keyrings/vantor-archive-keyring.gpg \
    || fail "adding a package changed the repository's key"

  # From here on apt reads the source the package installed.
  sed -i "s|^Dir::Etc::SourceList .*|Dir::Etc::SourceList \"/etc/apt/sources.list.d/vantor.sources\";|" "$work/apt/apt.conf"
  apt_get update || fail "apt-get update failed on the package's own source"
  APT_CONFIG="$work/apt/apt.conf" unattended-upgrade --dry-run -d </dev/null >"$work/unattended-upgrade.log" 2>&1 \
    || fail "unattended-upgrade --dry-run failed"
  grep -q '^Packages that will be upgraded: vantor$' "$work/unattended-upgrade.log" \
    || fail "unattended-upgrade would not upgrade vantor"

  # Nothing answers a question: dpkg and debconf see no terminal.
  (unset DEBIAN_FRONTEND; apt_get -y upgrade) || fail "apt-get upgrade failed"
  is_installed "$next_version" || fail "apt-get upgrade did not install $next_version"
  [ "$(cat /etc/vantor/site-code)" = office-7 ] || fail "the upgrade lost the preseeded code"

  # The running launcher still answers: a reload reaches the site.
  kill -0 "$running" || fail "the launcher ended in the upgrade"
  local seen
  seen=$(login_requests)
  xdotool windowactivate --sync "$(main_window)" key F5
  wait_for 30 more_login_requests "$seen" || fail "the running launcher did not reload its page after the upgrade"
  case "$(readlink "/proc/$running/exe")" in
    *"(deleted)") ;;
    *) fail "the running launcher is not the replaced file: $(readlink "/proc/$running/exe")" ;;
  esac
  stop_launcher

  start_launcher clerk
  wait_for 90 has_reports 2 || fail "the start after the upgrade sent no report"
  [ "$(readlink "/proc/$launcher/exe")" = /usr/bin/vantor ] || fail "the next start is not the new file"
  [ "$(reports | sed -n 's/.*"pid" *: *"\([0-9A-F]*\)".*/\1/p' | sort -u)" = "$first_pid" ] \
    || fail "the identity changed in the upgrade: $(reports)"
  wait_for 90 has_main_window || fail "the start after the upgrade opened no login page"
  ! has_site_code_dialog || fail "the site-code dialog appeared after the upgrade"
  (cd "$work/clerk/home" && md5sum .local/share/vantor/QLX32-bs.ini .local/share/vantor/qlx.ico .config/vantor/zoom-levels \
    && stat -c '%n %W %Y' .local/share/vantor/qlx.ico) >"$work/after"
  diff -u "$work/before" "$work/after" || fail "the user's files changed in the upgrade"
  stop_launcher
  [ "$(lookups | grep -o '"office-' | wc -l)" -eq 1 ] || fail "more than one lookup: $(lookups)"
}

remove_and_purge() {
  apt_get -y remove vantor || fail "apt-get remove failed"
  [ ! -e /etc/apt/sources.list.d/vantor.sources ] || fail "removing left the apt source"
  [ ! -e /usr/share/keyrings/vantor-archive-keyring.gpg ] || fail "removing left the keyring"
  [ -f /etc/vantor/site-code ] || fail "removing took the preseeded code, which only purging takes"
  apt_get -y purge vantor || fail "apt-get purge failed"
  [ ! -e /etc/vantor ] || fail "purging left /etc/vantor"
  ! debconf-get-selections 2>/dev/null | grep -q 'vantor/site-code' || fail "purging left the debconf answer"
  if [ ! -f "$(working_folder clerk)/QLX32-bs.ini" ] || [ ! -f "$(working_folder clerk)/qlx.ico" ] \
    || [ ! -d "$work/clerk/home/.cache/QLX_Cache" ]; then
    fail "purging touched the user's files"
  fi
}

# A package with nothing preseeded, then a code whose lookup writes nothing.
without_and_failing_preseed() {
  apt_get install -y "$package" || fail "installing the package file failed"
  [ ! -e /etc/vantor/site-code ] || fail "a site code without preseeding"
  add_user newcomer
  start_launcher newcomer
  wait_for 60 has_site_code_dialog || fail "no site-code dialog without a preseeded code"
  [ "$(lookups | grep -o '"office-' | wc -l)" -eq 1 ] || fail "a lookup before the code was typed: $(lookups)"
  stop_launcher

  echo "vantor vantor/site-code string office-9" | debconf-set-selections
  DEBIAN_FRONTEND=noninteractive dpkg-reconfigure vantor >>"$work/apt.log" 2>&1 || fail "dpkg-reconfigure failed"
  [ "$(cat /etc/vantor/site-code)" = office-9 ] || fail "dpkg-reconfigure did not write the new code"
  # The directory cannot be reached.
  kill "$site_server_pid"
  wait "$site_server_pid" 2>/dev/null || true
  add_user late
  start_launcher late
  local folder
  folder=$(working_folder late)
  wait_for 60 test -f "$folder/QLX32-bs.ini" || fail "no configuration file after a lookup that failed"
  [ "$(od -An -tx1 "$folder/QLX32-bs.ini")" = "$(config_text "" | od -An -tx1)" ] \
    || fail "unexpected configuration after a failed lookup: $(cat -A "$folder/QLX32-bs.ini")"
  ! has_site_code_dialog || fail "the site-code dialog appeared with a preseeded code"
  stop_launcher
  start_site_server "$site_server" --log-requests
  start_launcher late
  wait_for 60 has_site_code_dialog || fail "the start after a failed preseeded lookup showed no dialog"
  [ "$(lookups | tr -d ' \n')" = "[]" ] || fail "the preseeded code was looked up again: $(lookups)"
  stop_launcher
}

if [ "${3:-}" != --inside ]; then
  begin_session
  build_packages
  # The sources and the build may lie below /tmp, which starts empty there.
  run_in_private_system "$work" "$sources" "$build" -- "$0" "$build" "$site_server" --inside "$work" "$package" "$next_package" \
    || fail "in the private system"
  echo "PASS"
  exit 0
fi

work=$4
# apt downloads as its own user, who must reach the lists.
chmod 755 "$work"
export VANTOR_ARCHIVE_HOME="$work/archive"
pids=()
trap 'for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done; wait 2>/dev/null || true' EXIT
unset http_proxy https_proxy HTTP_PROXY HTTPS_PROXY all_proxy ALL_PROXY no_proxy NO_PROXY
unset XDG_DATA_HOME XDG_CACHE_HOME XDG_CONFIG_HOME XDG_RUNTIME_DIR DEBIAN_FRONTEND
package=$5
next_package=$6
version=$(dpkg-deb -f "$package" Version)
next_version=$(dpkg-deb -f "$next_package" Version)
repository="$work/repository"

use_repository
install_preseeded
preseeded_first_start
upgrade_while_running
remove_and_purge
without_and_failing_preseed
