# Sourced by the run and test commands: a 32-bit Wine prefix that measures like Windows at 96 dpi.
# Expects SOLITARIO_BUILD (the build folder that holds the prefix) and DISPLAY to be set.

export WINEARCH=win32
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
export WINEPREFIX="${WINEPREFIX:-$SOLITARIO_BUILD/wine-prefix}"

prepare_wine_prefix() {
  local ready="$WINEPREFIX/.solitario-ready"
  [ -f "$ready" ] && [ -f "$WINEPREFIX/system.reg" ] && return 0
  echo "wine: preparing a win32 prefix (once)"
  rm -rf "$WINEPREFIX"
  mkdir -p "$(dirname "$WINEPREFIX")"
  wineboot -i >/dev/null 2>&1
  wineserver -w
  # Debian's Wine never looks in its own font folder: without these, "MS Sans Serif" 8 falls back
  # to another face and the dialog units come out 6x12 instead of 6x13.
  cp /usr/share/wine/fonts/*.fon /usr/share/wine/fonts/*.ttf "$WINEPREFIX/drive_c/windows/Fonts/"
  # Without a window manager, managed windows stall about 2 s whenever one is hidden.
  wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >/dev/null 2>&1
  wineserver -w
  touch "$ready"
}
