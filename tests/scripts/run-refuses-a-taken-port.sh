#!/usr/bin/env bash
# scripts/run with its port taken by another program stops with a message, before building or
# starting anything; --help prints the options and starts nothing.
set -u
top="$(cd "$(dirname "$0")/../.." && pwd)"
fail() { echo "FAIL: $*"; exit 1; }

out=$("$top/scripts/run" --help 2>&1) || fail "--help exited non-zero"
grep -q -- "--port N" <<<"$out" || fail "--help does not list --port"

# Another program listens on a free port of the loopback. It tells its port through a file of
# this run's own, so runs side by side never read each other's.
portfile=$(mktemp)
python3 - "$portfile" <<'PY' &
import socket, sys, time
s = socket.socket(); s.bind(("127.0.0.1", 0)); s.listen(5)
open(sys.argv[1], "w").write(str(s.getsockname()[1]))
time.sleep(30)
PY
listener=$!
trap 'kill $listener 2>/dev/null; rm -f "$portfile"' EXIT
for _ in $(seq 50); do [ -s "$portfile" ] && break; sleep 0.1; done
port=$(cat "$portfile")
[ -n "$port" ] || fail "the listener did not start"

start=$SECONDS
out=$(DEMO_PORT="$port" timeout 20 "$top/scripts/run" --screenshot /tmp/never.png 2>&1); code=$?
[ "$code" -ne 0 ] || fail "exit status 0 with the port taken"
grep -q "port $port on 127.0.0.1 is taken" <<<"$out" || fail "no message about the taken port: $out"
grep -q "Building" <<<"$out" && fail "it went on to build"
[ $((SECONDS - start)) -lt 10 ] || fail "it took too long to refuse"
echo "1 passed, 0 failed"
