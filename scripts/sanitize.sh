#!/usr/bin/env bash
# Builds the whole suite with the address and undefined-behaviour sanitizers in build-sanitize/ and
# runs it; then runs the download engine's tests and the end-to-end tests N times over (ctest's
# --repeat until-fail:N) under those sanitizers and, built in build-tsan/, under ThreadSanitizer.
# Slower than ./test.sh; run it before a change lands.
#
#   scripts/sanitize.sh [N = 10] [more ctest arguments for the whole suite]
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
repeat=${1:-10}
if [ $# -gt 0 ]; then shift; fi

# The engine, its fetches and waits, and every job end to end against the sample space (the
# comparisons with headless Chromium aside: they time another program).
engine='DownloadTest|HostGateTest|StopSignalTest|Sha256Test|PageFetchTest|ProxyTest|ProxyRouteTest|ListingFetchesTest'
e2e='AlbumListE2E|AlbumTab|NotGbkAlbumId|PhotoDownloadE2E|BlogDownloadE2E|TypicalDownload|BlogDownloadFaults|BlogListE2ETest|BrokenCompiler|EbookE2E|EpubE2E|RealEbook|LineFeedIds|OldEditorPages|SaveLocation|TextExportE2E|ArchiveE2E|StopJobs|VideoListE2ETest|VideoTab|VideoStreamTest'
repeated="^($engine|$e2e)\."
# The test programs that hold them.
programs=(download_test page_fetch_test proxy_test listing_fetches_test
  album_list_e2e_test album_tab_e2e_test album_not_gbk_id_e2e_test photo_download_e2e_test
  blog_download_e2e_test blog_download_faults_e2e_test blog_list_e2e_test blog_ebook_e2e_test
  blog_download_inputs_e2e_test blog_old_editor_e2e_test blog_text_export_e2e_test
  archive_e2e_test stop_jobs_e2e_test video_list_e2e_test video_tab_e2e_test video_window_test)

export QT_QPA_PLATFORM=offscreen

echo "== address and undefined-behaviour sanitizers: the whole suite"
cmake -S . -B build-sanitize -G Ninja -DQZ_BUILD_TESTS=ON -DQZ_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
cmake --build build-sanitize
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
(cd build-sanitize && ctest --output-on-failure -j2 "$@")
echo "== address and undefined-behaviour sanitizers: the engine and end to end, $repeat times"
(cd build-sanitize && ctest --output-on-failure -j2 -R "$repeated" --repeat "until-fail:$repeat")

echo "== ThreadSanitizer: the engine and end to end, $repeat times"
cmake -S . -B build-tsan -G Ninja -DQZ_BUILD_TESTS=ON -DQZ_TSAN=ON -DCMAKE_BUILD_TYPE=Debug
cmake --build build-tsan --target "${programs[@]}"
# Qt, GStreamer, glib and the sample space's HTTP library are not built with ThreadSanitizer: the
# calls they make inside themselves (to their own locks, to malloc and free) cannot be seen
# synchronised and are left out; the program's own code is all instrumented, and every report
# that reaches it halts. The e-book's compiler is started by fork from threaded code.
export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 ignore_noninstrumented_modules=1"
TSAN_OPTIONS+=" die_after_fork=0"
(cd build-tsan && ctest --output-on-failure -j2 -R "$repeated" --repeat "until-fail:$repeat")
