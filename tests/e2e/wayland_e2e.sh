#!/usr/bin/env bash
# Starts the built launcher in a Wayland session with qt6-wayland installed,
# as a GNOME desktop may have it: weston with XWayland and a runtime folder of
# its own (drawing with pixman, so that its screenshots hold pixels), against
# the site server on 127.0.0.1:80 in a network namespace of its own.
#
#   wayland_e2e.sh xwayland|native|xwayland-pinyin|native-pinyin VANTOR SITE_SERVER
#
# xwayland: weston on its headless back-end offers XWayland (DISPLAY set): the
#   launcher runs there as an X11 client, and its caption becomes the login
#   page's title.
# native: the session offers no XWayland: the launcher runs as a Wayland client.
# xwayland-pinyin: as xwayland, with weston on its X11 back-end in a virtual
#   display, whose keyboard is weston's seat (the headless back-end has none),
#   and ibus with ibus-libpinyin running on a private session bus with
#   QT_IM_MODULE unset. xdotool types on that keyboard: Tab and Enter open the
#   demo's Chinese page, "nihao" and a space go into its name field, whose
#   draft the page sends to the server, and Enter sends the form; the server's
#   answer carries 你好 in its title.
# native-pinyin: as xwayland-pinyin, with the launcher as a Wayland client;
#   the draft and the form reach the server.
# Each time the report and the login page reach the server, the launcher
# stays up, and a screenshot of the compositor shows the page.
set -euo pipefail

mode=$1
vantor=$2
site_server=$3
typing=false
[[ "$mode" == *-pinyin ]] && typing=true
x11_client=true
[[ "$mode" == native* ]] && x11_client=false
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

backend=headless-backend.so
if $typing; then
  start_display
  keyboard_display=$DISPLAY
  backend=x11-backend.so
fi
# A weston that has not made its socket within 20 s is logged and replaced,
# up to three times: once it stalled loading its back-end on a busy machine.
for try in 1 2 3; do
  weston --backend="$backend" --use-pixman --xwayland --debug --socket=wayland-vantor \
    --width=1280 --height=1000 --idle-time=0 >"$work/weston.log" 2>&1 &
  weston_pid=$!
  pids+=("$weston_pid")
  wait_for 20 test -S "$XDG_RUNTIME_DIR/wayland-vantor" && break
  cp "$work/weston.log" "$work/weston-stalled-$try.log"
  kill "$weston_pid" 2>/dev/null || true
  wait "$weston_pid" 2>/dev/null || true
  rm -f "$XDG_RUNTIME_DIR"/wayland-vantor*
done
test -S "$XDG_RUNTIME_DIR/wayland-vantor" || fail "weston did not start"
export WAYLAND_DISPLAY=wayland-vantor XDG_SESSION_TYPE=wayland
unset DISPLAY
if $x11_client; then
  xwayland_offered() { grep -q 'xserver listening on display :' "$work/weston.log"; }
  wait_for 30 xwayland_offered || fail "weston offered no XWayland"
  DISPLAY=":$(sed -n 's/.*xserver listening on display :\([0-9]*\).*/\1/p' "$work/weston.log" | head -n 1)"
  export DISPLAY
fi

office="$work/office"
mkdir -p "$office"
cd "$office"
printf '[QLXBSINFO]\r\nHttpServer=127.0.0.1\r\nPort=80\r\nPath=/Account/LogOn\r\nPara=--disable-plugins\r\nBrowserPath=' >QLX32-bs.ini
if $typing; then
  sh "$support/with_input_method.sh" ibus unset "$vantor" >"$work/vantor.log" 2>&1 &
else
  "$vantor" >"$work/vantor.log" 2>&1 &
fi
vantor_pid=$!
pids+=("$vantor_pid")

has_report() { curl -s --noproxy '*' http://127.0.0.1/reports | grep -q '"pid"'; }
wait_for 60 has_report || fail "no device report reached the site server"
login_requested() { grep -q 'GET /Account/LogOn?' "$work/server.log"; }
wait_for 90 login_requested || fail "the login page was not requested"

caption_is() { [ -n "$(xdotool search --onlyvisible --name "$1" 2>/dev/null)" ]; }
if $x11_client; then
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

if $typing; then
  keys() { DISPLAY=$keyboard_display xdotool "$@"; }
  # The pointer over weston's window, which then takes the keys.
  keys mousemove 640 700
  keys key Tab Return
  requested() { grep -q "$1" "$work/server.log"; }
  wait_for 30 requested 'GET /demo/chinese-office.html$' || fail "Tab and Enter did not open the Chinese demo page"
  # The name field has the focus; keys that come while the page is still
  # settling can be lost, so the name is typed again into an emptied field
  # until its draft reaches the server whole.
  draft_of() { grep -q "GET /demo-files/draft?name=$1\$" "$work/server.log"; }
  for _ in 1 2 3 4 5; do
    keys key Escape ctrl+a BackSpace
    keys type --delay 50 nihao
    keys key space
    wait_for 10 draft_of '%E4%BD%A0%E5%A5%BD' && break
  done
  draft_of '%E4%BD%A0%E5%A5%BD' \
    || fail "the page never received 你好; its drafts: $(grep -o 'draft?name=.*' "$work/server.log" | tr '\n' ' ')"
  keys key Return
  wait_for 30 requested 'POST /demo-files/form$' || fail "the form was not sent"
  if $x11_client; then
    wait_for 30 caption_is '^表单已收到 你好$' || fail "the form did not send 你好"
  fi
fi
kill -0 "$vantor_pid" 2>/dev/null || fail "the launcher did not stay up"

kill -TERM "$vantor_pid"
echo "PASS: $mode"
