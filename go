#!/usr/bin/env bash
# One entry point: installs what is missing, configures, builds, then runs, tests or benchmarks.
set -euo pipefail
cd "$(dirname "$0")"
TOP=$(pwd)

# tools/check-packages reads this list: keep it one array of plain names.
PACKAGES=(g++ cmake ninja-build pkg-config ccache lld
  qt6-base-dev libqt6opengl6-dev libqt6sql6-sqlite libsqlite3-dev qt6-serialport-dev qt6-charts-dev qt6-svg-dev
  zlib1g-dev libftdi1-dev libusb-1.0-0-dev
  libqrencode-dev libsodium-dev zbar-tools libzip-dev libxlsxwriter-dev python3-openpyxl
  libgtest-dev libgmock-dev googletest libbenchmark-dev poppler-utils
  qt6-translations-l10n fonts-liberation2 fonts-dejavu-core xdg-utils libcurl4-openssl-dev qtkeychain-qt6-dev python3-aiosmtpd openssl
  pxlib-dev pxlib1 zip unzip libsane-dev libsane1
  ffmpeg libavformat-dev libavcodec-dev libswscale-dev libavutil-dev)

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

prepare() {
  install_missing
  bash "$TOP/tools/check-packages"
}

# A logged-in user may open the plates' USB devices. Never fails the run: without udev (a container)
# the rule is only copied.
install_udev_rule() {
  local src="$TOP/platform/udev/70-norv-plates.rules" dst=/etc/udev/rules.d/70-norv-plates.rules
  [ "${CI:-}" = true ] && return 0
  [ -f "$src" ] || return 0
  cmp -s "$src" "$dst" 2>/dev/null && return 0
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  if ! $sudo install -D -m 0644 "$src" "$dst"; then
    echo "go: could not copy $src to $dst; plates on USB may not open" >&2
    return 0
  fi
  if command -v udevadm >/dev/null && [ -S /run/udev/control ]; then
    $sudo udevadm control --reload-rules && $sudo udevadm trigger ||
      echo "go: udev did not reload its rules; replug the plate" >&2
  else
    echo "go: copied the plate rule to $dst; udev does not run here"
  fi
  return 0
}

jobs() { nproc 2>/dev/null || echo 2; }
# Most of the long tests wait on a simulated plate that streams in real time, so six parts run per
# processor; sixteen at most keep the memory of the instrumented processes in bounds.
test_jobs() { local n=$(($(jobs) * 6)); echo $((n > 16 ? 16 : n)); }

configure_build() { # dir type sanitize
  local dir=$1 type=$2 san=$3
  cmake -S "$TOP" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="$type" -DNORV_SANITIZE="$san" >/dev/null
  cmake --build "$dir" -j "$(jobs)"
}

minutes() { printf '%d min %02d s' $(($1 / 60)) $(($1 % 60)); }

# How long the build and the tests took, and every test that passed only when run again: the test
# programs run a failing test once more themselves and say so in the tests' log; ctest runs again
# any other test that fails.
report_times() { # started built ended ctest-log tests-log
  echo "go: build $(minutes $(($2 - $1))), tests $(minutes $(($3 - $2)))"
  local again
  again=$({
    awk '/Test +#[0-9]+: / {
        name = $0; sub(/.*Test +#[0-9]+: /, "", name); sub(/ .*/, "", name)
        if ($0 ~ /\*\*\*/) failed[name] = 1
        else if ($0 ~ / Passed /) passed[name] = 1
      }
      END { for (n in failed) if (n in passed) print n }' "$4"
    [ -f "$5" ] && sed -n 's/^norv: passed only on its second run: //p' "$5"
  } | sort -u)
  if [ -n "$again" ]; then
    echo "go: passed only on the second run:"
    sed 's/^/  /' <<<"$again"
    # What their first run said, so that a flaky test can be looked into without running it again.
    [ -f "$5" ] && awk '/^\[ RUN      \] / { n = 0 } { kept[n++ % 40] = $0 }
      /^norv: .* failed: run once more$/ {
        print "go: first run of " $2 ":"
        for (i = (n > 40 ? n - 40 : 0); i < n; ++i) print "    " kept[i % 40]
        n = 0
      }' "$5"
  fi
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
    prepare
    configure_build build/release RelWithDebInfo OFF
    ;;
  run)
    prepare
    install_udev_rule
    configure_build build/release RelWithDebInfo OFF
    seed_run
    # The scanner is SANE's test device, from a configuration of its own.
    export SANE_CONFIG_DIR="${SANE_CONFIG_DIR:-$TOP/tools/sane}"
    NORV_HOME="$TOP/run" exec "$TOP/build/release/app/norv99" "$@"
    ;;
  phone)
    # The simulated mobile app sends a batch to the synchronisation window of a running ./go run.
    configure_build build/release RelWithDebInfo OFF
    exec "$TOP/build/release/sim/norvphone" "$@"
    ;;
  test)
    prepare
    started=$(date +%s)
    configure_build build/test Debug ON
    export QT_QPA_PLATFORM=offscreen
    # The leak checker tracks dynamic TLS by intercepting __tls_get_addr, and on this glibc it
    # can record a bogus block from the Qt plugins and crash while scanning it after the tests pass.
    export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0:intercept_tls_get_addr=0}
    export LSAN_OPTIONS=suppressions="$TOP/tests/lsan.supp":print_suppressions=0
    export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
    # A test that fails is run once more: under load the leak checker now and then reports Qt's
    # own objects at exit; a real fault fails both times. Those that needed it are named at the end.
    # The test programs do it for their own tests (tests/main.cpp); ctest for the checks beside them.
    built=$(date +%s)
    set +e
    ctest --test-dir build/test --output-on-failure -j "$(test_jobs)" --timeout 900 --repeat until-pass:2 "$@" |
      tee build/test/ctest.log
    rc=${PIPESTATUS[0]}
    set -e
    report_times "$started" "$built" "$(date +%s)" build/test/ctest.log build/test/Testing/Temporary/LastTest.log
    exit "$rc"
    ;;
  bench)
    prepare
    configure_build build/release RelWithDebInfo OFF
    for b in build/release/bench/bench_*; do
      if [ -f "$b" ] && [ -x "$b" ]; then "$b" "$@"; fi
    done
    ;;
  *)
    echo "usage: ./go [run|test|build|bench|phone]" >&2; exit 2 ;;
esac
