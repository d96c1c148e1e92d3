#!/usr/bin/env bash
# Throughput and latency of an authenticated GET of SystemEinstellungen/0 against the
# server's listener (25 threads) with an empty handler, side by side in one run (wrk, 50
# connections); also the empty handler behind a separate pool of 25 worker threads.
# Run by hand: bench/http.sh [seconds]; ZARNIP_SERVER=PATH runs another build of the server
# (e.g. an earlier version, to compare).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
secs="${1:-15}"
"$root/scripts/setup"
build="$root/build/bench"
[ -f "$build/CMakeCache.txt" ] || cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DZARNIP_TESTS=OFF -DZARNIP_BENCH=ON >/dev/null
cmake --build "$build" -j"$(nproc)" --target zarnip-app-server bench_http
server="${ZARNIP_SERVER:-$build/zarnip-app-server}"

home=$(mktemp -d)
trap 'kill $srv $ref $ref2 2>/dev/null || true; wait 2>/dev/null || true; rm -rf "$home"' EXIT
"$root/scripts/make-home" "$home"
sed -i 's/^Port=8080/Port=18080/' "$home/ZarnipAppServer.ini"
secret=$(sed -n 's/^JwtSecret=//p' "$home/ZarnipAppServer.ini")
# A token counts only for a user of the store.
openssl rand -base64 24 | "$server" --home "$home" user add admin >/dev/null
token=$("$build/bench_http" token "$secret")

"$server" --home "$home" >/dev/null & srv=$!
"$build/bench_http" empty 18081 >/dev/null & ref=$!
"$build/bench_http" empty-pooled 18082 >/dev/null & ref2=$!
sleep 1
curl -sf -H "Authorization: Bearer $token" http://127.0.0.1:18080/rest/default/SystemEinstellungen/0 >/dev/null
curl -sf -H "Authorization: Bearer $token" http://127.0.0.1:18080/rest/default/AppBenutzer/1/1 >/dev/null

echo "== reference: empty handler"
wrk -t4 -c50 -d"${secs}s" --latency http://127.0.0.1:18081/rest/default/SystemEinstellungen/0
echo "== reference: empty handler behind the 25 workers"
wrk -t4 -c50 -d"${secs}s" --latency http://127.0.0.1:18082/rest/default/SystemEinstellungen/0
echo "== route: GET SystemEinstellungen/0 with token"
wrk -t4 -c50 -d"${secs}s" --latency -H "Authorization: Bearer $token" http://127.0.0.1:18080/rest/default/SystemEinstellungen/0
echo "== route: GET AppBenutzer/1/1 with token (profile of the demo user admin)"
wrk -t4 -c50 -d"${secs}s" --latency -H "Authorization: Bearer $token" http://127.0.0.1:18080/rest/default/AppBenutzer/1/1
