#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: all of them on the embedded
# database, then the database tests again on a throw-away PostgreSQL server of this
# machine's version and on one of the oldest version the program speaks to (10).
set -uo pipefail
cd "$(dirname "$0")"
. tools/deps.sh
. tools/old_server.sh
install_missing "${BUILD_PACKAGES[@]}" postgresql postgresql-common xvfb xauth python3 acl || exit 1
# Node.js's own packages bring npm along; Debian's is added only where there is none.
command -v npm >/dev/null || install_missing npm || exit 1
build_release build || exit 1
status=0
# Started before the long runs, so a server that cannot be had is known at once.
trap old_server_stop EXIT
trap 'exit 130' INT TERM
old_server_start build/pg10 || {
  echo "PostgreSQL 10 could not be started" >&2
  status=1
}
export QT_QPA_PLATFORM=offscreen
echo "== tests on SQLite $(pkg-config --modversion sqlite3)"
(cd build && ctest --output-on-failure --parallel "$(nproc)") || status=1
echo "== database tests on this machine's PostgreSQL"
# pg_virtualenv refuses to run as root without a writable temporary cluster.
pg_virtualenv -t tools/db_tests.sh || status=1
if [ -n "${OLD_SERVER_PORT:-}" ]; then
  echo "== database tests on PostgreSQL 10"
  PGHOST=127.0.0.1 PGPORT="$OLD_SERVER_PORT" PGUSER=postgres tools/db_tests.sh || status=1
fi
exit $status
