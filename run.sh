#!/usr/bin/env bash
# Installs what is missing, builds, prepares the program folder app/ on the first run
# (CONPATH.txt naming the embedded database, and a new PGM.db), then starts the program.
set -euo pipefail
cd "$(dirname "$0")"
. tools/deps.sh
install_missing "${BUILD_PACKAGES[@]}"
build_release build veltrane
mkdir -p app
cp -f build/veltrane app/veltrane
if [ ! -f app/CONPATH.txt ]; then
  printf 'S\n' > app/CONPATH.txt
fi
if [ "$(head -c1 app/CONPATH.txt)" = "S" ] && [ ! -f app/PGM.db ]; then
  app/veltrane --init-db
fi
exec app/veltrane "$@"
