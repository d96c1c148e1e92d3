#!/usr/bin/env bash
# Latency of a cheap GET (the connection test, one connection) while 50 connections log in
# without pause, beside two references of the same run (wrk): the same GET on the idle
# server, and while 50 connections send that cheap GET without pause.
# Run by hand: bench/login_flood.sh [seconds]; ZARNIP_SERVER=PATH runs another build of the
# server (e.g. an earlier version, to compare).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
secs="${1:-15}"
"$root/scripts/setup"
build="$root/build/bench"
[ -f "$build/CMakeCache.txt" ] || cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DZARNIP_TESTS=OFF -DZARNIP_BENCH=ON >/dev/null
cmake --build "$build" -j4 --target zarnip-app-server
server="${ZARNIP_SERVER:-$build/zarnip-app-server}"

home=$(mktemp -d)
trap 'kill $srv $flood 2>/dev/null || true; wait 2>/dev/null || true; rm -rf "$home"' EXIT
"$root/scripts/make-home" "$home"
sed -i 's/^Port=8080/Port=18085/' "$home/ZarnipAppServer.ini"
password=$(openssl rand -hex 12)
printf '%s\n' "$password" | "$server" --home "$home" user add admin >/dev/null
cat > "$home/login.lua" <<LUA
wrk.method = "POST"
wrk.body = "username=admin&password=$password"
wrk.headers["Content-Type"] = "application/x-www-form-urlencoded"
LUA
get=http://127.0.0.1:18085/rest/default/Verbindungstest

"$server" --home "$home" >/dev/null & srv=$!
sleep 1
curl -sf "$get" >/dev/null
curl -sf -d username=admin -d "password=$password" http://127.0.0.1:18085/rest/default/token | grep -q '"IsVerified":true'

echo "== reference: GET Verbindungstest, idle server, 1 connection"
wrk -t1 -c1 -d"${secs}s" --latency "$get" | sed -n '/Latency Distribution/,/Requests\/sec/p'
wrk -t2 -c50 -d"$((secs + 4))s" "$get" >"$home/flood.txt" & flood=$!
sleep 2
echo "== reference: GET Verbindungstest, 1 connection, while 50 connections send it too"
wrk -t1 -c1 -d"${secs}s" --latency "$get" | sed -n '/Latency Distribution/,/Requests\/sec/p'
wait $flood
wrk -t2 -c50 -d"$((secs + 4))s" -s "$home/login.lua" http://127.0.0.1:18085/rest/default/token >"$home/flood.txt" & flood=$!
sleep 2
echo "== route: GET Verbindungstest, 1 connection, while 50 connections log in"
wrk -t1 -c1 -d"${secs}s" --latency "$get" | sed -n '/Latency Distribution/,/Requests\/sec/p'
wait $flood
echo "== the 50 logging-in connections"
sed -n '/Requests\/sec/p' "$home/flood.txt"
echo "server peak memory: $(grep VmHWM /proc/$srv/status)"
