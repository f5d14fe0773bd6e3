#!/bin/sh
# Runs a command with an input method of its own, on a private session bus,
# as a desktop session starts one for its user:
#
#   with_input_method.sh ibus|fcitx5 exported|unset COMMAND...
#
# ibus runs ibus-libpinyin; fcitx5 runs pinyin from a profile written here
# (Ctrl+Space turns it on). "exported" sets QT_IM_MODULE as such a session
# would; "unset" leaves it out, as a desktop that does not set it.
set -u

method=$1
session=$2
shift 2

work=$(mktemp -d)
daemons=""
# The input methods' own helpers end with their bus; they may still be
# writing into the work folder a moment after.
end_session() {
  for pid in $daemons; do kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; done
  wait_for rm -rf "$work"
}
trap end_session EXIT
export XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache" XDG_DATA_HOME="$work/data"
mkdir -p "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$XDG_DATA_HOME"

# Waits up to 20 s for the command in the arguments to succeed.
wait_for() {
  tries=0
  until "$@" >/dev/null 2>&1; do
    tries=$((tries + 1))
    [ "$tries" -le 200 ] || return 1
    sleep 0.1
  done
}

give_up() {
  echo "$1" >&2
  for log in "$work"/*.log; do echo "--- $log" >&2; tail -n 20 "$log" >&2; done
  exit 1
}

dbus-daemon --session --nofork --nopidfile --print-address=3 3>"$work/bus-address" \
  >"$work/dbus.log" 2>&1 &
daemons="$!"
wait_for test -s "$work/bus-address" || give_up "the session bus did not start"
DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$work/bus-address")
export DBUS_SESSION_BUS_ADDRESS

owned() {
  dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.NameHasOwner "string:$1" | grep -q 'boolean true'
}

case "$method" in
  ibus)
    # Its settings in memory: no dconf service writes into the user's folders.
    GSETTINGS_BACKEND=memory ibus-daemon --panel=disable --emoji-extension=disable \
      --replace >"$work/ibus.log" 2>&1 &
    daemons="$! $daemons"
    wait_for owned org.freedesktop.IBus || give_up "ibus did not take its name on the bus"
    # With no input field focused yet, "ibus engine NAME" reports a failure
    # while it sets the engine for every field.
    pinyin_chosen() { ibus engine libpinyin; [ "$(ibus engine)" = libpinyin ]; }
    wait_for pinyin_chosen || give_up "ibus did not take the pinyin engine"
    module=ibus
    ;;
  fcitx5)
    mkdir -p "$XDG_CONFIG_HOME/fcitx5"
    cat >"$XDG_CONFIG_HOME/fcitx5/profile" <<'PROFILE'
[Groups/0]
Name=Default
Default Layout=us
DefaultIM=pinyin

[Groups/0/Items/0]
Name=keyboard-us
Layout=

[Groups/0/Items/1]
Name=pinyin
Layout=

[GroupOrder]
0=Default
PROFILE
    fcitx5 --replace >"$work/fcitx5.log" 2>&1 &
    daemons="$! $daemons"
    wait_for owned org.fcitx.Fcitx5 || give_up "fcitx5 did not take its name on the bus"
    module=fcitx
    ;;
  *)
    give_up "unknown input method: $method"
    ;;
esac

if [ "$session" = exported ]; then
  export QT_IM_MODULE="$module"
else
  unset QT_IM_MODULE
fi
# The command ends when this script is asked to end.
"$@" &
command=$!
trap 'kill "$command" 2>/dev/null' INT TERM
wait "$command"
status=$?
while kill -0 "$command" 2>/dev/null; do
  wait "$command"
  status=$?
done
exit "$status"
