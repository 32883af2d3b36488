# Sourced by the Pista benchmarks' scripts: the screen they need, and how each runs its Python
# half once its command line is checked. Defines; sets nothing up until run_beside_game.

# The game centred and Pista in the lower right corner, apart.
PISTA_BENCH_MIN_WIDTH=1280
PISTA_BENCH_MIN_HEIGHT=1024

# run_beside_game PREFIX_NAME SCRIPT DISPLAY [OPTION...]: runs bench/SCRIPT on the Windows build's
# game, Pista and clock launcher and the native replay tool (all made by tools/test.sh), in a
# prefix of its own named PREFIX_NAME (Wine processes of one prefix share one server and its input
# state, and another run's clicks or windows would meet this run's), on DISPLAY or a display of
# its own when DISPLAY is empty, with the OPTIONs after the rest.
run_beside_game() {
  local prefix_name="$1" script="$2" display="$3"
  shift 3
  # shellcheck source=tools/wine-env.sh
  source "$root/tools/wine-env.sh"
  export WINEPREFIX="$SOLITARIO_BUILD/$prefix_name"
  local game="$SOLITARIO_BUILD/ui/Solitario.exe"
  local pista="$SOLITARIO_BUILD/pista/app/Pista.exe"
  local launcher="$SOLITARIO_BUILD/launcher/clock_launcher.exe"
  local replay="$root/build/native/analysis/replay"
  local needed
  for needed in "$game" "$pista" "$launcher" "$replay"; do
    [ -f "$needed" ] || { echo "no $needed: run tools/test.sh first" >&2; exit 1; }
  done
  use_display "$display" "${PISTA_BENCH_MIN_WIDTH}x$PISTA_BENCH_MIN_HEIGHT"
  prepare_wine_prefix
  # Debian's python3: the black-box helpers need nothing beyond its standard library.
  /usr/bin/python3 -B "$root/bench/$script" "$game" "$pista" --launcher "$launcher" \
    --replay "$replay" "$@"
}
