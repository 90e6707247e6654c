# SPDX-FileCopyrightText: 2026 the Lumora developers
# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# What the shell tests of the real program share (tst_wayland, tst_no_userns,
# install-and-run): their messages, a work folder and a clean-up that stops
# everything they started, the sample marketplace, a private X screen, an
# ordinary user with the build's program, and the waits for the window and for
# the end of a lookup, read from the test driver's reports. Source it with
# TEST set to the test's name; a test may define on_cleanup, which runs first
# when it ends.

say() { echo "$TEST: $*"; }
fail() {
    echo "$TEST: FAILED: $*" >&2
    exit 1
}
skip() {
    say "skipped: $*"
    exit 77
}

work=$(mktemp -d "/tmp/$TEST.XXXXXX")
# The test's ordinary user, and apt, read from it.
chmod 755 "$work"
pids=()      # process groups to stop, each led by a process the test started with setsid
made_user="" # the user the test made, to take away again

run_cleanup() {
    local status=$? i pid
    if declare -F on_cleanup >/dev/null; then on_cleanup || true; fi
    # Newest first: the program before the screen and the marketplace it uses.
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
        kill -TERM -- "-${pids[i]}" 2>/dev/null || true
    done
    for pid in "${pids[@]}"; do
        for _ in $(seq 50); do
            kill -0 "$pid" 2>/dev/null || break
            sleep 0.1
        done
        kill -KILL -- "-$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    if [ -n "$made_user" ]; then
        pkill -KILL -u "$made_user" 2>/dev/null || true
        userdel "$made_user" 2>/dev/null || true
    fi
    if [ "$status" -ne 0 ] && [ "$status" -ne 77 ]; then
        for log in "$work"/*.log; do
            [ -s "$log" ] || continue
            echo "---- ${log##*/} (last lines)" >&2
            tail -n 30 "$log" >&2
        done
    fi
    [ -n "${KEEP:-}" ] || rm -rf "$work"
    exit "$status"
}
trap run_cleanup EXIT
trap 'exit 1' INT TERM

# within SECONDS CMD...: runs CMD every tenth of a second until it succeeds, for at most
# SECONDS; fails as CMD fails when it never does.
within() {
    local tenths=$(($1 * 10))
    shift
    for _ in $(seq "$tenths"); do
        "$@" && return
        sleep 0.1
    done
    "$@"
}

# What the tests expect the window to say (tests/support/expected.json).
expected_text() {
    python3 -c 'import json, sys
print(json.load(open(sys.argv[1], encoding="utf-8"))[sys.argv[2]][sys.argv[3]])' \
        "$(dirname "${BASH_SOURCE[0]}")/expected.json" "$1" "$2"
}

# start_marketplace BINARY: the sample marketplace, in a process group of its own;
# sets port and proxy.
start_marketplace() {
    setsid "$1" >"$work/marketplace.log" 2>&1 &
    pids+=($!)
    within 10 grep -q '^port ' "$work/marketplace.log" || true
    port=$(awk '/^port /{ print $2 }' "$work/marketplace.log")
    [ -n "$port" ] || fail "the sample marketplace did not start"
    proxy="http://127.0.0.1:$port"
}

# start_screen: a private Xvfb that picks a free display itself and takes clients;
# sets display. -noreset: a server that resets when its last client leaves refuses
# connections meanwhile.
start_screen() {
    setsid Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$work/display" \
        >"$work/xvfb.log" 2>&1 &
    pids+=($!)
    within 10 test -s "$work/display" || fail "Xvfb did not start"
    display=":$(head -n 1 "$work/display")"
    within 10 env DISPLAY="$display" xdotool getdisplaygeometry >/dev/null 2>&1 ||
        fail "Xvfb on $display takes no client"
}

# make_user NAME BUILD_DIR: an unprivileged user with a home and runtime folder in the
# work folder, and copies of the build's program, its engine's helper and the test
# driver in $work/bin, where the user can read them (the build tree may lie in root's
# home).
make_user() {
    if ! id "$1" >/dev/null 2>&1; then
        useradd --no-create-home --home-dir "$work/home" --shell /usr/sbin/nologin "$1"
        made_user=$1
    fi
    mkdir -p "$work/home" "$work/runtime" "$work/bin"
    chmod 700 "$work/runtime"
    cp "$2/lumora" "$2/lumora-engine" "$2/tests/support/lumora-driver.so" "$work/bin/"
    chown -R "$1:" "$work/home" "$work/runtime"
    chmod -R a+rX "$work/bin"
}

# painted LOG PID: whether the driver has said that the window is shown and painted;
# fails the test when the program has ended.
painted() {
    kill -0 "$2" 2>/dev/null || fail "the program ended before its window was painted"
    grep -q '^lumora-driver: ready' "$1"
}

# wait_ready LOG PID: until the driver says the window is shown and painted.
wait_ready() {
    within 60 painted "$1" "$2" || fail "the window was never painted"
}

# shows_credit LOG PID CREDIT READY: whether the window shows the credit, reads READY
# and takes a new search; fails the test when the program has ended.
shows_credit() {
    kill -0 "$2" 2>/dev/null || fail "the program ended during the lookup"
    grep '^lumora-driver: state ' "$1" | grep "\"Text9\":\"$3\"" |
        grep '"search":true' | grep -q "\"status\":\"$4\""
}

# wait_lookup LOG PID NICK CREDIT: until the window shows the shop's credit, reads
# "准备就绪" and takes a new search.
wait_lookup() {
    within 60 shows_credit "$1" "$2" "$4" "$(expected_text status ready)" ||
        fail "the lookup of $3 never ended with its credit $4"
}

# searches_for NICK: how many searches for NICK the marketplace has received.
searches_for() {
    curl -s --max-time 5 -x "$proxy" http://control.lumora.test/queries | grep -o "\"$1\"" | wc -l
}

# renderers_sandboxed USER: every page process of the user's browser runs under its
# seccomp filter, none with --no-sandbox, and there is one at least.
renderers_sandboxed() {
    local renderers=0 pid seccomp
    for pid in $(pgrep -u "$1" -f 'QtWebEngineProcess.*--type=renderer' || true); do
        renderers=$((renderers + 1))
        tr '\0' ' ' <"/proc/$pid/cmdline" | grep -q -- '--no-sandbox' &&
            fail "page process $pid runs with --no-sandbox"
        seccomp=$(awk '/^Seccomp:/{ print $2 }' "/proc/$pid/status")
        [ "$seccomp" = 2 ] || fail "page process $pid has no seccomp filter (Seccomp: $seccomp)"
    done
    [ "$renderers" -gt 0 ] || fail "no page process of the browser was found"
    say "$renderers page process(es), each under its seccomp filter"
}
