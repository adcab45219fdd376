# shellcheck shell=bash disable=SC2034 # the suites read what is set here
# What the end-to-end suites share (sourced, never run), over the harness of every suite
# (lib/harness.sh: checks, counts, waits, private X servers, the demo back office): the release
# build, a private home and output folder per suite, the kiosk's start and stop, screenshots
# taken when the screen has changed, and OCR.
#
#   source "$(dirname "$0")/lib/e2e.sh"
#   e2e_begin NAME          # builds, makes build/e2e/NAME, a private home, the exit trap
#   ...checks...
#   e2e_end                 # prints the counts; exits 1 on any failure
#
# Every helper that waits takes its limit in seconds and returns non-zero when the limit
# passes; a suite counts that as a failure, never as a pass.

# shellcheck source-path=SCRIPTDIR source-path=SCRIPTDIR/lib source=harness.sh
source "$(dirname "${BASH_SOURCE[0]}")/harness.sh"
e2e_top=$harness_top
top=$e2e_top
build="$top/build/release"
catalogue="$top/tools/demo_backoffice/catalogue.csv"
backoffice="$build/tools/demo_backoffice/demo-backoffice"
admin="$build/tools/admin/price-checker-admin"
kiosk="$build/src/price-checker"

kiosk_pid=
log=
window=

# e2e_begin NAME: the release build (scripts/e2e builds it once and sets PRICE_CHECKER_E2E_BUILT),
# $out = build/e2e/NAME afresh, a home of its own there, and the exit trap.
e2e_begin() {
  e2e_name=$1
  if [[ -z "${PRICE_CHECKER_E2E_BUILT:-}" ]]; then
    "$top/scripts/setup"
    cmake --preset release -S "$top" >/dev/null
    cmake --build "$build" --parallel "${PRICE_CHECKER_JOBS:-$(nproc)}" >/dev/null
  fi
  harness_begin "e2e $1" "$top/build/e2e/$1"
  home="$out/home"
  mkdir -p "$home/data" "$home/config" "$home/run"
  chmod 700 "$home/run"
  export XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" XDG_RUNTIME_DIR="$home/run"
  unset QT_QPA_PLATFORM
}

e2e_end() {
  echo "e2e $e2e_name: screenshots in $out"
  harness_end
}

