#!/usr/bin/env bash
# Output identity: record what a tarn binary prints on a set of pages, or
# check that another binary prints byte for byte the same.  A change meant
# to keep the output (a refactor, an optimisation) is checked with it:
#
#   tools/identity.sh record DIR [TARN]     # before the change
#   tools/identity.sh check  DIR [TARN]     # after it; exit 1 on a difference
#
# TARN defaults to build/tarn.  The pages are every image of the dev and the
# barcode corpora beside the project (../shared/corpus, or $TARN_CORPORA),
# each in the UTF-8 and the XML forms, and three pages with -v 7, standard
# error included (box addresses and the elapsed time masked).  Without the corpora the project's own sample pages are
# used, so the script also runs in a clone that has no such folder.
# IDENTITY_PAGES=N takes only the first N images of each corpus (CI runs a
# few pages); IDENTITY_JOBS sets the parallel runs (all cores).
set -euo pipefail
# A binary or a directory given by a relative path is the caller's, so both
# are resolved before moving to the project's root; the default binary is
# the project's.
mode=${1:-}
dir=${2:-}
tarn=${3:-}
[ -n "$tarn" ] && [ -e "$tarn" ] && tarn=$(realpath "$tarn")
[ -n "$dir" ] && dir=$(realpath -m "$dir")
cd "$(dirname "$0")/.."
tarn=${tarn:-build/tarn}
if [ "$mode" != record ] && [ "$mode" != check ] || [ -z "$dir" ]; then
  echo "usage: tools/identity.sh record|check DIR [TARN]" >&2
  exit 2
fi
[ -x "$tarn" ] || { echo "identity: no tarn binary at $tarn" >&2; exit 2; }
tarn=$(realpath "$tarn")

corpora=${TARN_CORPORA:-../shared/corpus}
pages=()
add_corpus() {
  local c=$1 n=0 img
  [ -f "$c/manifest.tsv" ] || return 0
  while IFS=$'\t' read -r img _; do
    [ "$img" = image ] && continue
    [ -n "${IDENTITY_PAGES:-}" ] && [ "$n" -ge "$IDENTITY_PAGES" ] && break
    pages+=("$(realpath "$c/$img")")
    n=$((n + 1))
  done < "$c/manifest.tsv"
}
add_corpus "$corpora/dev"
add_corpus "$corpora/barcodes-dev"
if [ ${#pages[@]} -eq 0 ]; then
  echo "identity: no corpora at $corpora; using the project's sample pages" >&2
  for f in samples/*.pbm samples/*.pgm tests/data/two-lines.pbm tests/data/office-table.pbm; do
    [ -f "$f" ] && pages+=("$(realpath "$f")")
  done
fi

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

# One job: page, form, extra option; the name of the result file says all three.
jobs_file="$out/jobs"
for p in "${pages[@]}"; do
  printf '%s\tUTF8\t\n%s\tXML\t\n' "$p" "$p"
done > "$jobs_file"
for p in "${pages[@]:0:3}"; do
  printf '%s\tUTF8\t-v7\n' "$p"
done >> "$jobs_file"

run_one() {
  local tarn=$1 out=$2 page=$3 form=$4 extra=$5
  local name
  name="$(basename "$page").$form${extra:+.$extra}"
  if [ -n "$extra" ]; then
    # The traces print box addresses, the time taken and the build date, which
    # differ from run to run or from build to build.
    { "$tarn" -f "$form" -v 7 "$page" 2>&1 1> "$out/$name.out" || echo "status $?" > "$out/$name.rc"; } |
      sed -E -e 's/0x[0-9a-f]{6,}/0xADDR/g' -e 's/^Elapsed time: .*/Elapsed time: T/' \
        -e 's/^# compiled: [A-Z][a-z]{2} [ 0-9]{2} [0-9]{4} /# compiled: DATE /' > "$out/$name.err"
  else
    "$tarn" -f "$form" "$page" > "$out/$name.out" 2> "$out/$name.err" || echo "status $?" > "$out/$name.rc"
  fi
}
export -f run_one
mkdir -p "$out/res"
while IFS=$'\t' read -r p f e; do
  printf '%s\0%s\0%s\0' "$p" "$f" "$e"
done < "$jobs_file" | xargs -0 -n 3 -P "${IDENTITY_JOBS:-$(nproc)}" \
  bash -c 'run_one "$0" "$1" "$2" "$3" "$4"' "$tarn" "$out/res"

count=$(find "$out/res" -name '*.out' | wc -l)
if [ "$mode" = record ]; then
  rm -rf "$dir"
  mkdir -p "$dir"
  cp -r "$out/res/." "$dir/"
  echo "identity: recorded $count runs in $dir"
  exit 0
fi
[ -d "$dir" ] || { echo "identity: nothing recorded in $dir" >&2; exit 2; }
if diff -r -q "$dir" "$out/res" > "$out/diff"; then
  echo "identity: $count runs byte-identical to $dir"
else
  echo "identity: outputs differ from $dir:" >&2
  cat "$out/diff" >&2
  exit 1
fi
