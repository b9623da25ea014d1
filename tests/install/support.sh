# Shared by the install tests: failing with a message, and running an installed program as
# a user would, with no display and nothing of the test's environment.

fail() {
  echo "FAILED: $*" >&2
  exit 1
}

# run_as_user HOME PROGRAM ARGS...: the program's output (standard output and error
# together) in $output and its exit status in $status.
run_as_user() {
  local home=$1
  shift
  status=0
  output=$(env -i PATH=/usr/bin:/bin HOME="$home" LANG=C.UTF-8 "$@" 2>&1) || status=$?
}

# expect_start HOME PROGRAM: the program runs headless for a second from where it is
# installed, finds its pack and fonts by itself, and logs its start-up lines.
expect_start() {
  run_as_user "$1" "$2" --headless --seconds 1
  [ "$status" -eq 0 ] || fail "$2 --headless --seconds 1 ended with status $status: $output"
  for line in "info: <language> = DetectLanguage" "info: <app> - HAVE_CUBE_APP"; do
    grep -qF "$line" <<<"$output" || fail "$2 did not log '$line': $output"
  done
  if grep -q "^error:" <<<"$output"; then fail "$2 logged errors: $output"; fi
}

# expect_files ROOT LIST: every file LIST names (relative paths) is a file under ROOT.
expect_files() {
  local rel
  while read -r rel; do
    [ -f "$1/$rel" ] || fail "$1/$rel was not installed"
  done <"$2"
}
