# Sourced by the scripts that show the program on a virtual screen: a private Xvfb on a free display, the
# program's window found by its title, screenshots and pixel reads. Only what these functions start is
# stopped by them.

XVFB_PID=""

# start_xvfb WIDTH HEIGHT: starts Xvfb on the first free display from :90 on and exports DISPLAY.
start_xvfb() {
  local width=$1 height=$2 n
  if [ -n "$XVFB_PID" ]; then
    return 0  # this session's screen is up already
  fi
  for n in $(seq 90 199); do
    if [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ]; then
      continue
    fi
    Xvfb ":$n" -screen 0 "${width}x${height}x24" -nolisten tcp >/dev/null 2>&1 &
    XVFB_PID=$!
    local tries
    for tries in $(seq 1 50); do
      if xwininfo -root -display ":$n" >/dev/null 2>&1; then
        export DISPLAY=":$n"
        return 0
      fi
      if ! kill -0 "$XVFB_PID" 2>/dev/null; then
        break  # another server took the display first: try the next one
      fi
      sleep 0.1
    done
    kill "$XVFB_PID" 2>/dev/null || true
    wait "$XVFB_PID" 2>/dev/null || true
    XVFB_PID=""
  done
  echo "no free X display for Xvfb" >&2
  return 1
}

stop_xvfb() {
  if [ -n "$XVFB_PID" ]; then
    kill "$XVFB_PID" 2>/dev/null || true
    wait "$XVFB_PID" 2>/dev/null || true
    XVFB_PID=""
  fi
}

# window_geometry TITLE: prints WIDTHxHEIGHT+X+Y of the mapped top-level window with that exact title, or
# nothing. (X windows exist before they are shown, at their creation size; only a mapped one counts.)
window_geometry() {
  local id geometry
  read -r id geometry < <(xwininfo -root -tree 2>/dev/null | awk -v t="\"$1\":" 'index($0, t) {
    for (i = 1; i <= NF; i++) if ($i ~ /^[0-9]+x[0-9]+\+-?[0-9]+\+-?[0-9]+$/) { print $1, $i; exit } }') || true
  if [ -n "${id:-}" ] && xwininfo -id "$id" 2>/dev/null | grep -q 'Map State: IsViewable'; then
    echo "$geometry"
  fi
}

# wait_for_window TITLE SECONDS [PID]: prints the window's geometry once it is shown; fails on timeout or
# when the process PID ends first.
wait_for_window() {
  local title=$1 seconds=$2 pid=${3:-} geometry i
  for i in $(seq 1 $((seconds * 10))); do
    geometry=$(window_geometry "$title")
    if [ -n "$geometry" ]; then
      echo "$geometry"
      return 0
    fi
    if [ -n "$pid" ] && ! kill -0 "$pid" 2>/dev/null; then
      return 1
    fi
    sleep 0.1
  done
  return 1
}

# screenshot FILE: the whole virtual screen.
screenshot() {
  import -window root "$1"
}

# pixel FILE X Y: prints "R G B" (0-255).
pixel() {
  convert "$1" -crop "1x1+$2+$3" +repage -depth 8 txt:- | awk -F'[()]' 'NR == 2 { gsub(",", " ", $2); print $2 }'
}

# count_near FILE X Y W H R G B TOLERANCE: the number of pixels of the area whose every channel lies
# within TOLERANCE of R G B.
count_near() {
  convert "$1" -crop "${4}x${5}+$2+$3" +repage -depth 8 txt:- | awk -F'[()]' -v R="$6" -v G="$7" -v B="$8" -v T="$9" '
    function near(a, b) { return (a - b <= T) && (b - a <= T) }
    NR > 1 { split($2, c, ","); if (near(c[1], R) && near(c[2], G) && near(c[3], B)) n++ }
    END { print n + 0 }'
}

# bright_columns FILE X Y W H [JOIN]: prints "FROM TO" (relative to X) for each run of columns that hold text,
# runs closer than JOIN pixels (default 10) joined: the words of a line of text on a dark background.
bright_columns() {
  convert "$1" -crop "${4}x${5}+$2+$3" +repage -colorspace gray -scale "${4}x1!" -threshold 2% -depth 8 txt:- |
    awk -F'[,:]' 'NR > 1 && /gray\(255\)/ { print $1 }' |
    awk -v join="${6:-10}" 'NR == 1 { s = $1; p = $1; next } { if ($1 - p > join) { print s, p; s = $1 } p = $1 } END { if (NR) print s, p }'
}
