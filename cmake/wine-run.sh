#!/bin/sh
# Runs a Windows program of the build under Wine: quiet (WINEDEBUG=-all),
# without a display, with the build's DLL folders on WINEPATH, in the Wine
# prefix of the current test run. With no program, just makes the prefix.
#
# WINEPREFIX: scripts/test makes a fresh one per run in a temporary folder
# and boots it once before ctest starts. When ctest is run by hand without
# one, a per-user prefix under the temporary folder is made on first use and
# kept.
set -eu

: "${WINEDEBUG:=-all}"
# No Mono or Gecko install dialogs when a prefix is made, and no winedbg on
# a crash: it would wait for ever without a console, where a test that
# expects the crash (a death test) needs the process to end.
: "${WINEDLLOVERRIDES:=mscoree,mshtml=;winedbg.exe=d}"
export WINEDEBUG WINEDLLOVERRIDES
unset DISPLAY WAYLAND_DISPLAY

if [ -z "${WINEPREFIX:-}" ]; then
    WINEPREFIX="${TMPDIR:-/tmp}/r3d-wine-$(id -u)"
fi
export WINEPREFIX

# Several tests may start at once on a prefix not made yet: one makes it.
if [ ! -f "$WINEPREFIX/system.reg" ]; then
    mkdir -p "$(dirname "$WINEPREFIX")"
    (
        flock 9
        if [ ! -f "$WINEPREFIX/system.reg" ]; then
            wineboot -i >/dev/null 2>&1 || true
            wineserver -w
        fi
    ) 9>"$WINEPREFIX.lock"
fi

# Without a display Wine cannot make windows, which the demo host and its
# end-to-end tests draw on; its null graphics driver gives them windows off
# screen, GDI included.
if ! grep -qs '"Graphics"="null"' "$WINEPREFIX/user.reg"; then
    (
        flock 9
        if ! grep -qs '"Graphics"="null"' "$WINEPREFIX/user.reg"; then
            wine reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f >/dev/null 2>&1 || true
            wineserver -w
        fi
    ) 9>"$WINEPREFIX.lock"
fi

if [ "$#" -eq 0 ]; then
    exit 0
fi

# The build tree of the program is the nearest folder above it holding a
# CMakeCache.txt; its wine-dll-path.txt lists the folders of the project's
# DLLs, which go on WINEPATH.
build_root=$(cd "$(dirname "$1")" && pwd)
while [ "$build_root" != / ] && [ ! -f "$build_root/CMakeCache.txt" ]; do
    build_root=$(dirname "$build_root")
done
if [ -f "$build_root/wine-dll-path.txt" ]; then
    dll_path=$(sed -n 's|^/|Z:/|p' "$build_root/wine-dll-path.txt" | sort -u | tr '/' '\\' | paste -sd ';' -)
    if [ -n "$dll_path" ]; then
        WINEPATH="$dll_path${WINEPATH:+;$WINEPATH}"
        export WINEPATH
    fi
fi

# Wine 8 itself now and then dies by a signal while a process it ran is
# shutting down, after the program's work is done and reported, when the
# machine is loaded (about one run of the whole suite in ten with ctest -j16).
# A fault in the program is no such death: Wine turns it into an unhandled
# exception and exits with its code (5 for an access violation). So a death
# by SIGSEGV or SIGBUS is Wine's, and the program runs again, at most twice;
# the last attempt keeps Wine's own exit, signal included.
attempt=1
while [ "$attempt" -lt 3 ]; do
    status=0
    wine "$@" || status=$?
    case "$status" in
    135 | 139)
        echo "wine-run.sh: Wine died by signal $((status - 128)) running $1; running it again" >&2
        attempt=$((attempt + 1))
        ;;
    *) exit "$status" ;;
    esac
done
exec wine "$@"
