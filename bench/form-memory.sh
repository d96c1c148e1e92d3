#!/usr/bin/env bash
# Peak memory of the server while 25 clients at once send the largest allowed form body
# (MaxBodyBytes): of empty fields without a token (refused before any parse) and with an
# admin token (a route that binds the form), and of one large field with the token. Beside
# it, in the same run, the server's memory when idle and the bytes the 25 bodies make
# together.
# Run by hand: bench/form-memory.sh [SERVER-BINARY]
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
[ -x "$build/bench_http" ] || cmake --build "$build" -j4 --target bench_http

home=$(mktemp -d)
trap 'kill $srv 2>/dev/null || true; wait 2>/dev/null || true; rm -rf "$home"' EXIT
"$root/scripts/make-home" "$home"
port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
sed -i "s/^Port=8080/Port=$port/" "$home/ZarnipAppServer.ini"
secret=$(sed -n 's/^JwtSecret=//p' "$home/ZarnipAppServer.ini")
token=$("$build/bench_http" token "$secret")
max=$(sed -n 's/^MaxBodyBytes=//p' "$home/ZarnipAppServer.ini")
head -c "$max" /dev/zero | tr '\0' '&' > "$home/empty-fields"
{ printf 'TerminInfo='; head -c "$(( max - 11 ))" /dev/zero | tr '\0' 'x'; } > "$home/one-field"

"$server" --home "$home" >/dev/null & srv=$!
sleep 1
curl -sf http://127.0.0.1:$port/rest/default/Verbindungstest >/dev/null
kb() { sed -n "s/^$1:[[:space:]]*\([0-9]*\) kB/\1/p" "/proc/$srv/status"; }
echo "idle: VmRSS $(( $(kb VmRSS) / 1024 )) MiB"
echo "25 bodies: $(( 25 * max / 1048576 )) MiB together"

round() {
  local name="$1" body="$2"; shift 2
  local codes
  codes=$(for i in $(seq 25); do
    curl -s -o /dev/null -w '%{http_code}\n' "$@" -H 'Content-Type: application/x-www-form-urlencoded' \
      --data-binary @"$home/$body" http://127.0.0.1:$port/rest/default/Termin &
  done; wait)
  echo "$name: replies $(echo "$codes" | sort | uniq -c | tr '\n' ' ')"
  echo "$name: peak VmHWM so far $(( $(kb VmHWM) / 1024 )) MiB, VmRSS after $(( $(kb VmRSS) / 1024 )) MiB"
}
round "empty fields, without token" empty-fields
round "empty fields, with admin token" empty-fields -H "Authorization: Bearer $token"
round "one field, with admin token" one-field -H "Authorization: Bearer $token"
curl -sf http://127.0.0.1:$port/rest/default/Verbindungstest >/dev/null && echo "server still answers"
