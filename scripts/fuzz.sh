#!/usr/bin/env bash
# Builds the fuzz targets of fuzz/ with clang, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer (in build/fuzz) and runs each for SECONDS
# (default 60), starting from its corpus in fuzz/corpus/<target>/.
# Exits non-zero on any crash, leak, time-out or out-of-memory, naming the
# target and the input libFuzzer saved. Inputs the fuzzer finds go to
# build/fuzz/corpus/<target>/, never into the tree.
# Environment: FUZZ_TARGETS="a b" runs only those; FUZZ_JOBS=N runs N targets
# at once (default 1).
set -euo pipefail
# The header above is the usage: --help prints it and does nothing else.
case "${1:-}" in -h | --help) sed -n '2,/^set -/{/^#/s/^# \{0,1\}//p}' "$0"; exit 0 ;; esac
cd "$(dirname "$0")/.."
seconds=${1:-60}
case "$seconds" in
  "" | *[!0-9]* | 0*) echo "uso: bash scripts/fuzz.sh [SEGUNDOS]   (um número inteiro maior que zero)" >&2; exit 2 ;;
esac
bash scripts/install-deps.sh

sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
# libFuzzer comes with clang's runtime libraries (libclang-rt-<version>-dev).
links_libfuzzer() {
  command -v clang++ >/dev/null &&
    echo 'extern "C" int LLVMFuzzerTestOneInput(const char*, unsigned long) { return 0; }' |
      clang++ -x c++ -fsanitize=fuzzer,address,undefined - -o "${TMPDIR:-/tmp}/varejon-fuzz-probe.$$" 2>/dev/null
}
if ! links_libfuzzer; then
  echo "Installing clang and libFuzzer"
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends clang libclang-rt-dev
  if ! links_libfuzzer; then
    version=$(clang --version | sed -n 's/.*clang version \([0-9]*\).*/\1/p')
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends \
      "libclang-rt-$version-dev" "libfuzzer-$version-dev"
  fi
fi
rm -f "${TMPDIR:-/tmp}/varejon-fuzz-probe.$$"

build=build/fuzz
jobs=${JOBS:-$(nproc)}
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVAREJON_FUZZ=ON -DVAREJON_TESTS=OFF >/dev/null
cmake --build "$build" --target fuzz_all -j "$jobs"

targets=${FUZZ_TARGETS:-$(cd fuzz && ls -1 *.cpp | grep -v '^replay_main\.cpp$' | sed 's/\.cpp$//')}
mkdir -p "$build/logs"
export ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

run_target() {
  local target=$1 work="$build/corpus/$1" artifacts="$build/artifacts/$1/"
  mkdir -p "$work" "$artifacts"
  local dict=()
  [ -f "fuzz/$target.dict" ] && dict=(-dict="fuzz/$target.dict")
  if "$build/fuzz/fuzz_$target" "${dict[@]}" -max_total_time="$seconds" -timeout=2 -rss_limit_mb=2048 \
      -artifact_prefix="$artifacts" -print_final_stats=1 "$work" "fuzz/corpus/$target" \
      >"$build/logs/$target.log" 2>&1; then
    local stats
    stats=$(grep -E '^#[0-9]+.*DONE' "$build/logs/$target.log" | tail -1 || true)
    echo "fuzz: $target ok (${stats:-no stats})"
  else
    local saved
    saved=$(sed -n 's/.*Test unit written to \(.*\)$/\1/p' "$build/logs/$target.log" | tail -1)
    echo "fuzz: $target FAILED; input saved in ${saved:-(none)}; log $build/logs/$target.log"
    grep -m1 -E 'ERROR: (AddressSanitizer|libFuzzer|LeakSanitizer)|runtime error|==ERROR' \
      "$build/logs/$target.log" || true
    return 1
  fi
}

rm -f "$build"/logs/*.failed
for target in $targets; do
  (run_target "$target" || touch "$build/logs/$target.failed") &
  while [ "$(jobs -rp | wc -l)" -ge "${FUZZ_JOBS:-1}" ]; do wait -n || true; done
done
wait
failed=$(cd "$build/logs" && ls -1 -- *.failed 2>/dev/null | sed 's/\.failed$//' | tr '\n' ' ' || true)
total=$(echo $targets | wc -w)
bad=$(echo $failed | wc -w)
[ -z "$failed" ] || echo "fuzz: failing targets: $failed"
echo "fuzz: $((total - bad)) passed, $bad failed"
[ -z "$failed" ]
