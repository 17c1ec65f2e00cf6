#!/usr/bin/env bash
# The locked window on a real X server (Xvfb), driven with xdotool and wmctrl as hands and the
# window manager would.
#   window_lock.sh PLAYROOM openbox   the window manager's key chords, Alt with the wheel and
#                                     the close request change nothing; a minimise, a dropped
#                                     fullscreen and a desktop switch are undone within a second
#   window_lock.sh PLAYROOM none      with no window manager, the locked and the plain
#                                     fullscreen window cover the display
# Every run has its own display (Xvfb picks a free one), settings and lock folder.
set -euo pipefail
playroom=$1
wm=$2
width=1280
height=1024
take_back_seconds=1

work=$(mktemp -d "${TMPDIR:-/tmp}/playroom-window-lock-XXXXXX")
pids=()
app=
cleanup() {
    # Whatever already ended, the test's verdict stands.
    set +e
    [ -n "$app" ] && kill "$app" 2>/dev/null
    # The X clients before the server, so that none of them reports the server gone.
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
        kill "${pids[i]}" 2>/dev/null
        wait "${pids[i]}" 2>/dev/null
    done
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*" >&2
    if [ -f "$work/app.log" ]; then
        echo "--- the program's output:" >&2
        cat "$work/app.log" >&2
    fi
    exit 1
}
trap 'fail "line $LINENO: $BASH_COMMAND failed"' ERR
now_ms() { date +%s%3N; }

