#!/usr/bin/env bash
# Runs the start-up benchmark, optimised, under Xvfb (a cold process each time), each run after
# one of the bare Qt window it is measured against: eleven pairs unless KIV_STARTUP_RUNS says
# otherwise. Then sets the client's figures against the bare window's, pair by pair: a single
# pair's ratio varies widely on a shared machine, its median over the pairs much less.
set -euo pipefail
runs=${KIV_STARTUP_RUNS:-11}
if ! [[ $runs =~ ^[1-9][0-9]*$ ]]; then
    echo "KIV_STARTUP_RUNS must be a whole number of pairs, not '$runs'." >&2
    exit 2
fi
source "$(dirname "$0")/build-optimised.sh" bench_startup bench_startup_bare

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

for i in $(seq "$runs"); do
    xvfb-run -a -s "-screen 0 1440x900x24" "$bench_dir/bench_startup_bare" | tee "$out/bare.$i"
    xvfb-run -a -s "-screen 0 1440x900x24" "$bench_dir/bench_startup" | tee "$out/client.$i"
done

# The number after the text at the start of a line, as either benchmark prints it (the bare
# window's lines begin with its name); nothing where the run printed no such line.
figure() {
    sed -n "s/^\(bare window, \)\{0,1\}$2 \([0-9][0-9.]*\).*/\2/p;T;q" "$1"
}

# The median of the numbers on standard input, one a line, with the given decimals.
median() {
    sort -g | awk -v d="$1" '{ v[NR] = $1 }
        END { m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2; printf "%.*f", d, m }'
}

# name, the text before the figure, its unit, the goal for the client's figure over the bare's.
compare() {
    local bare="" client="" ratios="" b c i
    for i in $(seq "$runs"); do
        b=$(figure "$out/bare.$i" "$2")
        c=$(figure "$out/client.$i" "$2")
        if [ -z "$b" ] || [ -z "$c" ]; then
            continue
        fi
        bare+="$b"$'\n'
        client+="$c"$'\n'
        ratios+=$(awk -v b="$b" -v c="$c" 'BEGIN { printf "%.3f", c / b }')$'\n'
    done
    if [ -z "$ratios" ]; then
        echo "$1: no pair printed it"
        return
    fi
    local pairs lowest highest
    pairs=$(printf '%s' "$ratios" | wc -l)
    lowest=$(printf '%s' "$ratios" | sort -g | head -n 1 | xargs printf '%.2f')
    highest=$(printf '%s' "$ratios" | sort -g | tail -n 1 | xargs printf '%.2f')
    printf '%s: client %s %s, bare window %s %s (medians); client over bare, pair by pair: median %s (%s-%s, %d pairs); goal %s or less\n' \
        "$1" "$(printf '%s' "$client" | median 1)" "$3" "$(printf '%s' "$bare" | median 1)" "$3" \
        "$(printf '%s' "$ratios" | median 2)" "$lowest" "$highest" "$pairs" "$4"
}

echo
echo "client against the bare window, $runs interleaved pairs:"
compare "processor time to the first frame" "processor time to the first frame:" ms 1.2
compare "first frame" "first frame:" ms 1.15
compare "peak memory" "peak memory:" MiB 1.15
