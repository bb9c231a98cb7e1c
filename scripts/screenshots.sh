#!/usr/bin/env bash
# Screenshots of the staged program as a user sees it: build/app/kestrov
# against the simulated site (build/sim/kestrov-sim) under Xvfb, at 1366x768
# and at 1024x600, with four accounts. It builds nothing: run ./run.sh,
# ./test.sh or `cmake --build build` first.
#
#   scripts/screenshots.sh [WIDTHxHEIGHT...]     (default: 1366x768 1024x600)
#
# Writes build/screens/<size>-NN-<what>.png and prints a line for each: the
# main window (and, where the screen is smaller than the window's design
# size, the same scrolled to the bottom), Qt's file dialog, the account
# import, export and workbook import counts, a run with its results and
# per-account tally, and the passed page with its fetch times and message
# windows. The program is driven with xdotool; the program's positions come
# from the widget map it writes when KESTROV_WIDGET_MAP is set. Every
# program, simulator and X server it starts is ended again; each size works
# in a private temp folder (application folder copy, HOME, XDG folders).
set -euo pipefail
cd "$(dirname "$0")/.."
root_dir=$(pwd)

source scripts/setup.sh
KESTROV_PACKAGES+=(xdotool imagemagick)
kestrov_install_packages

for f in build/app/kestrov build/sim/kestrov-sim; do
    [ -x "$f" ] || { echo "$f is missing: build first (./run.sh, ./test.sh or cmake --build build)" >&2; exit 1; }
done

