#!/usr/bin/env bash
# Runs the database tests on the PostgreSQL server that PGHOST, PGPORT and PGUSER name,
# saying first which server that is, and fails when they left any of their databases there.
# Run from the project folder, after the build.
set -uo pipefail
server=$(psql -X -d postgres -Atc 'SELECT version()') || {
  echo "no PostgreSQL server answers at ${PGHOST:-}:${PGPORT:-}" >&2
  exit 1
}
echo "server: $server"
status=0
(cd build && VELTRANE_TEST_ENGINE=pg ctest -L db --output-on-failure --parallel "$(nproc)") || status=1
left=$(psql -X -d postgres -Atc "SELECT string_agg(datname, ' ') FROM pg_database WHERE datname LIKE 'vt\_%'") || status=1
if [ -n "$left" ]; then
  echo "test databases left on the server: $left" >&2
  status=1
fi
exit $status
