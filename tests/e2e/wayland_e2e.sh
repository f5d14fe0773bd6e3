#!/usr/bin/env bash
# Starts the built launcher in a Wayland session with qt6-wayland installed,
# as a GNOME desktop may have it: weston with XWayland and a runtime folder of
# its own (drawing with pixman, so that its screenshots hold pixels), against
# the site server on 127.0.0.1:80 in a network namespace of its own.
#
#   wayland_e2e.sh xwayland|native|xwayland-pinyin|native-pinyin|xwayland-dialogs VANTOR SITE_SERVER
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
# xwayland-dialogs: as xwayland, with weston on its X11 back-end, at a first
#   start (no configuration file): the site-code dialog takes the typed code
#   and Enter, the directory is asked, the login page opens; Tab and Enter
#   open the demo's office page, whose link opens a pop-up window with the
#   pop-up page's title beside the main window; the pop-up's own button
#   closes it; the page's print button opens the print preview, which Esc
#   dismisses. xdotool finds the windows on XWayland's display.
# Each time the report and the login page reach the server, the launcher
# stays up, and a screenshot of the compositor shows the page.
set -euo pipefail

mode=$1
vantor=$2
site_server=$3
typing=false
[[ "$mode" == *-pinyin ]] && typing=true
dialogs=false
[ "$mode" = xwayland-dialogs ] && dialogs=true
keyboard=false
if $typing || $dialogs; then keyboard=true; fi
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
if $keyboard; then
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
$dialogs || printf '[QLXBSINFO]\r\nHttpServer=127.0.0.1\r\nPort=80\r\nPath=/Account/LogOn\r\nPara=--disable-plugins\r\nBrowserPath=' >QLX32-bs.ini
if $typing; then
  sh "$support/with_input_method.sh" ibus unset "$vantor" >"$work/vantor.log" 2>&1 &
else
  "$vantor" >"$work/vantor.log" 2>&1 &
fi
vantor_pid=$!
pids+=("$vantor_pid")

keys() { DISPLAY=$keyboard_display xdotool "$@"; }
caption_is() { [ -n "$(xdotool search --onlyvisible --name "$1" 2>/dev/null)" ]; }
# The caption of the X11 window that weston gave the keyboard.
focused() { xdotool getwindowfocus getwindowname 2>/dev/null; }
has_keyboard() { focused | grep -q "$1"; }
windows() { xdotool search --onlyvisible --name . getwindowname %@ 2>/dev/null | tr '\n' '|'; }
if $dialogs; then
  dialog=""
  find_dialog() { dialog=$(xdotool search --onlyvisible --name '^栖澜$' | head -n 1); [ -n "$dialog" ]; }
  wait_for 60 find_dialog || fail "the site-code dialog did not appear"
  # Its first tab stop is the OK button: two Tabs reach the edit box once
  # weston has given the dialog the keyboard.
  wait_for 10 has_keyboard '^栖澜$' || fail "the site-code dialog did not get the keyboard: $(focused)"
  keys key Tab Tab
  keys type --delay 50 office-7
  keys key Return
  wait_for 60 test -f QLX32-bs.ini || fail "no configuration file was written"
  curl -s --noproxy '*' http://127.0.0.1/lookups | grep -qF '"office-7"' \
    || fail "the code did not reach the directory: $(curl -s --noproxy '*' http://127.0.0.1/lookups)"
fi

has_report() { curl -s --noproxy '*' http://127.0.0.1/reports | grep -q '"pid"'; }
wait_for 60 has_report || fail "no device report reached the site server"
login_requested() { grep -q 'GET /Account/LogOn?' "$work/server.log"; }
wait_for 90 login_requested || fail "the login page was not requested"

if $x11_client; then
  login_caption() { [ -n "$(xdotool search --onlyvisible --name '^登录 pid=' 2>/dev/null)" ]; }
  wait_for 90 login_caption || fail "no X11 window with the login page's title under XWayland"
  main_window=$(xdotool search --onlyvisible --name '^登录 pid=' | head -n 1)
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
if $dialogs; then
  # The office page's place among the login page's links.
  links=$(curl -s --noproxy '*' 'http://127.0.0.1/Account/LogOn?id=x' | grep -o 'href="/demo/[^"]*"')
  tabs=$(grep -n -m 1 -F '"/demo/office.html"' <<<"$links" | cut -d: -f1)
  [ -n "$tabs" ] || fail "the login page has no link to the office page"
  wait_for 10 has_keyboard '^登录 pid=' || fail "the main window did not get the keyboard: $(focused)"
  for _ in $(seq "$tabs"); do keys key Tab; done
  keys key Return
  wait_for 30 caption_is '^办公功能$' || fail "Tab and Enter did not open the office page"
  # Presses the keys $2... until $1 holds. Keys that come while a new page
  # still settles are lost, so each sequence ends on a key that does
  # nothing where the lost ones should have gone: pressed again, it lands.
  press_until() {
    local check=$1
    shift
    for _ in 1 2 3; do
      echo "$SECONDS press $* focus=$(focused) windows=$(windows)" >>"$work/keys.log"
      keys key "$@"
      wait_for 10 "$check" && return 0
    done
    return 1
  }
  # Back from the page's start, its last control is the link that opens a
  # pop-up.
  popup=""
  find_popup() { popup=$(xdotool search --onlyvisible --name '^弹出窗口$' | grep -vx "$main_window" | head -n 1); [ -n "$popup" ]; }
  press_until find_popup shift+Tab Return || fail "no pop-up window with its page's title: $(windows)"
  find_popup
  # Every page's title becomes the main window's caption, so the two
  # windows are told apart by their ids.
  main_shown() { xdotool search --onlyvisible --name . | grep -qx "$main_window"; }
  main_shown || fail "the main window went when the pop-up opened: $(windows)"
  popup_focused() { [ "$(xdotool getwindowfocus)" = "$popup" ]; }
  wait_for 10 popup_focused || fail "the pop-up did not get the keyboard: $(focused)"
  # The pop-up page's last control is its button that closes it.
  popup_gone() { ! xdotool search --onlyvisible --name '^弹出窗口$' | grep -qx "$popup"; }
  press_until popup_gone shift+Tab Return || fail "the pop-up's close button did not close it"
  main_shown || fail "the main window went with the pop-up: $(windows)"
  # Back in the main window, the link keeps the page's focus: two controls
  # before it is the button that calls window.print().
  main_focused() { [ "$(xdotool getwindowfocus)" = "$main_window" ]; }
  wait_for 10 main_focused || fail "the main window did not get the keyboard back: $(focused)"
  preview_shown() { caption_is '^打印预览'; }
  press_until preview_shown shift+Tab shift+Tab Return || fail "window.print() opened no print preview"
  # Esc again if it came before weston gave the preview the keyboard; the
  # page takes a stray one as any other key.
  preview_gone() { ! preview_shown; }
  for _ in 1 2 3; do
    keys key Escape
    wait_for 5 preview_gone && break
  done
  preview_gone || fail "Esc did not dismiss the print preview"
  main_shown || fail "the main window went with the print preview: $(windows)"
  wait_for 10 main_focused || fail "the main window did not get the keyboard back after the preview: $(focused)"
fi
kill -0 "$vantor_pid" 2>/dev/null || fail "the launcher did not stay up"

kill -TERM "$vantor_pid"
echo "PASS: $mode"
