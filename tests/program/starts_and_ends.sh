#!/usr/bin/env bash
# With its data in place the program settles its directories, reads its rules
# and preferences and ends with status 0.
set -u
exe="$1"
build="$2"
home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT
cp -r "$build/data" "$home/data"

FROGPOND_HOME="$home" timeout 60 "$exe" >"$home/out" 2>"$home/err"
status=$?
if [ "$status" -ne 0 ]; then
  echo "expected status 0, got $status"; cat "$home/err"; exit 1
fi
echo "ok"
