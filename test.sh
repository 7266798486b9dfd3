#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: all of them on the embedded
# database, then the database tests again on a throw-away PostgreSQL server.
set -uo pipefail
cd "$(dirname "$0")"
. tools/deps.sh
install_missing "${BUILD_PACKAGES[@]}" postgresql postgresql-common xvfb xauth python3 || exit 1
build_release build || exit 1
export QT_QPA_PLATFORM=offscreen
status=0
echo "== tests on SQLite"
(cd build && ctest --output-on-failure --parallel "$(nproc)") || status=1
echo "== database tests on PostgreSQL"
# pg_virtualenv refuses to run as root without a writable temporary cluster.
pg_virtualenv -t sh -c 'cd build && VELTRANE_TEST_ENGINE=pg ctest -L db --output-on-failure --parallel "$(nproc)"' || status=1
exit $status
