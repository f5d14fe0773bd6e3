#!/usr/bin/env bash
# Starts the built launcher in a Wayland session with qt6-wayland installed,
# as a GNOME desktop may have it: weston on its headless back-end with
# XWayland and a runtime folder of its own (drawing with pixman, so that its
# screenshots hold pixels), against the site server on 127.0.0.1:80 in a
# network namespace of its own.
#
#   wayland_e2e.sh xwayland|native VANTOR SITE_SERVER
#
# xwayland: the session offers XWayland (DISPLAY set): the launcher runs there
#   as an X11 client, and its caption becomes the login page's title.
# native: the session offers no XWayland: the launcher runs as a Wayland client.
# Either way the report and the login page reach the server, the launcher
# stays up, and a screenshot of the compositor shows the page.
set -euo pipefail

mode=$1
vantor=$2
site_server=$3
support=$(cd "$(dirname "$0")/../support" && pwd)

# shellcheck source=e2e_session.sh source-path=SCRIPTDIR
source "$(dirname "$0")/e2e_session.sh"
enter_own_network "$@"
begin_session

export HOME="$work/home" XDG_CACHE_HOME="$work/cache" XDG_CONFIG_HOME="$work/config"
export XDG_DATA_HOME="$work/data" XDG_RUNTIME_DIR="$work/runtime"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" "$work/shots"
chmod 700 "$XDG_RUNTIME_DIR"
unset http_proxy https_proxy HTTP_PROXY HTTPS_PROXY all_proxy ALL_PROXY no_proxy NO_PROXY
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM QT_IM_MODULE

start_site_server "$site_server" --log-requests

weston --backend=headless-backend.so --use-pixman --xwayland --debug --socket=wayland-vantor \
  --width=1280 --height=1024 --idle-time=0 >"$work/weston.log" 2>&1 &
pids+=("$!")
wait_for 30 test -S "$XDG_RUNTIME_DIR/wayland-vantor" || fail "weston did not start"
export WAYLAND_DISPLAY=wayland-vantor XDG_SESSION_TYPE=wayland
if [ "$mode" = xwayland ]; then
  xwayland_offered() { grep -q 'xserver listening on display :' "$work/weston.log"; }
  wait_for 30 xwayland_offered || fail "weston offered no XWayland"
  DISPLAY=":$(sed -n 's/.*xserver listening on display :\([0-9]*\).*/\1/p' "$work/weston.log" | head -n 1)"
  export DISPLAY
fi

office="$work/office"
mkdir -p "$office"
cd "$office"
printf '[QLXBSINFO]\r\nHttpServer=127.0.0.1\r\nPort=80\r\nPath=/Account/LogOn\r\nPara=--disable-plugins\r\nBrowserPath=' >QLX32-bs.ini
"$vantor" >"$work/vantor.log" 2>&1 &
vantor_pid=$!
pids+=("$vantor_pid")

has_report() { curl -s --noproxy '*' http://127.0.0.1/reports | grep -q '"pid"'; }
wait_for 60 has_report || fail "no device report reached the site server"
login_requested() { grep -q 'GET /Account/LogOn?' "$work/server.log"; }
wait_for 90 login_requested || fail "the login page was not requested"

if [ "$mode" = xwayland ]; then
  login_caption() { [ -n "$(xdotool search --onlyvisible --name '^登录 pid=' 2>/dev/null)" ]; }
  wait_for 90 login_caption || fail "no X11 window with the login page's title under XWayland"
fi

# The login page is mostly white; weston's desktop has no white at all.
page_shown() {
  (
    cd "$work/shots"
    rm -f ./*.png
    weston-screenshooter
    [ "$(python3 "$support/page_share.py" ./*.png)" -ge 50 ]
  )
}
wait_for 90 page_shown || fail "the compositor's screenshot does not show the page"
kill -0 "$vantor_pid" 2>/dev/null || fail "the launcher did not stay up"

kill -TERM "$vantor_pid"
echo "PASS: $mode"
