#!/usr/bin/env bash
# InterruptTest.sh HOST.exe: a render stopped by Ctrl-C (SIGINT, which Wine passes on as the
# console's Ctrl-C) exits 130 and says so; one killed outright (SIGTERM) exits by the signal.
# Neither leaves the WAV or its part file, and a stale part file is replaced, not appended to.
set -u
host=$1
root=$(cd "$(dirname "$0")/../.." && pwd)
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
failed=0
check() { # description condition...
  local what=$1; shift
  if "$@"; then echo "ok: $what"; else echo "FAILED: $what"; failed=1; fi
}

size() { stat -c %s "$1" 2>/dev/null || echo 0; }
for case in "INT 130 interrupted" "TERM 143 -"; do
  read -r sig want message <<<"$case"
  head -c 3000000 /dev/urandom >"$dir/long.wav.part"  # a stale part file, larger than the header
  "$root/scripts/wine-run" "$host" render --note 0:20000:0 --out "$dir/long.wav" 2>"$dir/err" >/dev/null &
  pid=$!
  # Until the render has written a good deal of its own.
  for _ in $(seq 300); do
    [ "$(size "$dir/long.wav.part")" -gt 8000000 ] && [ "$(head -c 4 "$dir/long.wav.part")" = RIFF ] && break
    sleep 0.05
  done
  check "SIG$sig: the stale part file was replaced, not appended to" [ "$(head -c 4 "$dir/long.wav.part")" = RIFF ]
  kill -"$sig" "$pid"
  wait "$pid"
  rc=$?
  check "SIG$sig: exit status $rc is $want" [ "$rc" = "$want" ]
  if [ "$message" != - ]; then check "SIG$sig: says it was $message" grep -q "pixtone-host: $message" "$dir/err"; fi
  sleep 0.5
  check "SIG$sig: no WAV and no part file left" [ ! -e "$dir/long.wav" ] && [ ! -e "$dir/long.wav.part" ]
done
exit $failed
