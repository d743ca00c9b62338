#!/usr/bin/env bash
# Runs every fuzz target of a VELMORA_FUZZ build on its corpus folder for a bounded time,
# all at once; fails when one of them finds a crash, a leak or a broken property.
# Usage: fuzz/run.sh BUILD_DIR [SECONDS]
set -euo pipefail
build=$1
seconds=${2:-25}
here="$(cd "$(dirname "$0")" && pwd)"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

pids=()
names=()
for seeds in "$here"/corpus/*/; do
    name=$(basename "$seeds")
    mkdir -p "$work/$name/corpus" "$work/$name/crashes"
    # New inputs go to the scratch folder; the repository's seeds and regression inputs
    # are only read.
    "$build/fuzz/$name" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
        -artifact_prefix="$work/$name/crashes/" "$work/$name/corpus" "$seeds" \
        >"$work/$name/log" 2>&1 &
    pids+=($!)
    names+=("$name")
done

failed=0
for i in "${!pids[@]}"; do
    if ! wait "${pids[$i]}"; then
        failed=1
        echo "fuzz: ${names[$i]} failed; its log and the input that broke it:"
        tail -n 60 "$work/${names[$i]}/log"
        for crash in "$work/${names[$i]}/crashes/"*; do
            [ -e "$crash" ] || continue
            echo "--- $(basename "$crash") (base64)"
            base64 -w 76 "$crash"
        done
    else
        echo "fuzz: ${names[$i]} ok ($(grep -o 'stat::number_of_executed_units: [0-9]*' \
            "$work/${names[$i]}/log" | grep -o '[0-9]*$') runs)"
    fi
done
exit "$failed"
