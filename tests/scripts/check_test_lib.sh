# Shared by the tests of the source checks in scripts/: a scratch folder
# removed on exit, a failure count, `expect` and `finish`. Sourced, not run.

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0

fail() {
  echo "FAILED: $1"
  [[ -n "${2:-}" ]] && printf '  output: %s\n' "$2"
  failures=$((failures + 1))
}

# expect NAME STATUS PATTERN... -- command: runs the check, wants the status
# and every pattern (fixed text) in its output.
expect() {
  local name="$1" want="$2"
  shift 2
  local patterns=()
  while [[ "$1" != "--" ]]; do patterns+=("$1"); shift; done
  shift
  local out status
  out="$("$@" 2>&1)"
  status=$?
  if [[ "$status" != "$want" ]]; then
    fail "$name: status $status, wanted $want" "$out"
    return
  fi
  local p
  for p in "${patterns[@]}"; do
    grep -qF -- "$p" <<<"$out" || fail "$name: output lacks '$p'" "$out"
  done
  echo "ok: $name"
}

# Ends the test: non-zero when any expectation failed.
finish() {
  if ((failures)); then
    echo "$failures check(s) failed"
    exit 1
  fi
  echo "all checks passed"
}
