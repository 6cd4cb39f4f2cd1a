# A virtual screen with a window manager for tests and headless runs: a JUCE window dies with BadAtom on a
# bare X server. Leaves DISPLAY alone when one is already usable.
murl_start_display() {
    if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
        return 0
    fi
    local n
    for n in $(seq 90 120); do
        [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] || break
    done
    Xvfb ":$n" -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
    murl_xvfb_pid=$!
    export DISPLAY=":$n"
    for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
    openbox >/dev/null 2>&1 &
    murl_wm_pid=$!
    sleep 0.3
    trap 'kill $murl_wm_pid $murl_xvfb_pid 2>/dev/null || true' EXIT
}
