#!/usr/bin/env bash
# Installs what is missing, builds and starts the program.
#   ./run.sh            the program, against the QQ Zone services
#   ./run.sh --sample   the same program against the sample space, a local stand-in for the
#                       services on a free port of 127.0.0.1: try it offline (QQ numbers in README)
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
cmake -S . -B build -G Ninja
if [ "${1:-}" = "--sample" ]; then
  shift
  cmake --build build --target qzone-downloader-demo
  exec ./build/qzone-downloader-demo "$@"
fi
cmake --build build --target qzone-downloader
exec ./build/qzone-downloader "$@"