# Xvfb writes the display number it chose once it listens.
Xvfb -displayfd 3 -screen 0 ${width}x${height}x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
pids+=($!)
for _ in $(seq 200); do [ -s "$work/display" ] && break; sleep 0.05; done
[ -s "$work/display" ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
export DISPLAY=":$(cat "$work/display")"
# Nothing of the user's desktop: openbox reads its default configuration, the program its own.
export XDG_CONFIG_HOME="$work/xdg-config" XDG_CACHE_HOME="$work/xdg-cache" XDG_DATA_HOME="$work/xdg-data"
unset WAYLAND_DISPLAY SDL_VIDEODRIVER

if [ "$wm" = openbox ]; then
    openbox --sm-disable >"$work/openbox.log" 2>&1 &
    pids+=($!)
    for _ in $(seq 200); do wmctrl -m >/dev/null 2>&1 && break; sleep 0.05; done
    wmctrl -m >/dev/null 2>&1 || fail "openbox did not start: $(cat "$work/openbox.log")"
    # Another program, for Alt+Tab and the focus to go to.
    xmessage -geometry 300x200+20+20 -title "another program" "another program" &
    pids+=($!)
fi

window=
# The program's window now: SDL may make its window again when it sets up the renderer.
find_window() {
    local found
    found=$(xdotool search --all --pid "$app" --name '^Playroom$' 2>/dev/null) || return 1
    window=${found%%$'\n'*}
}
start_playroom() {
    : >"$work/app.log"
    # The GL driver is unloaded before the leak check runs, so what it keeps cannot even be
    # named, let alone told from ours; the headless runs check the program's own leaks.
    env PLAYROOM_CONFIG_DIR="$work/config" XDG_RUNTIME_DIR="$work" SDL_AUDIODRIVER=dummy \
        ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" "$playroom" --verbose "$@" >"$work/app.log" 2>&1 &
    app=$!
    timeout 30 xdotool search --sync --all --pid "$app" --name '^Playroom$' >/dev/null ||
        fail "no Playroom window appeared"
    find_window || fail "the Playroom window went"
}
stop_playroom() {
    kill -0 "$app" 2>/dev/null || fail "the program ended by itself"
    kill -TERM "$app"
    local status=0
    wait "$app" || status=$?
    app=
    [ "$status" -eq 0 ] || fail "the program ended with status $status after SIGTERM"
}

# The window lies over the whole screen, viewable (and, with a window manager, focused).
covers() {
    local info
    info=$(xwininfo -id "$window" 2>/dev/null) || { find_window && info=$(xwininfo -id "$window" 2>/dev/null); } ||
        return 1
    grep -q "Absolute upper-left X:  0$" <<<"$info" && grep -q "Absolute upper-left Y:  0$" <<<"$info" &&
        grep -q "Width: $width$" <<<"$info" && grep -q "Height: $height$" <<<"$info" &&
        grep -q "Map State: IsViewable" <<<"$info" || return 1
    [ "$wm" = none ] || [ "$(xdotool getwindowfocus 2>/dev/null)" = "$window" ]
}
where() { xwininfo -id "$window" | grep -E "Absolute|Width|Height|Map State" | tr -s ' ' | tr '\n' ' '; }
# Waits up to $1 seconds for the window to cover the screen; says how long it took.
await_cover() {
    local limit_ms=$(($1 * 1000)) what=$2 start
    start=$(now_ms)
    until covers; do
        [ $(($(now_ms) - start)) -le "$limit_ms" ] || fail "$what: not over the screen after $1 s: $(where)"
        sleep 0.02
    done
    echo "$what: over the screen after $(($(now_ms) - start)) ms"
}
take_backs() { grep -c "lock: taking the screen back" "$work/app.log" || true; }
# After `what` the window never left: still over the screen, the lock never had to take it back.
held() {
    local what=$1 before=$2
    sleep 0.3
    covers || fail "$what: the window left the screen: $(where)"
    [ "$(take_backs)" -eq "$before" ] || fail "$what: the window had to be taken back"
    echo "$what: held"
}
await_log() {
    for _ in $(seq 100); do grep -q "$1" "$work/app.log" && return 0; sleep 0.05; done
    fail "the program never said \"$1\""
}
current_desktop() { wmctrl -d | awk '$2 == "*" { print $1 }'; }

if [ "$wm" = none ]; then
    start_playroom --lock
    await_cover 10 "locked, no window manager"
    await_log "the keyboard is grabbed"
    stop_playroom
    start_playroom --fullscreen
    await_cover 10 "--fullscreen, no window manager"
    stop_playroom
    exit 0
fi

start_playroom --lock --seed 7
await_cover 10 "locked start"
await_log "the keyboard is grabbed"

# A grown-up leaves fullscreen through the gate: the lock leaves the window be until F11 again.
# The seed's first gate asks for five, nine, eight, on keys at design points (512, 210),
# (362, 450) and (362, 330): in pixels, the frame is 1280x960 between bars 32 high.
xdotool key F11
sleep 0.3
for key in "640 730" "452 430" "452 580"; do
    xdotool mousemove $key click 1
    sleep 0.1
done
sleep $take_back_seconds
! covers || fail "the window stayed fullscreen after the gate was passed for F11"
sleep 0.5
! covers || fail "the lock took the screen back from a grown-up's window"
xdotool key F11
await_cover $take_back_seconds "F11 again"
xdotool mousemove $((width / 2)) $((height / 2))

# The window manager's own key chords: the keyboard is the app's.
for chord in alt+Tab ctrl+alt+Tab alt+shift+Tab ctrl+alt+Left ctrl+alt+Right super+d shift+alt+Right; do
    before=$(take_backs)
    xdotool key "$chord"
    held "$chord" "$before"
done
[ "$(current_desktop)" = 0 ] || fail "a key chord switched the desktop"

# Alt (or Ctrl+Alt) with the wheel switches openbox's desktop, unless the mouse is the app's.
for modifiers in alt ctrl+alt; do
    before=$(take_backs)
    xdotool keydown "$modifiers" click 4 click 5 click 5 keyup "$modifiers"
    held "$modifiers with the wheel" "$before"
    [ "$(current_desktop)" = 0 ] || fail "$modifiers with the wheel switched the desktop"
done

# Alt+F4 and the window manager's close ask for the gate; Escape closes it again.
before=$(take_backs)
xdotool key alt+F4
held "alt+F4" "$before"
xdotool key Escape
before=$(take_backs)
wmctrl -ic "$window"
held "the window manager's close" "$before"
kill -0 "$app" 2>/dev/null || fail "the locked program quit without the gate"
xdotool key Escape

# What the desktop does behind the app's back is undone.
xdotool windowminimize "$window"
await_cover $take_back_seconds "minimised"
wmctrl -ir "$window" -b remove,fullscreen
await_cover $take_back_seconds "fullscreen taken away"
wmctrl -s 1
await_cover $take_back_seconds "desktop switched"
other=$(xdotool search --name '^another program$' | head -n 1)
xdotool windowactivate "$other" 2>/dev/null || true
await_cover $take_back_seconds "focus given to another program"

! grep -q "refused" "$work/app.log" || fail "the program said the desktop refused the keyboard grab"
stop_playroom
