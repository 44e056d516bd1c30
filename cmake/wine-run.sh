#!/bin/sh
# Runs a cross-built Windows program under Wine, with the mingw-w64 runtime DLLs
# and the directories in QELVORA_WINE_PATH (Qt's bin, say) on its DLL search path.
# CMake runs test programs through it, and the Windows tests start the window with it.
#   wine-run.sh program.exe [arguments...]
runtime=$(dirname "$(x86_64-w64-mingw32-g++-posix -print-file-name=libstdc++-6.dll)")
WINEPATH="$runtime;/usr/x86_64-w64-mingw32/lib${QELVORA_WINE_PATH:+;$QELVORA_WINE_PATH}"
# Without Mono and Gecko a fresh Wine prefix starts without offering to install them.
WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree=;mshtml=}
WINEDEBUG=${WINEDEBUG:--all}
export WINEPATH WINEDLLOVERRIDES WINEDEBUG
exec wine "$@"
