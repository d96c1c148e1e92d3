#!/usr/bin/env bash
# Memory of the server while 8 clients at once upload a picture of 31 MiB each to PushBild
# (together within MaxBodyBytesInFlight), in rounds: the peak above the idle memory beside
# the bytes the 8 uploads make together, and the memory the server keeps once they are
# stored (the peak is reset before each round). Beside it, in the same run, the server's
# memory when idle.
# Run by hand: bench/upload-memory.sh [SERVER-BINARY] [ROUNDS]
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="${ZARNIP_BENCH_BUILD:-$root/build/bench}"  # a build with -DZARNIP_BENCH=ON
if [ $# -ge 1 ]; then
  server="$1"
else
  "$root/scripts/setup"
  [ -f "$build/CMakeCache.txt" ] || cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DZARNIP_TESTS=OFF -DZARNIP_BENCH=ON >/dev/null
  cmake --build "$build" -j4 --target zarnip-app-server bench_http
  server="$build/zarnip-app-server"
fi
rounds="${2:-3}"
[ -x "$build/bench_http" ] || cmake --build "$build" -j4 --target bench_http

clients=8
size=$(( 31 * 1048576 ))
home=$(mktemp -d)
trap 'kill $srv 2>/dev/null || true; wait 2>/dev/null || true; rm -rf "$home"' EXIT
"$root/scripts/make-home" "$home"
openssl rand -base64 24 | "$server" --home "$home" user add admin >/dev/null
port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
sed -i "s/^Port=8080/Port=$port/" "$home/ZarnipAppServer.ini"
secret=$(sed -n 's/^JwtSecret=//p' "$home/ZarnipAppServer.ini")
token=$("$build/bench_http" token "$secret")
python3 - "$home/demo.db" "$clients" <<'PY'
import sqlite3, sys
db = sqlite3.connect(sys.argv[1])
db.executemany("INSERT OR IGNORE INTO AppBilder (ID) VALUES (?)",
               [(1000 + i,) for i in range(int(sys.argv[2]))])
db.commit()
PY
head -c "$size" /dev/urandom > "$home/picture"

"$server" --home "$home" >/dev/null & srv=$!
sleep 1
curl -sf http://127.0.0.1:$port/rest/default/Verbindungstest >/dev/null
kb() { sed -n "s/^$1:[[:space:]]*\([0-9]*\) kB/\1/p" "/proc/$srv/status"; }
idle=$(kb VmRSS)
echo "idle: VmRSS $(( idle / 1024 )) MiB"
echo "$clients uploads: $(( clients * size / 1048576 )) MiB together"

for round in $(seq "$rounds"); do
  echo 5 > "/proc/$srv/clear_refs"  # the peak of this round only
  codes=$(for i in $(seq 0 $(( clients - 1 ))); do
    curl -s -o /dev/null -w '%{http_code}\n' -H "Authorization: Bearer $token" \
      -F "json={\"ID\":$(( 1000 + i ))}" -F "image=@$home/picture;type=image/png" \
      http://127.0.0.1:$port/rest/default/PushBild &
  done; wait)
  sleep 2
  peak=$(kb VmHWM)
  echo "round $round: replies $(echo "$codes" | sort | uniq -c | tr '\n' ' ')"
  echo "round $round: peak above idle $(( (peak - idle) / 1024 )) MiB" \
    "($(( (peak - idle) * 100 / (clients * size / 1024) ))% of the bytes in flight)," \
    "VmRSS after $(( $(kb VmRSS) / 1024 )) MiB (anonymous $(( $(kb RssAnon) / 1024 )) MiB)"
done
stored=$(python3 - "$home/demo.db" "$size" "$clients" <<'PY'
import sqlite3, sys
db = sqlite3.connect(sys.argv[1])
print(db.execute("SELECT COUNT(*) FROM AppBilder WHERE ID >= 1000 AND length(Bild) = ?",
                 (int(sys.argv[2]),)).fetchone()[0])
PY
)
echo "pictures stored whole: $stored of $clients"
