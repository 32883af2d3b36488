#!/usr/bin/env bash
# Runs a Windows program under Wine as the tests run each of theirs (the build's emulator for
# ctest), in the Wine environment of the caller (tools/wine-env.sh).
#
# The first program of a Wine session starts the prefix's wineserver and, through wineboot, the
# session's own programs (services.exe, winedevice.exe, plugplay.exe, svchost.exe, rpcss.exe,
# explorer.exe, winemenubuilder.exe). Each of them inherits that program's standard output and
# error and holds them until the session ends: after the prefix's last program, and for as long
# as any other program of the prefix runs. Whoever reads a test's output through a pipe, as
# ctest does, waits for them, and takes a test that ended long since for one that runs past its
# time limit. So the server and the session are started first, their streams leading nowhere,
# and the test's program joins them.
#
# usage: tools/wine-run.sh PROGRAM [ARGUMENTS...]
set -euo pipefail
# shellcheck source=tools/arguments.sh
source "$(dirname "${BASH_SOURCE[0]}")/arguments.sh"
case "${1:-}" in
  "") refuse "wants the program to run" ;;
  --help) show_usage; exit 0 ;;
  *) ;;
esac
# Debian's wineserver ends with its last program (-p0): this one waits 5 s more, time enough
# for the test's program to join the session that the next line starts. Nothing starts, and
# exit code 2 comes back, when a server runs already.
wineserver -p5 </dev/null >/dev/null 2>&1 || true
# Any short program of Wine's own boots the session; about a tenth of a second when it runs.
wine cmd.exe /c exit 0 </dev/null >/dev/null 2>&1 || true
exec wine "$@"
