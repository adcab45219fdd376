# shellcheck shell=bash disable=SC2034 # the suites read what is set here
# What the suites that run the Windows programs under wine share (sourced after harness.sh,
# never run): a throw-away prefix, its start and its stop at the end.
#
#   wine_begin PREFIX   # wine's environment for PREFIX, the renderer asked for, the exit trap
#   wine_boot           # the prefix made; $drive_c and the wine user's $settings_dir

# Nothing from the SDK on wine's path: what runs must carry all it loads. Every look of a wait
# starts a program under wine, so the waits look less often.
wine_begin() {
  export WINEPREFIX="$1" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" WINEPATH=
  # PRICE_CHECKER_WINE_RENDERER=software starts every kiosk with --renderer=software; by
  # default the kiosk is started as a shop starts it, with no option.
  renderer=()
  [[ -n "${PRICE_CHECKER_WINE_RENDERER:-}" ]] && renderer=("--renderer=$PRICE_CHECKER_WINE_RENDERER")
  harness_poll=0.2
  trap wine_cleanup EXIT
}
# The prefix's wine server first, so that no Windows program outlives the suite.
wine_cleanup() {
  wineserver -k 2>/dev/null || true
  stop_started
}
wine_boot() {
  wineboot -i >/dev/null 2>&1
  wineserver -w
  drive_c="$WINEPREFIX/drive_c"
  settings_dir=$(find "$drive_c/users" -mindepth 3 -maxdepth 3 -path '*/AppData/Roaming' -not -path '*/Public/*' | head -n 1)/Zelt/PriceChecker
}
