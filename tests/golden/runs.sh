# Shared by check-golden.sh and scripts/record-golden.sh: reads runs.txt.
runs_file="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/runs.txt"

# Every run's name, one a line.
run_names() {
  awk '!/^[[:space:]]*(#|$)/ { print $1 }' "$runs_file"
}

# Sets args to the replay's command line for the named run; false if there is none.
run_args() {
  local line seed frames keys mode
  line=$(awk -v n="$1" '!/^[[:space:]]*#/ && $1 == n' "$runs_file")
  [ -n "$line" ] || return 1
  read -r _ seed frames keys mode <<<"$line"
  args=(--seed "$seed" --frames "$frames")
  [ "$keys" = - ] || args+=(--keys "$(dirname "$runs_file")/keys/$keys")
  [ "$mode" = summary ] && args+=(--summary)
  return 0
}