sizes=("$@")
[ ${#sizes[@]} -eq 0 ] && sizes=(1366x768 1024x600)
out_dir=build/screens
mkdir -p "$out_dir"

PIDS=()
WORK=""
cleanup() {
    local pid
    for pid in "${PIDS[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    for pid in "${PIDS[@]}"; do
        wait "$pid" 2>/dev/null || true
    done
    PIDS=()
    [ -n "$WORK" ] && rm -rf "$WORK"
    WORK=""
}
trap cleanup EXIT INT TERM

# ini_set FILE GROUP KEY VALUE: the key must already be in the group.
ini_set() {
    sed -i "/^\[$2\]/,/^\[/ s|^$3=.*|$3=$4|" "$1"
}

free_display() {
    local n
    for n in $(seq 150 199); do
        if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then
            echo "$n"
            return
        fi
    done
    echo "no free X display number" >&2
    return 1
}

# ---- the widget map -----------------------------------------------------------

# find NAME [NTH]: "x y w h enabled" of the NTH (default 1) visible widget
# called NAME, or nothing.
find_widget() {
    awk -F'\t' -v name="$1" -v nth="${2:-1}" '$1 == name { if (++n == nth) { print $2, $3, $4, $5, $6; exit } }' \
        "$WORK/map" 2>/dev/null || true
}

wait_for() { # NAME [SECONDS] [NTH] [enabled]
    local name=$1 seconds=${2:-20} nth=${3:-1} want=${4:-}
    local i found
    for i in $(seq 1 $((seconds * 5))); do
        found=$(find_widget "$name" "$nth")
        if [ -n "$found" ] && { [ -z "$want" ] || [ "${found##* }" = 1 ]; }; then
            return 0
        fi
        sleep 0.2
    done
    echo "  timed out waiting for '$name'" >&2
    return 1
}

wait_gone() { # NAME [SECONDS]
    local i
    for i in $(seq 1 $((${2:-20} * 5))); do
        [ -z "$(find_widget "$1")" ] && return 0
        sleep 0.2
    done
    echo "  '$1' stayed" >&2
    return 1
}

# scroll_area NAME TURNS: wheel turns over the vertical scroll bar of a named
# scroll area (negative: up).
scroll_area() {
    local name=$1 turns=$2 button=5 x y w h
    [ "$turns" -lt 0 ] && { button=4; turns=$((-turns)); }
    read -r x y w h _ <<<"$(find_widget "$name")"
    [ -n "${x:-}" ] || return 0
    xdotool mousemove $((x + w - 4)) $((y + h / 2)) click --repeat "$turns" --delay 30 "$button"
    sleep 0.7
}

# The window's content (everything under the title bar).
scroll_content() {
    scroll_area contentScroller "$1"
}

# click NAME [NTH]: clicks the middle of a widget, scrolling the window's
# content, the side column and the trial page's right column until it shows.
click() {
    local name=$1 nth=${2:-1} found area step
    found=$(find_widget "$name" "$nth")
    for area in contentScroller sideScroller rightColumn; do
        for step in 3 3 3 3 3 3 -3 -3 -3 -3 -3 -3 -3 -3 -3 -3 -3 -3; do
            [ -n "$found" ] && break 2
            scroll_area "$area" "$step"
            found=$(find_widget "$name" "$nth")
        done
    done
    [ -n "$found" ] || { echo "  cannot reach '$name'" >&2; cp "$WORK/map" "$out_dir/map-failed.txt"; return 1; }
    local x y w h
    read -r x y w h _ <<<"$found"
    xdotool mousemove $((x + w / 2)) $((y + h / 2)) click 1
}

# file_dialog_enter PATH: types a path into the open file dialog's name field.
file_dialog_enter() {
    local x y w h
    wait_for fileNameEdit 10
    read -r x y w h _ <<<"$(find_widget fileNameEdit)"
    xdotool mousemove $((x + w / 2)) $((y + h / 2)) click 1
    xdotool type --delay 20 -- "$1"
}

shot() { # NAME
    local file="$out_dir/$SIZE-$(printf '%02d' "$SHOT")-$1.png"
    SHOT=$((SHOT + 1))
    import -display ":$DISPLAY_NO" -window root "$file"
    echo "  $file"
}

# ---- one screen size ----------------------------------------------------------

run_size() {
    SIZE=$1
    SHOT=1
    local width=${SIZE%x*} height=${SIZE#*x}
    WORK=$(mktemp -d /tmp/kestrov-screens-XXXXXX)
    mkdir -p "$WORK/home" "$WORK/config" "$WORK/data" "$WORK/cache" "$WORK/runtime"
    chmod 700 "$WORK/runtime"
    cp -r build/app "$WORK/app"
    rm -f "$WORK"/app/*.log "$WORK/app/debug" "$WORK/app/dbgview"
    rm -f "$out_dir/$SIZE"-*.png

    DISPLAY_NO=$(free_display)
    Xvfb ":$DISPLAY_NO" -screen 0 "${width}x${height}x24" -nolisten tcp >/dev/null 2>&1 &
    PIDS+=($!)
    export DISPLAY=":$DISPLAY_NO"
    for _ in $(seq 1 50); do
        xdotool getmouselocation >/dev/null 2>&1 && break
        sleep 0.1
    done

    build/sim/kestrov-sim --port 0 --settings "$WORK/app/kestrov.xdv" >"$WORK/sim.log" 2>&1 &
    PIDS+=($!)
    for _ in $(seq 1 100); do
        grep -q "^listening on" "$WORK/sim.log" 2>/dev/null && break
        sleep 0.1
    done
    local site
    site=$(sed -n 's/^listening on //p' "$WORK/sim.log" | head -n1)
    [ -n "$site" ] || { cat "$WORK/sim.log" >&2; return 1; }

    # Every optional row and panel on, so that the screens show all controls;
    # four accounts may log in together, applications one second apart.
    local xdv="$WORK/app/kestrov.xdv" key
    for key in excel; do ini_set "$xdv" daoru "$key" 1; done
    ini_set "$xdv" daoru excel_zhi 0
    for key in shenqing keyword_pai keyword_zhi keyword_price enumall; do ini_set "$xdv" show "$key" 1; done
    ini_set "$xdv" main duo_num 4
    ini_set "$xdv" main waitsec 1
    ini_set "$xdv" run dlq_tishi 1

    # Four accounts in the site's account file format (GB18030, CR LF), and a
    # workbook with links of five products of the simulated site.
    printf '%s\r\n' "demo01*it's \"quoted\"" 'demo02*back\slash\n\' '测试账号*密码Ünï☃3' 'demo04*plain1234' \
        | iconv -f UTF-8 -t GB18030 >"$WORK/accounts.txt"
    curl -s "$site/free/list" | grep -o 'detail/[0-9]*' | sort -u | head -n 5 | sed "s|^|$site/free/product/|" \
        >"$WORK/links.txt"
    python3 - "$WORK/links.xlsx" "$WORK/links.txt" <<'PY'
import sys, zipfile
from xml.sax.saxutils import escape
links = [l.strip() for l in open(sys.argv[2]) if l.strip()]
rows = "".join('<row r="%d"><c r="A%d" t="inlineStr"><is><t>%s</t></is></c></row>' % (i + 1, i + 1, escape(l))
               for i, l in enumerate(links))
parts = {
    "[Content_Types].xml": '<?xml version="1.0" encoding="UTF-8"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"><Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/><Default Extension="xml" ContentType="application/xml"/><Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/><Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/></Types>',
    "_rels/.rels": '<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/></Relationships>',
    "xl/workbook.xml": '<?xml version="1.0" encoding="UTF-8"?><workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><sheets><sheet name="links" sheetId="1" r:id="rId1"/></sheets></workbook>',
    "xl/_rels/workbook.xml.rels": '<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/></Relationships>',
    "xl/worksheets/sheet1.xml": '<?xml version="1.0" encoding="UTF-8"?><worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>%s</sheetData></worksheet>' % rows,
}
with zipfile.ZipFile(sys.argv[1], "w", zipfile.ZIP_DEFLATED) as z:
    for name, text in parts.items():
        z.writestr(name, text)
PY

    echo "$SIZE: site $site, display :$DISPLAY_NO"
    (
        cd "$WORK/app"
        HOME="$WORK/home" XDG_CONFIG_HOME="$WORK/config" XDG_DATA_HOME="$WORK/data" \
            XDG_CACHE_HOME="$WORK/cache" XDG_RUNTIME_DIR="$WORK/runtime" \
            KESTROV_WIDGET_MAP="$WORK/map" KESTROV_DIALOG_AUTOCLOSE=4000 \
            exec ./kestrov
    ) >"$WORK/kestrov.log" 2>&1 &
    PIDS+=($!)
    wait_for contentScroller 30
    sleep 1
    shot main-window
    # Every control is in view or reachable by scrolling inside the window.
    scroll_content 20
    scroll_area sideScroller 20
    scroll_area rightColumn 20
    shot main-window-scrolled-down
    scroll_area rightColumn -20
    scroll_area sideScroller -20
    scroll_content -20

    # Account import through Qt's file dialog, in Chinese.
    click "QPushButton:导入账号"
    wait_for fileNameEdit 10
    sleep 0.5
    shot file-dialog-open
    file_dialog_enter "$WORK/accounts.txt"
    xdotool key Return
    sleep 1.2
    shot account-import
    wait_gone "window:提示"

    # Export through the save dialog, then the count of what was written.
    click "QPushButton:导出账号"
    file_dialog_enter "$WORK/exported.txt"
    sleep 0.3
    shot file-dialog-save
    xdotool key Return
    sleep 1.2
    shot account-export
    wait_gone "window:提示"

    # Workbook import: the panel counts the links.
    click "QPushButton:导入"
    file_dialog_enter "$WORK/links.xlsx"
    xdotool key Return
    wait_for excelCountLabel 10
    shot workbook-import

    # Four accounts log in as a batch; then a run on listing page 1.
    scroll_content -20
    click "QPushButton:登录" 2
    wait_for "QPushButton:开始申请" 90 1 enabled
    sleep 1
    click "QPushButton:开始申请"
    sleep 25
    scroll_content -20
    shot run-in-progress
    if [ "$height" -lt 700 ]; then
        scroll_content 20
        shot run-in-progress-scrolled-down
        scroll_content -20
    fi

    # Two products pass for demo01; ticking the fetch box fetches at once.
    local passed=0 id
    for id in $(curl -s "$site/admin" | grep -o 'demo01[^0-9]*[0-9]\{6\}' | grep -o '[0-9]\{6\}$' | sort -u); do
        curl -s -d "account=demo01&productid=$id" "$site/admin/pass" >/dev/null
        passed=$((passed + 1))
        [ "$passed" -ge 2 ] && break
    done
    click "tab:Velmora已通过页面"
    sleep 0.5
    shot passed-page-before-fetch
    click "QCheckBox:是否获取已通过的待提交商品"
    sleep 6
    shot passed-page-fetched

    cleanup
}

for size in "${sizes[@]}"; do
    run_size "$size"
done
echo "Screenshots in $out_dir/"