# --- the catalogue, read as CSV (item names hold commas) -------------------------------------
# catalogue_field KIND COLUMN [LIMIT]: the column of each row of that kind, in order.
catalogue_field() {
  /usr/bin/python3 - "$catalogue" "$@" <<'PY'
import csv, sys
path, kind, column = sys.argv[1], sys.argv[2], sys.argv[3]
limit = int(sys.argv[4]) if len(sys.argv) > 4 else None
rows = [r[column] for r in csv.DictReader(open(path, encoding="utf-8")) if r["kind"] == kind]
for value in rows[:limit]:
    print(value)
PY
}
# catalogue_item CODE COLUMN: that column of the item with that code.
catalogue_item() {
  /usr/bin/python3 - "$catalogue" "$1" "$2" <<'PY'
import csv, sys
for r in csv.DictReader(open(sys.argv[1], encoding="utf-8")):
    if r["kind"] == "item" and r["code"] == sys.argv[2]:
        print(r[sys.argv[3]])
        break
PY
}
# money_text AMOUNT: an amount as the price check screen writes it, by this test's own rule:
# thousands grouped with ",", "." before the fraction, trailing fraction zeros dropped
# (12900.75 -> 12,900.75, 17800.10 -> 17,800.1, 11900 -> 11,900).
money_text() {
  local whole=${1%%.*} fraction='' grouped=
  [[ "$1" == *.* ]] && fraction=${1#*.}
  while [[ "$fraction" == *0 ]]; do fraction=${fraction%0}; done
  while ((${#whole} > 3)); do
    grouped=",${whole: -3}$grouped"
    whole=${whole:0:${#whole}-3}
  done
  printf '%s%s%s\n' "$whole" "$grouped" "${fraction:+.$fraction}"
}
# item_prices CODE: the item's prices from the catalogue, as the screen writes them: one shape
# a card, so when any of them has cents, every one is written with two decimals.
item_prices() {
  local column value values=() cents=0
  for column in retail wholesale card_price; do
    value=$(catalogue_item "$1" "$column")
    [[ -z "$value" ]] && continue
    values+=("$value")
    [[ "$value" == *.* && "${value#*.}" =~ [1-9] ]] && cents=1
  done
  for value in "${values[@]}"; do
    if ((cents)); then
      local fraction=00
      [[ "$value" == *.* ]] && fraction="${value#*.}00"
      printf '%s.%s\n' "$(money_text "${value%%.*}")" "${fraction:0:2}"
    else
      money_text "$value"
    fi
  done
}

mapfile -t codes < <(catalogue_field item code | awk '!seen[$0]++' | head -n 21)
known=${codes[0]}
unknown=2999999999990
mapfile -t branch_ids < <(catalogue_field branch id)
mapfile -t branch_names < <(catalogue_field branch name)
second_branch_id=${branch_ids[1]}
second_branch_name=${branch_names[1]}
# The known item's name's first word, lower-cased; never empty (the catalogue is a fixture).
known_name_word=$(/usr/bin/python3 -c 'import sys; print(sys.argv[1].split()[0].lower())' \
  "$(catalogue_item "$known" name)")
mapfile -t known_prices < <(item_prices "$known")

# sign_in [BRANCH_ID]: the device signed in from the command line against $server, as staff
# would with price-checker-admin; fails unless it exits with 0.
sign_in() {
  local branch=${1:-$second_branch_id}
  "$admin" sign-in --org demo --login demo --branch "$branch" <<<demo >>"$out/sign-in.txt" 2>&1
}

# --- the kiosk ----------------------------------------------------------------------------
# start_kiosk NAME [OPTIONS...]: the kiosk on $DISPLAY, its output in $log ($out/kiosk-NAME.log),
# its window focused in $window.
start_kiosk() {
  log="$out/kiosk-$1.log"
  "$kiosk" "${@:2}" >"$log" 2>&1 &
  kiosk_pid=$!
  pids+=("$kiosk_pid")
  wait_for 30 xdotool search --onlyvisible --pid "$kiosk_pid" >/dev/null 2>&1 || return 1
  window=$(xdotool search --onlyvisible --pid "$kiosk_pid" | head -n 1)
  xdotool windowfocus --sync "$window"
}
# stop_kiosk: SIGTERM, then waits for its end; its exit status in $kiosk_status.
stop_kiosk() {
  kiosk_status=
  [[ -n "$kiosk_pid" ]] || return 0
  kill "$kiosk_pid" 2>/dev/null || true
  kiosk_status=0
  wait "$kiosk_pid" 2>/dev/null || kiosk_status=$?
  kiosk_pid=
}
# type_code CODE: a code and Return, as a keyboard scanner sends them; scan marks the screen
# first, for the shot that follows.
type_code() { xdotool type --delay 2 "$1"; xdotool key Return; }
scan() { mark; type_code "$1"; }
scanned() { grep -c "^barcode: " "$log" 2>/dev/null || true; }
scanned_at_least() { (($(scanned) >= $1)); }
scanned_code() { grep -qx "barcode: $1" "$log"; }
# The lookups the kiosk has ended (a found item, or a reply or failure it logs).
lookups_ended() { grep -c '^item_api --> item --> \|^ITEM FETCH$' "$log" 2>/dev/null || true; }
lookups_ended_at_least() { (($(lookups_ended) >= $1)); }
click_at() { mark; xdotool mousemove --window "$window" "$1" "$2" click 1; }

# set_language CODE: the "language" entry appended to the settings box, as another program
# would write it (English is no choice of the flag); the kiosk must not be running.
set_language() {
  /usr/bin/python3 - "$XDG_DATA_HOME/Zelt/PriceChecker/zelt_price_checker_box.zbox" "$1" <<'PY'
import struct, sys, zlib
path, code = sys.argv[1], int(sys.argv[2])
key = b"language"
entry = b"\x01" + bytes([len(key)]) + key + b"\x01" + struct.pack("<d", code)
data = struct.pack("<I", 4 + len(entry) + 4) + entry
open(path, "ab").write(data + struct.pack("<I", zlib.crc32(data)))
PY
}
# flag_tap SIZE: the flag button, at the right end of the status bar (the bottom eleventh).
flag_tap() {
  local width=${1%x*} height=${1#*x}
  click_at $((width - 30)) $((height - height / 22))
}

# metric FILE SAMPLE: the value of one sample of a metrics file, or nothing.
metric() { awk -v s="$2" '$1 == s { print $2 }' "$1"; }
metric_is() { [[ "$(metric "$1" "$2")" == "$3" ]]; }

# --- screenshots ----------------------------------------------------------------------------
# A picture counts as changed when more than this many pixels differ: a text cursor's blink
# stays below it, any new text or card goes above.
e2e_changed_pixels=400
grab() { grab_to "$out/$1.png"; }
pixels_differ() { # pixels_differ A B: how many pixels of two pictures differ
  compare -metric AE -fuzz 4% "$1" "$2" null: 2>&1 >/dev/null | awk '{ printf "%d", $1 }'
}
# mark: the picture the next shot must differ from (scan and click_at mark for themselves).
mark() { grab_to "$out/.mark.png"; }
screen_changed() {
  grab_to "$out/.now.png" && (($(pixels_differ "$out/.mark.png" "$out/.now.png") > e2e_changed_pixels))
}
# Two grabs a moment apart that look alike: no slide or fade under way.
screen_settled() {
  grab_to "$out/.a.png" && sleep 0.15 && grab_to "$out/.b.png" &&
    (($(pixels_differ "$out/.a.png" "$out/.b.png") <= e2e_changed_pixels))
}
# read_screen NAME: the screen's text as OCR reads it (NAME.txt), and lower-cased on one line
# (NAME.lower), so that a sentence the screen wraps is still found whole.
read_screen() {
  tesseract "$out/$1.png" "$out/$1" -l rus+uzb+eng >/dev/null 2>&1 || true
  tr '[:upper:]' '[:lower:]' <"$out/$1.txt" | tr -s '\n ' '  ' >"$out/$1.lower"
  echo >>"$out/$1.lower"
}
# shot NAME: once the screen differs from the last mark and has come to rest, its picture and
# text. A screen that does not change within 10 s is a failure of its own.
shot() {
  check "$1: the screen changes" wait_for 10 screen_changed
  wait_for 10 screen_settled || true
  cp "$out/.b.png" "$out/$1.png" 2>/dev/null || grab "$1"
  read_screen "$1"
}
# shot_still NAME: the screen as it is, once at rest (a start, where nothing was marked).
shot_still() {
  check "$1: the screen comes to rest" wait_for 10 screen_settled
  cp "$out/.b.png" "$out/$1.png" 2>/dev/null || grab "$1"
  read_screen "$1"
}
# Waits until the window has drawn something more than a blank screen (drawn: lib/harness.sh).
wait_drawn() { check "the kiosk draws its first screen" wait_for 30 drawn; rm -f "$out/drawn.png"; }
# digits_shown NAME DIGITS: the digits are on the screen, in the reading of the whole screen or,
# where small bold figures come out short there ("0.512" as ".512"), in a reading of the screen
# at twice its size. For codes, which are digits only; figures with separators (amounts,
# weights) are checked with figures_shown, which keeps them.
digits_shown() {
  tr -cd '0-9' <"$out/$1.txt" | grep -q "$2" && return 0
  convert "$out/$1.png" -resize 200% "$out/$1-2x.png" &&
    tesseract "$out/$1-2x.png" stdout -l rus+uzb+eng 2>/dev/null | tr -cd '0-9' | grep -q "$2"
}
# has_figure TEXT: one blank-separated word of standard input, its letters and other signs at
# either end set aside ("кг", ":"), is TEXT exactly, separators included.
has_figure() {
  tr -s ' \t' '\n\n' | sed -E 's/^[^0-9,.]+//; s/[^0-9,.]+$//' | grep -qxF -- "$1"
}
# figures_shown NAME TEXT: TEXT, a figure as the screen must write it ("43,520", "0.512"), is
# one whole word on the screen: in the reading of the whole screen or, where small bold figures
# come out short there ("0.512" as ".512"), among the words with figures read again one by one
# (numbers_read), or in a reading of the screen at twice its size. A figure whose separators
# are wrong or missing ("43520", "43 520") fails.
figures_shown() {
  has_figure "$2" <"$out/$1.txt" && return 0
  [[ -s "$out/$1.numbers" ]] || numbers_read "$out/$1.png" >"$out/$1.numbers"
  has_figure "$2" <"$out/$1.numbers" && return 0
  convert "$out/$1.png" -resize 200% "$out/$1-2x.png" &&
    tesseract "$out/$1-2x.png" stdout -l rus+uzb+eng 2>/dev/null | has_figure "$2" && return 0
  # The largest figures (a main price on a small screen) the first reading may not take for
  # words at all: at half the size it does.
  convert "$out/$1.png" -resize 50% "$out/$1-half.png" &&
    numbers_read "$out/$1-half.png" | has_figure "$2"
}
# Case folded as Unicode: the screens speak Russian and Uzbek too. An empty word never passes.
text_shown() { [[ -n "$2" ]] && LC_ALL=C.UTF-8 grep -qi -- "$2" "$out/$1.lower"; }
image_size_is() { [[ "$(identify -format %wx%h "$1")" == "$2" ]]; }

# numbers_read IMAGE: the words of each line of the image that hold figures, separators kept,
# blank-separated. A first reading finds the words with a digit; each is read again on its own,
# cropped with a margin, in black and white, as one line of figures and separators only: read
# among the other texts, the largest figures come out wrong ("11,900" as "17,900"). A crop
# taller than 100 px is shrunk to that height first: the reader finds nothing in figures as
# tall as the big screens draw them. The margin, a tenth of the height, keeps the next line out
# of the crop.
numbers_read() {
  local word="${1%.png}-word.png" key x y width height text pad
  tesseract "$1" stdout -l rus+uzb+eng tsv 2>/dev/null |
    awk -F'\t' 'NR > 1 && $12 ~ /[0-9]/ { print $3 "." $4 "." $5, $7, $8, $9, $10 }' |
    # Words of figures close together on one line are one figure that the first reading split
    # at its separator ("43,520" as "43" and "520" when the figures are very large): read again
    # as one crop.
    awk '{
        gap = $2 - (x + w)
        if ($1 == key && gap < 0.6 * (h > $5 ? h : $5)) {
          right = $2 + $4 > x + w ? $2 + $4 : x + w
          bottom = $3 + $5 > y + h ? $3 + $5 : y + h
          if ($3 < y) y = $3
          w = right - x; h = bottom - y
          next
        }
        if (NR > 1) print key, x, y, w, h
        key = $1; x = $2; y = $3; w = $4; h = $5
      }
      END { if (NR) print key, x, y, w, h }' |
    while read -r key x y width height; do
      pad=$((height / 10))
      x=$((x > pad ? x - pad : 0))
      y=$((y > pad ? y - pad : 0))
      convert "$1" -crop "$((width + 2 * pad))x$((height + 2 * pad))+$x+$y" +repage \
        -resize "x100>" -colorspace Gray -threshold 50% -bordercolor white -border 20 "$word"
      text=$(tesseract "$word" stdout -l eng --psm 7 -c tessedit_char_whitelist=0123456789,. \
        2>/dev/null | tr -cd '0-9,.')
      echo "$key $text"
    done |
    awk '$1 != line && NR > 1 { print words; words = "" }
      { line = $1; if ($2 != "") words = words (words == "" ? "" : " ") $2 }
      END { if (NR) print words }'
  rm -f "$word"
}
# prices_read IMAGE: every price of the known item, as the screen must write it (the
# catalogue's amount by money_text, separators included), is one whole word of a line of
# figures of the image; a price cut off, missing or written with other separators fails.
prices_read() {
  ((${#known_prices[@]})) || return 1
  local numbers price
  numbers=$(numbers_read "$1")
  printf '%s\n' "$numbers" >"${1%.png}.numbers"
  for price in "${known_prices[@]}"; do
    has_figure "$price" <<<"$numbers" || return 1
  done
}
