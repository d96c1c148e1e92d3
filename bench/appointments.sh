#!/usr/bin/env bash
# Latency of the appointment list of one user over a month (GET Termin) on a generated
# database of 100,000 appointments with 300,000 participant rows, beside the same statement
# run directly on SQLite and the listener with an empty handler, all in one run.
# Run by hand: bench/appointments.sh [seconds per measurement] [rounds]
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
secs="${1:-5}"
rounds="${2:-5}"
"$root/scripts/setup"
build="${ZARNIP_BENCH_BUILD:-$root/build/bench}"
[ -f "$build/CMakeCache.txt" ] || cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DZARNIP_TESTS=OFF -DZARNIP_BENCH=ON >/dev/null
cmake --build "$build" -j"${ZARNIP_BENCH_JOBS:-$(nproc)}" --target zarnip-app-server bench_http bench_appointments

home=$(mktemp -d)
trap 'kill $srv $ref 2>/dev/null || true; wait 2>/dev/null || true; rm -rf "$home"' EXIT
"$root/scripts/make-home" "$home"
sed -i 's/^Port=8080/Port=18090/' "$home/ZarnipAppServer.ini"

# The generated database replaces the demo one: 200 staff members, 5,000 clients, two
# years of appointments; each appointment has two staff rows and one client row.
db="$home/demo.db"
rm -f "$db" "$db-wal" "$db-shm"
sqlite3 "$db" < "$root/db/schema.sql"
sqlite3 "$db" <<'SQL'
PRAGMA journal_mode = WAL;
BEGIN;
INSERT INTO m0TerminArten (ID, Art, v_text1, Text, Prioritaet, AbwArt, v_bereich, Aktiv)
  VALUES (1, 'E', 'Einzel', 'Einzelgespräch', 2, 2, 1, 1), (2, 'G', 'Gruppe', 'Gruppentherapie', 2, 2, 1, 1),
         (3, 'T', 'Telefon', 'Telefonat', 3, 2, 2, 1), (4, 'B', 'Team', 'Teambesprechung', 1, 2, 3, 1),
         (5, 'U', 'Urlaub', 'Abwesenheit', 1, 1, 1, 1), (6, 'V', 'Video', 'Videosprechstunde', 2, 2, 2, 1);
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100000)
INSERT INTO Termine (ID, DatVon, Datbis, Betreff, Bemerkung, Ort, TerminArtID, Color, Dienstbuch,
  ErfasstVon, ErfasstAm, GeaendertVon, GeaendertAm, TerminKennung)
SELECT i, datetime('2024-01-01', ((i * 7) % 730) || ' days', (480 + (i % 18) * 30) || ' minutes'),
  datetime('2024-01-01', ((i * 7) % 730) || ' days', (530 + (i % 18) * 30) || ' minutes'),
  'Termin ' || i, CASE WHEN i % 3 = 0 THEN 'Notiz zum Termin ' || i ELSE NULL END, 'Raum ' || (i % 40),
  1 + (i % 6), 16744448, i % 2, 100 + (i % 200), datetime('2023-12-01', (i % 400) || ' days'),
  CASE WHEN i % 4 = 0 THEN 100 + (i % 200) ELSE NULL END, NULL, CAST(i AS TEXT) FROM n;
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100000)
INSERT INTO TerminTeilnehmer (TerminID, TeilnehmerID, TeilnehmerArt, TeilnehmerstatusID)
SELECT i, 100 + (i % 200), 2, 1 FROM n
UNION ALL SELECT i, 100 + ((i * 13 + 7) % 200), 2, 1 FROM n
UNION ALL SELECT i, 1 + (i % 5000), 1, 1 FROM n;
COMMIT;
ANALYZE;
SQL
echo "generated: $(sqlite3 "$db" 'SELECT COUNT(*) FROM Termine') appointments, $(sqlite3 "$db" 'SELECT COUNT(*) FROM TerminTeilnehmer') participant rows"

secret=$(sed -n 's/^JwtSecret=//p' "$home/ZarnipAppServer.ini")
# A token counts only for a user of the store.
openssl rand -base64 24 | "$build/zarnip-app-server" --home "$home" user add admin >/dev/null
token=$("$build/bench_http" token "$secret")
url="/rest/default/Termin/101/2024-03-01T00:00:00/2024-03-31T23:59:59"

"$build/zarnip-app-server" --home "$home" >/dev/null & srv=$!
"$build/bench_http" empty 18091 >/dev/null & ref=$!
sleep 1
count=$(curl -sf -H "Authorization: Bearer $token" "http://127.0.0.1:18090$url" | grep -o '"ID":' | wc -l)
echo "route answers $count appointments"

# This machine's speed may drift within seconds: the route at one connection is timed taking
# turns with its references request by request, and the throughput comes in rounds, each of
# which measures its reference and the route one after the other.
median() { sort -g | awk '{a[NR] = $1} END {print a[int((NR + 1) / 2)]}'; }
rps() { awk '/Requests\/sec/ {print $2}'; }
for round in $(seq 1 "$rounds"); do
  turns=$("$build/bench_appointments" interleaved "$db" 101 "2024-03-01 00:00:00" "2024-03-31 23:59:59" \
    $((secs * 400)) 18090 18091 "$url" "$token")
  latency=$(awk '{print $NF}' <<< "$turns")
  threads=$("$build/bench_appointments" throughput "$db" 101 "2024-03-01 00:00:00" "2024-03-31 23:59:59" 25 "$secs" |
    awk '{print $(NF - 1)}')
  route50=$(wrk -t1 -c50 -d"${secs}s" --latency -H "Authorization: Bearer $token" "http://127.0.0.1:18090$url" | rps)
  throughput=$(awk -v r="$route50" -v t="$threads" 'BEGIN {printf "%.2f", r / t}')
  echo "round $round: $turns (1 connection each); plain statement on 25 threads ${threads}/s, route ${route50}/s (50 connections): ${throughput}x"
  echo "$latency" >> "$home/latency"
  echo "$throughput" >> "$home/throughput"
done
echo "median of $rounds rounds: route / (plain statement + empty handler) $(median < "$home/latency")x; route at 50 connections / plain statement on 25 threads $(median < "$home/throughput")x"
