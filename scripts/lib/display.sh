# A virtual screen with a window manager for the tests: a JUCE window dies with BadAtom on a bare X server. It is
# always a screen of its own, even on a desktop, since the window tests take the focus from every window on the
# display; and the window manager runs in a home of its own, as the tests do, so that nothing of the user's is
# read or written.
murl_start_display() {
    local n
    for n in $(seq 90 120); do
        [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] || break
    done
    Xvfb ":$n" -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
    murl_xvfb_pid=$!
    export DISPLAY=":$n"
    # Xvfb asks for no cookie; without this the clients would look for one in the user's home.
    export XAUTHORITY=/dev/null
    for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
    murl_wm_home=$(mktemp -d "${TMPDIR:-/tmp}/murl-wm-home.XXXXXX")
    HOME=$murl_wm_home openbox >/dev/null 2>&1 &
    murl_wm_pid=$!
    sleep 0.3
    trap 'kill $murl_wm_pid $murl_xvfb_pid 2>/dev/null || true; rm -rf "$murl_wm_home"' EXIT
}
