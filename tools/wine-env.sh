# Sourced by the play and test commands: a 32-bit Wine prefix that measures like Windows at 96 dpi.
# Expects SOLITARIO_BUILD (the build folder that holds the prefix) and DISPLAY to be set. The
# tests' prefix leaves windows unmanaged (there is no window manager on their display); a player's
# prefix, SOLITARIO_PREFIX_KIND=play, leaves them to the desktop's window manager.

export WINEARCH=win32
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
SOLITARIO_PREFIX_KIND="${SOLITARIO_PREFIX_KIND:-test}"
if [ "$SOLITARIO_PREFIX_KIND" = play ]; then
  export WINEPREFIX="${WINEPREFIX:-$SOLITARIO_BUILD/play-prefix}"
else
  export WINEPREFIX="${WINEPREFIX:-$SOLITARIO_BUILD/wine-prefix}"
fi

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
  if [ "$SOLITARIO_PREFIX_KIND" != play ]; then
    # Without a window manager, managed windows stall about 2 s whenever one is hidden.
    wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >/dev/null 2>&1
    wineserver -w
  fi
  touch "$ready"
}
