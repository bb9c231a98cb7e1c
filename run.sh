#!/usr/bin/env bash
# Installs what is missing, builds, stages build/app/ and starts kestrov.
# When build/app/kestrov.xdv points at no real site (the shipped placeholder
# addresses, or a simulator left from an earlier demo on 127.0.0.1), the
# simulated trial site is started and the settings are pointed at it.
# Without a display the program runs under Xvfb.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/setup.sh
kestrov_install_packages
kestrov_build

APP_DIR=build/app
SIM_PID=""
XVFB_PID=""
cleanup() {
    [ -n "$SIM_PID" ] && kill "$SIM_PID" 2>/dev/null || true
    [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null || true
}
trap cleanup EXIT INT TERM

site_root=$(sed -n 's/^root=//p' <(sed -n '/^\[site\]/,/^\[/p' "$APP_DIR/kestrov.xdv") | head -n1)
case "$site_root" in
    "" | *.example* | http://127.0.0.1:* | http://localhost:*)
        echo "No real trial site configured: starting the simulated site."
        sim_log=build/sim/kestrov-sim.log
        build/sim/kestrov-sim --port 0 --settings "$APP_DIR/kestrov.xdv" --defaults resources/kestrov.xdv >"$sim_log" 2>&1 &
        SIM_PID=$!
        for _ in $(seq 1 100); do
            grep -q "^listening on" "$sim_log" 2>/dev/null && break
            kill -0 "$SIM_PID" 2>/dev/null || { cat "$sim_log" >&2; exit 1; }
            sleep 0.1
        done
        sim_root=$(sed -n 's/^listening on //p' "$sim_log" | head -n1)
        echo "Simulated site: $sim_root  (mark applications passed at $sim_root/admin)"
        grep '^demo account' "$sim_log" || true
        ;;
esac

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    for n in $(seq 90 140); do
        if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then
            Xvfb ":$n" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
            XVFB_PID=$!
            export DISPLAY=":$n"
            sleep 1
            echo "No display: running under Xvfb on $DISPLAY"
            break
        fi
    done
fi

# Root shells started without a login session have no runtime folder; the
# single-instance lock lives there.
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
    export XDG_RUNTIME_DIR="/tmp/runtime-$(id -u)"
    mkdir -p -m 700 "$XDG_RUNTIME_DIR"
fi

cd "$APP_DIR"
status=0
./kestrov "$@" || status=$?
# The program always ends with status -1 (255) by design.
[ "$status" -eq 255 ] && status=0
exit "$status"
