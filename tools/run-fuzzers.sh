#!/usr/bin/env bash
# Build every fuzz target with clang's libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer, and run each for a bounded time from a seed
# corpus that the project generates.  Fails on a crash, a leak, a hang
# (a single input running longer than 30 s) or an allocation over 1 GiB.
# The limit is well above the slowest pages seen (a few seconds under the
# sanitizers on a busy machine): it is there to catch inputs that never
# end, not slow ones.
#
#   tools/run-fuzzers.sh [SECONDS_PER_TARGET] [TARGET ...]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
shift || true

build=build-fuzz
cmake -S . -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DTARN_FUZZ=ON -DTARN_SANITIZE=ON -DTARN_TESTS=OFF >/dev/null
cmake --build "$build" -j"$(nproc)"

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for f in fuzz/*_fuzz.cpp; do targets+=("$(basename "$f" .cpp)"); done
fi

seeds="$build/seeds"
rm -rf "$seeds"
mkdir -p "$seeds"
if [ -x tools/make-fuzz-seeds.py ]; then
  tools/make-fuzz-seeds.py "$seeds"
elif [ -x tools/make-fuzz-seeds.sh ]; then
  tools/make-fuzz-seeds.sh "$seeds"
fi

export ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
status=0
for t in "${targets[@]}"; do
  corpus="$build/corpus-$t"
  mkdir -p "$corpus"
  seed_dir="$seeds/${t%_fuzz}"
  [ -d "$seed_dir" ] || seed_dir="$seeds"
  echo "== $t for ${seconds}s"
  if ! (cd "$build" && "./$t" -max_total_time="$seconds" -timeout=30 -rss_limit_mb=2048 \
          -malloc_limit_mb=1024 -print_final_stats=1 -close_fd_mask=3 "corpus-$t" "$OLDPWD/$seed_dir" 2>&1 | tail -n 25); then
    echo "FUZZ FAILURE in $t"
    status=1
  fi
done
exit $status
