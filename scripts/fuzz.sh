#!/usr/bin/env bash
# fuzz.sh [SECONDS [TARGET...]]: runs fuzz targets longer than the test command does (600 s each
# by default, all targets unless named), one after another on one core, going on past crashes.
# Starts from the corpus in tests/fuzz/corpus; crashing inputs land in build-fuzz/findings/, and
# whatever new coverage a run finds is merged back into the corpus, which is kept minimal.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-600}
shift || true
scripts/deps.sh
scripts/build-fuzz.sh
targets=("$@")
if ((${#targets[@]} == 0)); then
  for src in tests/fuzz/fuzz_*.cpp; do targets+=("$(basename "$src" .cpp)"); done
fi
findings=build-fuzz/findings

# Keeps the corpus minimal: the fewest old inputs that reach every edge the old corpus reaches
# (hit counts aside), then the new findings that reach more, under the names the old inputs had.
# Old inputs go first so that a run changes only what it adds.
merge() {
  local bin=build-fuzz/tests/fuzz/$1 corpus=tests/fuzz/corpus/$1
  local work=build-fuzz/tests/fuzz/${1}_corpus min f sum
  min=$(mktemp -d)
  "$bin" -merge=1 -use_counters=0 -rss_limit_mb=2048 "$min" "$corpus" 2>/dev/null
  "$bin" -merge=1 -use_counters=0 -rss_limit_mb=2048 "$min" "$work" 2>/dev/null
  for f in "$corpus"/*; do
    sum=$(sha1sum "$f" | cut -d' ' -f1)
    if [ -e "$min/$sum" ] && [ "$sum" != "$(basename "$f")" ]; then
      mv "$min/$sum" "$min/$(basename "$f")"
    elif [[ $(basename "$f") == crash-* ]]; then
      cp "$f" "$min/"  # inputs that once crashed stay, reached edges or not
    fi
  done
  if [ -n "$(ls "$min")" ]; then
    rm -f "$corpus"/*
    mv "$min"/* "$corpus"/
  fi
  rm -rf "$min"
  echo "corpus: $(ls "$corpus" | wc -l) inputs"
}

mkdir -p "$findings"
for t in "${targets[@]}"; do
  bin=build-fuzz/tests/fuzz/$t
  corpus=tests/fuzz/corpus/$t
  work=build-fuzz/tests/fuzz/${t}_corpus
  mkdir -p "$corpus" "$work"
  echo "== $t: ${seconds} s"
  "$bin" -fork=1 -ignore_crashes=1 -max_total_time="$seconds" -rss_limit_mb=2048 \
    -artifact_prefix="$findings/$t-" "$work" "$corpus" 2>"$findings/$t.log" || true
  grep -E '^#[0-9]+' "$findings/$t.log" | tail -1 || true
  grep -E 'ERROR: |^SUMMARY|deadly signal' "$findings/$t.log" | sort | uniq -c || true
  merge "$t"
done
