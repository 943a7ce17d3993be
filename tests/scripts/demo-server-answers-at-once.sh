#!/usr/bin/env bash
# The demo server answers the first request it takes with the action asked for: a client that
# connects the moment the port is open (someone's curl, a client started by hand beside it)
# never hears "no handler".
#
#   demo-server-answers-at-once.sh DEMO_SERVER_PROGRAM
set -u
program="$1"
fail() { echo "FAIL: $*"; exit 1; }
[ -x "$program" ] || fail "no demo server program at $program"

# A free port of the loopback (the server refuses a taken one, so a race only fails to start).
port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')
log=$(mktemp)
"$program" --port "$port" >"$log" 2>&1 &
server=$!
trap 'kill $server 2>/dev/null; wait $server 2>/dev/null; rm -f "$log"' EXIT

# Connects again and again until the port takes the connection, then asks at once.
answer=$(python3 - "$port" "$server" <<'PY'
import os, socket, sys, time
port, server = int(sys.argv[1]), int(sys.argv[2])
deadline = time.monotonic() + 60
while time.monotonic() < deadline:
    try:
        os.kill(server, 0)
    except OSError:
        sys.exit("the server stopped")
    s = socket.socket()
    try:
        s.connect(("127.0.0.1", port))
    except OSError:
        s.close()
        time.sleep(0.001)  # not yet listening: try again, without taking a core from the server
        continue
    s.settimeout(60)
    s.sendall(b"GET /?action=lbbs/post_info2&post_id=50001&begin=0 HTTP/1.1\r\nHost: 127.0.0.1\r\n"
              b"Connection: close\r\n\r\n")
    data = b""
    while True:
        chunk = s.recv(65536)
        if not chunk:
            break
        data += chunk
    print(data.decode("utf-8", "replace"))
    sys.exit(0)
sys.exit("the port never opened")
PY
) || fail "no answer: $answer $(cat "$log")"
grep -q "^HTTP/1.1 200" <<<"$answer" || fail "the first request was not answered by its action: ${answer:0:300}"
grep -q '"ret":1' <<<"$answer" || fail "the topic was not served: ${answer:0:300}"
echo "1 passed, 0 failed"
