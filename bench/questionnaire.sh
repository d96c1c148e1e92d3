#!/usr/bin/env bash
# Latency of the questionnaire: the chapter list (a full rebuild of the patient's engine) and
# the answer PUT, for 100 different patients on the large generated catalogue, at 25
# connections, beside the listener with an empty handler, all in one run; and the server's
# resident memory after each.
# Run by hand: bench/questionnaire.sh [seconds] [MaxEngines]
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
secs="${1:-15}"
maxengines="${2:-200}"
build="${ZARNIP_BENCH_BUILD:-$root/build/bench}"
[ -f "$build/CMakeCache.txt" ] || cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DZARNIP_TESTS=OFF -DZARNIP_BENCH=ON >/dev/null
cmake --build "$build" -j4 --target zarnip-app-server bench_http bench_questionnaire

home=$(mktemp -d)
trap 'kill $srv $ref 2>/dev/null || true; wait 2>/dev/null || true; rm -rf "$home"' EXIT
"$root/scripts/make-home" "$home"
sed -i 's/^Port=8080/Port=18094/' "$home/ZarnipAppServer.ini"
sed -i "s/^\[Server\]/[Server]\nMaxEngines=$maxengines/" "$home/ZarnipAppServer.ini"

db="$home/demo.db"
rm -f "$db" "$db-wal" "$db-shm"
"$build/bench_questionnaire" generate "$db"
frage=$(sqlite3 "$db" "SELECT ID FROM KatalogFragen WHERE KatalogID = 1 AND AntwortTypID = 3 ORDER BY ID LIMIT 1")
echo "generated: $(sqlite3 "$db" 'SELECT COUNT(*) FROM KatalogFragen') questions, $(sqlite3 "$db" 'SELECT COUNT(*) FROM KatalogPatientenAntworten') stored answers; answers go to question $frage"

# A token counts only for a user of the store.
openssl rand -base64 24 | "$build/zarnip-app-server" --home "$home" user add admin >/dev/null
secret=$(sed -n 's/^JwtSecret=//p' "$home/ZarnipAppServer.ini")
token=$("$build/bench_http" token "$secret")

"$build/zarnip-app-server" --home "$home" >/dev/null & srv=$!
"$build/bench_http" empty 18095 >/dev/null & ref=$!
sleep 1
# The first request loads the master data; every patient gets an engine.
for p in $(seq 1 100); do
  curl -sf -H "Authorization: Bearer $token" "http://127.0.0.1:18094/rest/default/Kapitelliste/1/1/$p/1/1/1/1" >/dev/null
done
echo "chapters of patient 1: $(curl -sf -H "Authorization: Bearer $token" "http://127.0.0.1:18094/rest/default/Kapitelliste/1/1/1/1/1/1/1" | grep -o '"ID":' | wc -l)"
echo "server memory with the engines of 100 patients: $(ps -o rss= -p $srv) KB"

cat > "$home/kapitel.lua" <<'LUA'
local n = 0
request = function()
  n = n + 1
  return wrk.format("GET", "/rest/default/Kapitelliste/1/1/" .. (n % 100 + 1) .. "/1/1/1/1")
end
LUA
cat > "$home/antwort.lua" <<LUA
local n = 0
local function encode(s)
  return (s:gsub("[^%w]", function(c) return string.format("%%%02X", string.byte(c)) end))
end
wrk.headers["Content-Type"] = "application/x-www-form-urlencoded"
request = function()
  n = n + 1
  local info = '{"AAntwort":"Antwort ' .. n .. '","AFrageID":"$frage","APatientID":"' ..
    (n % 100 + 1) .. '","AVariante":"1","ANeuerWiederholer":"0","AWiederholerLoeschen":"0"}'
  return wrk.format("PUT", "/rest/default/Antwort", nil, "AAntwortInfo=" .. encode(info))
end
LUA

echo "== reference: empty handler, 25 connections"
wrk -t1 -c25 -d"${secs}s" --latency "http://127.0.0.1:18095/" | sed -n '/Latency Distribution/,/Requests\/sec/p'
echo "== route: GET Kapitelliste (full rebuild), 100 patients, 25 connections"
wrk -t1 -c25 -d"${secs}s" --latency -H "Authorization: Bearer $token" -s "$home/kapitel.lua" "http://127.0.0.1:18094" | sed -n '/Latency Distribution/,/Requests\/sec/p'
echo "server memory: $(ps -o rss= -p $srv) KB"
echo "== route: PUT Antwort, 100 patients, 25 connections"
wrk -t1 -c25 -d"${secs}s" --latency -H "Authorization: Bearer $token" -s "$home/antwort.lua" "http://127.0.0.1:18094" | sed -n '/Latency Distribution/,/Requests\/sec/p'
echo "server memory: $(ps -o rss= -p $srv) KB"
echo "stored: $(sqlite3 "$db" "SELECT COUNT(*) FROM KatalogPatientenAntworten WHERE FrageID = $frage AND Antwort LIKE 'Antwort %'") answers of question $frage"
