#!/usr/bin/env bash
# A data directory without "rules.xml": the game refuses to start, with a
# non-zero status and exactly one line on stderr naming the missing file.
set -u
exe="$1"
home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT
mkdir -p "$home/data"

# A game that waited for ever instead would hold the test to ctest's limit.
FROGPOND_HOME="$home" timeout 120 "$exe" >"$home/out" 2>"$home/err"
status=$?
if [ "$status" -eq 124 ]; then
  echo "the game had not ended after 120 s"; exit 1
fi
if [ "$status" -eq 0 ]; then
  echo "expected a non-zero status, got 0"; exit 1
fi
lines=$(wc -l <"$home/err")
if [ "$lines" -ne 1 ]; then
  echo "expected one line on stderr, got $lines:"; cat "$home/err"; exit 1
fi
if ! grep -q "rules.xml" "$home/err"; then
  echo "stderr does not name rules.xml:"; cat "$home/err"; exit 1
fi
echo "ok: status $status, $(cat "$home/err")"
