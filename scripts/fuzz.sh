#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, AddressSanitizer and UndefinedBehaviorSanitizer, in
# build/fuzz) and runs each for SECONDS (default 600) over a copy of its seed corpus and its
# regression inputs. New inputs and crash inputs stay under build/fuzz/runs/<Target>/; nothing is
# written into fuzz/. Prints executions per second and in total for each target and fails when
# any target crashed.
#
#   scripts/fuzz.sh [SECONDS] [TARGET...]     e.g. scripts/fuzz.sh 60 ZipExtractor SemanticVersion
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=600
if [[ ${1:-} =~ ^[0-9]+$ ]]; then
  seconds=$1
  shift
fi
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for source in fuzz/*Fuzzer.cpp; do
    name=$(basename "$source" Fuzzer.cpp)
    targets+=("$name")
  done
fi

./scripts/setup.sh fuzz
source scripts/environment.sh

cmake --preset fuzz >/dev/null
build_targets=()
for target in "${targets[@]}"; do
  build_targets+=("${target}Fuzzer")
done
cmake --build build/fuzz -j "$(nproc)" --target "${build_targets[@]}"

# Inputs larger than this add nothing the smaller ones miss; archives get more room, and the
# readers of property lists and of the layout as much as the files they accept, so that nesting
# deep enough to hurt (100,000 levels take 900 KB of binary list, 3 MB of XML) can be reached.
max_len_of() {
  case $1 in
    ZipExtractor) echo 262144 ;;
    BundleInfo | CodeSeal | MenuBarAgentPreferences | UserLayoutConfig) echo 4194304 ;;
    ReleaseManifest) echo 1048576 ;;
    *) echo 65536 ;;
  esac
}

stat_of() {
  sed -n "s/^stat::$1: *//p" "$2" | tail -n 1
}

failed=()
summary=()
for target in "${targets[@]}"; do
  run=build/fuzz/runs/$target
  # Each run starts afresh; what an earlier run found was reported by that run.
  rm -rf "$run/corpus" "$run/crashes"
  mkdir -p "$run/corpus" "$run/crashes"
  cp -R "fuzz/corpus/$target/." "$run/corpus/"
  echo "== $target: ${seconds}s, log in $run/fuzz.log"
  status=0
  "build/fuzz/fuzz/${target}Fuzzer" "$run/corpus" "fuzz/regressions/$target" \
    -max_total_time="$seconds" -print_final_stats=1 -max_len="$(max_len_of "$target")" \
    -timeout=10 -rss_limit_mb=2048 -artifact_prefix="$run/crashes/" \
    >"$run/fuzz.log" 2>&1 || status=$?
  executions=$(stat_of number_of_executed_units "$run/fuzz.log")
  per_second=$(stat_of average_exec_per_sec "$run/fuzz.log")
  # "Done 1234 runs in 600 second(s)"; a crash ends the run before that line.
  ran=$(sed -n 's/^Done [0-9]* runs in \([0-9]*\) second.*/\1/p' "$run/fuzz.log" | tail -n 1)
  corpus=$(find "$run/corpus" -type f | wc -l)
  crashes=$(find "$run/crashes" -type f | wc -l)
  line="$target: ${ran:-?} s, ${per_second:-?} execs/s, ${executions:-?} execs, corpus $corpus, crashes $crashes"
  echo "$line"
  summary+=("$line")
  if [ "$status" -ne 0 ] || [ "$crashes" -ne 0 ]; then
    failed+=("$target")
    echo "   crashed (exit $status): inputs in $run/crashes/, details in $run/fuzz.log"
  fi
done

echo
printf '%s\n' "${summary[@]}"
if [ ${#failed[@]} -ne 0 ]; then
  echo "crashed: ${failed[*]}" >&2
  exit 1
fi
