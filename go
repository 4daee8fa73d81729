#!/usr/bin/env bash
# One entry point: installs what is missing, configures, builds, then runs, tests or benchmarks.
set -euo pipefail
cd "$(dirname "$0")"
TOP=$(pwd)

PACKAGES=(g++ cmake ninja-build pkg-config ccache
  qt6-base-dev libqt6opengl6-dev libqt6sql6-sqlite qt6-serialport-dev qt6-charts-dev qt6-svg-dev
  zlib1g-dev libftdi1-dev libusb-1.0-0-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev)

install_missing() {
  local missing=()
  for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "go: installing ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -q
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
}

jobs() { nproc 2>/dev/null || echo 2; }

configure_build() { # dir type sanitize
  local dir=$1 type=$2 san=$3
  cmake -S "$TOP" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="$type" -DNORV_SANITIZE="$san" >/dev/null
  cmake --build "$dir" -j "$(jobs)"
}

seed_run() {
  # A fresh data folder with default settings and a new practice database, made once.
  mkdir -p "$TOP/run"
  if [ ! -f "$TOP/run/norv.seeded" ]; then
    "$TOP/build/release/app/norv99" --seed "$TOP/run"
    touch "$TOP/run/norv.seeded"
  fi
}

cmd=${1:-run}
shift || true
case "$cmd" in
  build)
    install_missing
    configure_build build/release RelWithDebInfo OFF
    ;;
  run)
    install_missing
    configure_build build/release RelWithDebInfo OFF
    seed_run
    NORV_HOME="$TOP/run" exec "$TOP/build/release/app/norv99" "$@"
    ;;
  test)
    install_missing
    configure_build build/test Debug ON
    export QT_QPA_PLATFORM=offscreen
    export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}
    export LSAN_OPTIONS=suppressions="$TOP/tests/lsan.supp":print_suppressions=0
    export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
    ctest --test-dir build/test --output-on-failure -j "$(jobs)" --timeout 300 "$@"
    ;;
  bench)
    install_missing
    configure_build build/release RelWithDebInfo OFF
    for b in build/release/bench/bench_*; do
      if [ -f "$b" ] && [ -x "$b" ]; then "$b" "$@"; fi
    done
    ;;
  *)
    echo "usage: ./go [run|test|build|bench]" >&2; exit 2 ;;
esac
