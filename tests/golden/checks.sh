# Sourced by the whole-program checks: a scratch folder removed on exit, the
# tool left to pick SDL's dummy drivers itself, and a count of failed checks.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
unset SDL_VIDEODRIVER SDL_AUDIODRIVER

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# finish WHAT: the verdict, and the exit status that carries it.
finish() {
  if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed"
    exit 1
  fi
  echo "all $1 passed"
}
