#!/usr/bin/env bash
# Runs one libFuzzer target from a copy of its seed corpus, so that the inputs it finds stay out of the
# tree, and prints its summary line. A crashing input is kept in <summary dir>/artifacts/<name>/.
# Usage: run_fuzzer.sh name fuzzer corpus-dir runs seconds summary-dir
set -uo pipefail
name=$1 fuzzer=$2 corpus=$3 runs=$4 seconds=$5 summary=$6

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$corpus" "$work/corpus"
seeds=$(find "$work/corpus" -type f | wc -l)
artifacts="$summary/artifacts/$name"
mkdir -p "$artifacts"

"$fuzzer" -runs="$runs" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=1024 -print_final_stats=1 \
    -artifact_prefix="$artifacts/" "$work/corpus" >"$work/log" 2>&1
status=$?

# The log quotes inputs byte for byte: read it as text whatever it holds.
executions=$(grep -aoE 'stat::number_of_executed_units: *[0-9]+' "$work/log" | grep -oE '[0-9]+$' | tail -1)
crashes=0
if [ "$status" -ne 0 ]; then
    crashes=1
    tail -n 60 "$work/log"
    ls "$artifacts"
fi
line="drill fuzz $name: tried ${executions:-0} executions from $seeds seeds; crashes: $crashes"
echo "$line"
echo "$line" >"$summary/$name.txt"
exit "$status"
