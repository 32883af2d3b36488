# Sourced by the play and test commands: a Wine prefix that measures like Windows at 96 dpi, and
# the Windows build that runs in it. Expects DISPLAY to be set. The tests' prefix leaves windows
# unmanaged (there is no window manager on their display); a player's prefix,
# SOLITARIO_PREFIX_KIND=play, leaves them to the desktop's window manager (prepare_wine_prefix
# names every kind).
#
# The game is a 32-bit program and runs under wine32. A kernel built or booted without 32-bit
# support (ia32 emulation off) starts no 32-bit process at all, wine32 included: there the same
# sources are built for x86_64 and run under wine64 instead (tools/setup.sh installs what that
# needs). SOLITARIO_WINDOWS_ARCH=i686|x86_64 chooses by hand.

_solitario_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

runs_32bit_processes() {
  /usr/lib/wine/wine --version >/dev/null 2>&1
}

if [ -z "${SOLITARIO_WINDOWS_ARCH:-}" ]; then
  if runs_32bit_processes; then SOLITARIO_WINDOWS_ARCH=i686; else SOLITARIO_WINDOWS_ARCH=x86_64; fi
fi
export SOLITARIO_WINDOWS_ARCH
if [ "$SOLITARIO_WINDOWS_ARCH" = x86_64 ]; then
  export SOLITARIO_BUILD="${SOLITARIO_BUILD:-$_solitario_root/build/windows64}"
  export SOLITARIO_TOOLCHAIN="$_solitario_root/cmake/mingw-x86_64.cmake"
  export WINEARCH=win64
  # Debian's "wine" would still pick the 32-bit loader whenever it is installed.
  export WINELOADER=/usr/lib/wine/wine64
  export PATH="$_solitario_root/tools/wine64:$PATH"
else
  export SOLITARIO_BUILD="${SOLITARIO_BUILD:-$_solitario_root/build/windows}"
  export SOLITARIO_TOOLCHAIN="$_solitario_root/cmake/mingw-i686.cmake"
  export WINEARCH=win32
fi
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
SOLITARIO_PREFIX_KIND="${SOLITARIO_PREFIX_KIND:-test}"
if [ "$SOLITARIO_PREFIX_KIND" = play ]; then
  export WINEPREFIX="${WINEPREFIX:-$SOLITARIO_BUILD/play-prefix}"
else
  export WINEPREFIX="${WINEPREFIX:-$SOLITARIO_BUILD/wine-prefix}"
fi

# The set-up that prepare_wine_prefix gives a prefix, counted up whenever it changes: a prefix
# prepared by an earlier one is prepared again.
_solitario_prefix_setup=2

# prepare_wine_prefix [PREFIX [KIND]]: the prefix (default $WINEPREFIX) made once, of a kind
# (default $SOLITARIO_PREFIX_KIND):
#   test     the tests' and the benchmarks': windows unmanaged, no crash dialog or debugger
#   wm-test  the tests' under a window manager: windows left to it, no crash dialog or debugger
#   play     a player's: windows left to the desktop's window manager, Wine's crash handling
prepare_wine_prefix() {
  local WINEPREFIX="${1:-$WINEPREFIX}" kind="${2:-$SOLITARIO_PREFIX_KIND}"
  export WINEPREFIX
  local ready="$WINEPREFIX/.solitario-ready"
  [ "$(cat "$ready" 2>/dev/null)" = "$_solitario_prefix_setup" ] && [ -f "$WINEPREFIX/system.reg" ] &&
    return 0
  echo "wine: preparing a $WINEARCH prefix (once)"
  rm -rf "$WINEPREFIX"
  mkdir -p "$(dirname "$WINEPREFIX")"
  wine wineboot -i >/dev/null 2>&1
  wineserver -w
  # Debian's Wine never looks in its own font folder: without these, "MS Sans Serif" 8 falls back
  # to another face and the dialog units come out 6x12 instead of 6x13.
  cp /usr/share/wine/fonts/*.fon /usr/share/wine/fonts/*.ttf "$WINEPREFIX/drive_c/windows/Fonts/"
  if [ "$kind" = test ]; then
    # Without a window manager, managed windows stall about 2 s whenever one is hidden.
    wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >/dev/null 2>&1
  fi
  if [ "$kind" != play ]; then
    # A test that crashes ends at once instead of waiting on Wine's crash dialog for ctest's timeout.
    wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1
    # Nor does it start Wine's crash debugger (winedbg --auto): that one inherits the crashed
    # program's standard handles, writes its report on them and holds them while it runs (a test
    # reading them through a pipe waited 16 minutes once), and under a memory limit it crashed in
    # turn, hundreds of times a minute. Without a Debugger value Wine starts winedbg all the same;
    # "false" starts nothing, and the crash ends the program at once with its code.
    local debugger_keys=('HKLM\Software\Microsoft\Windows NT\CurrentVersion\AeDebug')
    if [ "$WINEARCH" = win64 ]; then
      debugger_keys+=('HKLM\Software\Wow6432Node\Microsoft\Windows NT\CurrentVersion\AeDebug')
    fi
    local key
    for key in "${debugger_keys[@]}"; do
      wine reg add "$key" /v Debugger /t REG_SZ /d false /f >/dev/null 2>&1
    done
  fi
  wineserver -w
  echo "$_solitario_prefix_setup" >"$ready"
}

# start_own_display [WIDTHxHEIGHT [kill|wait|leave]]: an Xvfb display of the calling script's own,
# at 24 bits so that colours read back exactly, exported as DISPLAY (1280x1024 by default). When
# the script ends, its prefix's Wine processes end first, killed or (wait) waited for, or left to
# the script (leave), and then the display goes: nothing started here outlives the script. Takes
# the script's EXIT trap.
start_own_display() {
  local size="${1:-1280x1024}" display_file
  _solitario_end_wine="${2:-wait}"
  display_file="$(mktemp)"
  Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp 3>"$display_file" >/dev/null 2>&1 &
  _solitario_xvfb_pid=$!
  trap _end_own_display EXIT
  for _ in $(seq 100); do [ -s "$display_file" ] && break; sleep 0.1; done
  export DISPLAY=":$(cat "$display_file")"
  rm -f "$display_file"
}

# use_display GIVEN [WIDTHxHEIGHT [kill|wait|leave]]: the display GIVEN (":N", as the script's
# --display names it), or, when GIVEN is empty, a display of the script's own (start_own_display).
# Either way the prefix's Wine processes end with the script as start_own_display says; a
# display given is left running. Takes the script's EXIT trap.
use_display() {
  if [ -z "$1" ]; then
    start_own_display "${2:-1280x1024}" "${3:-wait}"
    return
  fi
  export DISPLAY="$1"
  _solitario_end_wine="${3:-wait}"
  _solitario_xvfb_pid=""
  trap _end_own_display EXIT
}

_end_own_display() {
  case "$_solitario_end_wine" in
    kill) wineserver -k >/dev/null 2>&1 || true ;;
    wait) wineserver -w 2>/dev/null || true ;;
    *) ;;  # leave: the script ends what it started itself
  esac
  if [ -n "$_solitario_xvfb_pid" ]; then kill "$_solitario_xvfb_pid" 2>/dev/null || true; fi
}
