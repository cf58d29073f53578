#!/usr/bin/env bash
# Runs every fuzz target of a RAZO_FUZZ build for SECONDS each, one after the other.
#   fuzz/run.sh BUILD SECONDS [TARGET...]     (targets: loader settings infoline komamove rules kif ki2 usi)
# Set FUZZ_RUNS=N to stop each target after N inputs instead of (or before) the time.
# The corpus each target grows is kept in BUILD/fuzz-corpus/<target>; a finding is
# written to BUILD/fuzz-findings/ and makes the script exit non-zero.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:?usage: fuzz/run.sh BUILD SECONDS [TARGET...]}
seconds=${2:-60}
shift 2 || shift $#
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(loader settings infoline komamove rules kif ki2 usi)
build=$(cd "$build" && pwd)

seeds=$(mktemp -d)
trap 'rm -rf "$seeds"' EXIT
findings="$build/fuzz-findings"
mkdir -p "$findings"

# Real records and the test fixtures start every target; each target may add its own.
fill_seeds() {
  local dir=$1 target=$2
  mkdir -p "$dir"
  local src f n=0
  local sources=("$root/../shared/corpus/real" "$root/tests/data/csa" "$root/tests/fixtures"
                 "$root/fuzz/seeds/$target")
  # The KIF-family readers start from the KIF records instead.
  case "$target" in
    kif|ki2) sources=("$root/tests/data/kif" "$root/fuzz/seeds/$target") ;;
    # An engine's output, not a record.
    usi) sources=("$root/fuzz/seeds/$target") ;;
  esac
  for src in "${sources[@]}"; do
    [ -d "$src" ] || continue
    # Numbered copies: records in different folders often share a name.
    while IFS= read -r -d '' f; do
      n=$((n + 1))
      cp "$f" "$dir/$n-$(basename "$f")"
    done < <(find "$src" -type f -size -1000k ! -name "*.json" ! -name "*.md" -print0)
  done
}

# A small quarantine keeps memory flat over millions of inputs (each input frees all it
# allocates long before 64 MB of later allocations), and shorter allocation stacks
# roughly double the rate. Rerun a finding with ASAN_OPTIONS= set for full stacks.
export ASAN_OPTIONS=${ASAN_OPTIONS:-quarantine_size_mb=64:malloc_context_size=10}

status=0
for t in "${targets[@]}"; do
  bin="$build/fuzz/fuzz-$t"
  if [ ! -x "$bin" ]; then
    echo "fuzz-$t: not built ($bin)"; status=1; continue
  fi
  corpus="$build/fuzz-corpus/$t"
  mkdir -p "$corpus"
  fill_seeds "$seeds/$t" "$t"
  log="$build/fuzz-$t.log"
  # Inputs the size of real records (most are under 2 KB) keep the rate high; a settings
  # file is a few lines.
  case "$t" in
    settings) max_len=1024 ;;
    komamove) max_len=512 ;;
    rules) max_len=1024 ;;
    usi) max_len=4096 ;;
    *) max_len=8192 ;;
  esac
  extra=(-max_len="$max_len")
  [ -n "${FUZZ_RUNS:-}" ] && extra+=(-runs="$FUZZ_RUNS")
  before=$(ls "$findings" | wc -l)
  "$bin" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=20 -print_final_stats=1 \
    -artifact_prefix="$findings/$t-" "${extra[@]}" "$corpus" "$seeds/$t" >"$log" 2>&1
  rc=$?
  after=$(ls "$findings" | wc -l)
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n1)
  echo "fuzz-$t: executions ${execs:-?}, exit $rc"
  if [ $rc -ne 0 ] || [ "$after" -ne "$before" ]; then
    status=1
    grep -m1 -E 'ERROR: |runtime error|deadly signal' "$log" || true
    echo "fuzz-$t: finding; see $log and $findings"
  fi
done
exit $status
