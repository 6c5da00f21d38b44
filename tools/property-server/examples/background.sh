# Sourced by the walkthroughs that run the property server beside components: a folder of their
# own ($work), programs in the background that end with the walkthrough, and a bounded wait for
# what a program prints. Needs bash.
work=$(mktemp -d /tmp/walkthrough.XXXXXX)
pids=()
cleanup() {
  kill "${pids[@]}" 2>/dev/null || true
  wait
  rm -rf "$work"
}
trap cleanup EXIT

# Runs a program in the background for at most 150 s; ${pids[-1]} is its pid.
background() {
  timeout 150 "$@" &
  pids+=($!)
}

# Waits up to 10 s for a line of FILE that holds TEXT.
wait_for() {
  for _ in $(seq 100); do grep -q "$2" "$1" 2>/dev/null && return 0; sleep 0.1; done
  echo "no '$2' in $1" >&2
  return 1
}
