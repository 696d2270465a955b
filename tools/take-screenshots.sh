#!/usr/bin/env bash
# Takes the README's pictures again from the current program, into docs/screenshots (or FOLDER):
#   tools/take-screenshots.sh [FOLDER]
# The windows are shown on a virtual X server (Xvfb, 1280 x 800) under the icewm window manager,
# so that the pictures with frames show what a user sees; the pages of the archive are pictured by
# headless Chromium. Builds what it runs in build/ (configured with the tests, as ./test.sh does).
set -euo pipefail
cd "$(dirname "$0")/.."
out=$(realpath -m "${1:-docs/screenshots}")
mkdir -p "$out"
cmake --build build --target qz_screenshots qz_readme_shots qz_video_window_shot qz_reading_shots
# The folder picker's dates follow the locale; the program speaks Chinese whatever it is.
export LANG=zh_CN.UTF-8
xvfb-run -a -s "-screen 0 1280x800x24" bash -c '
  set -e
  icewm >/dev/null 2>&1 &
  wm=$!
  sleep 1  # icewm has no signal for being ready; the first window would go unframed
  QT_QPA_PLATFORM=xcb ./build/qz_screenshots "$1"
  QT_QPA_PLATFORM=xcb ./build/qz_readme_shots "$1"
  QT_QPA_PLATFORM=xcb ./build/qz_video_window_shot "$1/video-window-playing.png"
  kill $wm
' take-screenshots "$out"
./build/qz_reading_shots "$out"
