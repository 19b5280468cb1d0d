# Sourced by the end-to-end scripts: a scratch folder and an X display of their own.

# make_scratch: makes the folder $tmp and the array `pids` of processes to stop;
# both go when the script exits.
make_scratch() {
  tmp=$(mktemp -d)
  pids=()
  trap cleanup EXIT
}
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$tmp"
}

# start_display TMPDIR: starts Xvfb (no window manager), exports DISPLAY, and
# adds its pid to the array `pids` for the caller's cleanup.
start_display() {
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$1/display" 2>/dev/null &
  pids+=($!)
  for _ in $(seq 100); do [ -s "$1/display" ] && break; sleep 0.1; done
  [ -s "$1/display" ] || { echo "Xvfb did not start" >&2; return 1; }
  export DISPLAY=":$(cat "$1/display")"
  export SDL_AUDIODRIVER=dummy  # silent, also where the machine has a sound device
  unset WAYLAND_DISPLAY QT_QPA_PLATFORM QT_SCALE_FACTOR
}
