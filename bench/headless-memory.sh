#!/usr/bin/env bash
# headless-memory.sh [--seconds S] [--scene NAME] [--width W --height H] [--interval S]
#                    [--budget-mb MB] [--max-growth-mb MB] [--no-reference] [--toybrew PATH]
#
# The game's resident memory over a headless run: plays toybrew headless for S seconds
# of game time (default: the main menu at 1080 x 2340 for 60 s, 3,600 frames), reads
# VmRSS from /proc once an interval, and prints the samples, the peak (VmHWM) and how far
# resident memory moved after the first quarter of the run. Beside it, as the reference,
# the same frames through the window path on SDL's offscreen video driver, which shows
# every frame and so never lets the GL driver run ahead.
#
# Exits 1 when the headless peak is over the budget (default 400 MB, what a phone can
# spare and what lets CI run several games side by side), when it kept growing by more
# than --max-growth-mb (default 32) after the first quarter, or when toybrew failed.
set -uo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"

toybrew="$root/build/bin/toybrew"
seconds=60 scene=MainMenu width=1080 height=2340 interval=1 budget=400 max_growth=32 reference=1
usage() {
  sed -n '2,3p' "$0" | sed 's/^# \{0,1\}//' >&2
  exit 2
}
while [ $# -gt 0 ]; do
  case "$1" in
    --seconds) seconds=${2:?}; shift 2 ;;
    --scene) scene=${2:?}; shift 2 ;;
    --width) width=${2:?}; shift 2 ;;
    --height) height=${2:?}; shift 2 ;;
    --interval) interval=${2:?}; shift 2 ;;
    --budget-mb) budget=${2:?}; shift 2 ;;
    --max-growth-mb) max_growth=${2:?}; shift 2 ;;
    --no-reference) reference=0; shift ;;
    --toybrew) toybrew=${2:?}; shift 2 ;;
    *) usage ;;
  esac
done
if [ ! -x "$toybrew" ]; then
  echo "headless-memory: no toybrew at $toybrew (build it with ./run.sh or pass --toybrew)" >&2
  exit 2
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# elapsed START: seconds since START (an $EPOCHREALTIME), to a tenth.
elapsed() { awk -v a="$1" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.1f", b - a }'; }

# measure NAME ARGS...: runs toybrew with ARGS in a fresh data folder and reads its
# resident memory once an interval; leaves samples (MB), times (s since the start),
# peak_mb, growth_mb and wall_s set.
measure() {
  local name=$1
  shift
  mkdir -p "$work/$name"
  local started=$EPOCHREALTIME
  "$toybrew" "$@" --data-dir "$work/$name" > "$work/$name.log" 2>&1 &
  local pid=$! status rss hwm=0
  samples=() times=()
  while sleep "$interval"; do
    # Read whole: a line-by-line read seeks back, and the kernel then writes the
    # file anew, so a line that changed in between (State) shifts the others.
    status=$(cat "/proc/$pid/status" 2> /dev/null)
    [[ $status == *VmRSS:* ]] || break  # gone, or a zombie without memory
    rss=${status#*VmRSS:} rss=${rss%%kB*}
    hwm=${status#*VmHWM:} hwm=${hwm%%kB*}
    samples+=($((rss / 1024)))
    times+=("$(elapsed "$started")")
  done
  wait "$pid"
  local code=$?
  wall_s=$(elapsed "$started")
  if [ "$code" -ne 0 ]; then
    echo "headless-memory: toybrew $* exited with code $code; its log ends:" >&2
    tail -n 20 "$work/$name.log" >&2
    exit 1
  fi
  # The kernel updates VmHWM only now and then: the largest sample can be above it.
  peak_mb=$((hwm / 1024))
  local sample
  for sample in "${samples[@]}"; do
    if [ "$sample" -gt "$peak_mb" ]; then peak_mb=$sample; fi
  done
  local n=${#samples[@]}
  growth_mb=0
  if [ "$n" -ge 2 ]; then growth_mb=$((samples[n - 1] - samples[n / 4])); fi
}

# print_series TITLE: the samples of the last run, ten to a line, each line led by
# the time of its first sample.
print_series() {
  printf '%s (resident MB, read every %s s):\n' "$1" "$interval"
  local i
  for ((i = 0; i < ${#samples[@]}; i += 10)); do
    printf '  %7s s ' "${times[i]}"
    printf ' %5d' "${samples[@]:i:10}"
    printf '\n'
  done
}

frame_args=(--width "$width" --height "$height" --scene "$scene" --quit-after "$seconds")
echo "headless-memory: $scene at $width x $height, $seconds s of game time at 60 frames a second"

measure headless --headless "${frame_args[@]}"
print_series "headless"
headless_peak=$peak_mb headless_growth=$growth_mb headless_wall=$wall_s

if [ "$reference" -eq 1 ]; then
  # The same frames, timed as headless ones are, through a window that is shown every frame.
  SDL_VIDEODRIVER=offscreen measure window "${frame_args[@]}" --fixed-dt 0.0166666667
  print_series "window path (reference)"
  window_peak=$peak_mb window_growth=$growth_mb window_wall=$wall_s
fi

echo
printf '%-26s %8s %9s %20s\n' "run" "wall s" "peak MB" "moved after 1/4, MB"
printf '%-26s %8s %9d %+20d\n' "headless" "$headless_wall" "$headless_peak" "$headless_growth"
if [ "$reference" -eq 1 ]; then
  printf '%-26s %8s %9d %+20d\n' "window path (reference)" "$window_wall" "$window_peak" "$window_growth"
  awk -v h="$headless_peak" -v w="$window_peak" \
    'BEGIN { if (w > 0) printf "headless peak: %.2fx the window path'"'"'s\n", h / w }'
fi

status=0
if [ "$headless_peak" -gt "$budget" ]; then
  echo "headless-memory: the headless peak of $headless_peak MB is over the $budget MB budget" >&2
  status=1
else
  echo "headless peak: $headless_peak MB of a $budget MB budget"
fi
if [ "$headless_growth" -gt "$max_growth" ]; then
  echo "headless-memory: headless resident memory grew by $headless_growth MB after the first quarter" \
    "(more than $max_growth MB)" >&2
  status=1
fi
exit "$status"
