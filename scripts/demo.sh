#!/usr/bin/env bash
# The demo: installs what is missing, builds client and server, makes the sample media, starts the
# reference server on loopback, starts the client pointed at it and prints the demo account.
# Closing the client stops the server.
#
# Options:
#   --port N          port of the server (default 18080, or TSY_DEMO_PORT)
#   --data-dir DIR    server data and client settings (default ~/.local/share/tessaly-demo, or TSY_DEMO_DATA)
#   --reset           start from the sample data again (deletes the demo's database, keeps the media)
#   --tiny            small media (quick; for trying the demo out)
#   --no-deps         do not run scripts/install-deps.sh
#   --no-build        do not build (use what is in the build directory)
#   --server-only     start only the server and wait (Ctrl-C stops it)
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
cd "$ROOT"

BUILD_DIR=$(realpath -m "${BUILD_DIR:-build}")
PORT=${TSY_DEMO_PORT:-18080}
DATA_DIR=${TSY_DEMO_DATA:-$HOME/.local/share/tessaly-demo}
RESET=0; TINY=0; DEPS=1; BUILD=1; CLIENT=1
while [ $# -gt 0 ]; do
  case "$1" in
    --port) PORT=$2; shift ;;
    --data-dir) DATA_DIR=$2; shift ;;
    --reset) RESET=1 ;;
    --tiny) TINY=1 ;;
    --no-deps) DEPS=0 ;;
    --no-build) BUILD=0 ;;
    --server-only) CLIENT=0 ;;
    -h|--help) sed -n '2,13p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "demo: unknown option $1 (see --help)" >&2; exit 2 ;;
  esac
  shift
done
case "$PORT" in ''|*[!0-9]*) echo "demo: the port must be a number" >&2; exit 2 ;; esac
DATA_DIR=$(realpath -m "$DATA_DIR")
SERVER_DATA=$DATA_DIR/server
MEDIA_DIR=$DATA_DIR/media
APP_DIR=$DATA_DIR/client
BASE=http://127.0.0.1:$PORT/

step() { printf '\n== %s\n' "$*"; }

if [ "$DEPS" = 1 ]; then
  step "Dependencies"
  bash scripts/install-deps.sh
fi

if [ "$BUILD" = 1 ]; then
  step "Building server and client into $BUILD_DIR"
  [ -f "$BUILD_DIR/build.ninja" ] || cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
  # Only the two programs: the tests are for scripts/test.sh.
  targets=(tsy-server)
  [ "$CLIENT" = 1 ] && targets+=(Tessaly)
  cmake --build "$BUILD_DIR" --target "${targets[@]}" -j"$(nproc)"
fi
SERVER_BIN=$BUILD_DIR/bin/tsy-server
CLIENT_BIN=$BUILD_DIR/bin/Tessaly
[ -x "$SERVER_BIN" ] || { echo "demo: no server at $SERVER_BIN (build it first)" >&2; exit 1; }

step "Media (made once, kept in $MEDIA_DIR)"
media_args=(--out "$MEDIA_DIR" --content "$ROOT/server/content")
[ "$TINY" = 1 ] && media_args+=(--tiny)
python3 server/media/gen_media.py "${media_args[@]}"

if [ "$RESET" = 1 ] && [ -d "$SERVER_DATA" ]; then
  step "Reset: the sample data is loaded again"
  rm -rf "$SERVER_DATA"
fi
mkdir -p "$SERVER_DATA" "$APP_DIR"

if curl -s -o /dev/null --max-time 2 "$BASE"; then
  echo "demo: something already answers on port $PORT; stop it or pick another port with --port" >&2
  exit 1
fi

step "Starting the server on $BASE"
LOG=$DATA_DIR/server.log
"$SERVER_BIN" --port "$PORT" --data-dir "$SERVER_DATA" --content-dir "$ROOT/server/content" \
  --media-dir "$MEDIA_DIR" >"$LOG" 2>&1 &
SERVER_PID=$!
stop_server() {
  if kill -0 "$SERVER_PID" 2>/dev/null; then
    kill "$SERVER_PID" 2>/dev/null || true
    wait "$SERVER_PID" 2>/dev/null || true
    echo "demo: server stopped"
  fi
}
trap stop_server EXIT
trap 'exit 130' INT TERM

ready=0
for _ in $(seq 1 100); do
  if ! kill -0 "$SERVER_PID" 2>/dev/null; then
    echo "demo: the server stopped at start-up:" >&2
    tail -n 20 "$LOG" >&2
    exit 1
  fi
  if curl -s -o /dev/null --max-time 2 -X POST -F platform=1 "${BASE}pc/v1/material/list"; then
    ready=1; break
  fi
  sleep 0.2
done
[ "$ready" = 1 ] || { echo "demo: the server does not answer; see $LOG" >&2; exit 1; }
echo "Server log: $LOG (SMS codes for registration are printed there)"

# The client reads its hosts from "<exe base name>.ini" in its application directory.
cat >"$APP_DIR/Tessaly.ini" <<INI
[General]
api_host=$BASE
content_host=$BASE
INI

read -r USERNAME PASSWORD < <(python3 - "$ROOT/server/content/seed.json" <<'PY'
import json, sys
t = json.load(open(sys.argv[1], encoding="utf-8"))["teachers"][0]
print(t["username"], t["password"])
PY
)
step "Demo account"
echo "  Login name: $USERNAME"
echo "  Password:   $PASSWORD"
echo "  (changes made in the demo are kept in $SERVER_DATA; --reset starts afresh)"

if [ "$CLIENT" = 0 ]; then
  step "Server only: press Ctrl-C to stop it"
  wait "$SERVER_PID"
  exit 0
fi

if [ ! -x "$CLIENT_BIN" ]; then
  echo "demo: no client at $CLIENT_BIN; the server keeps running until Ctrl-C" >&2
  wait "$SERVER_PID"
  exit 1
fi

step "Starting the client (close it to stop the demo)"
CLIENT_REAL=$(realpath "$CLIENT_BIN")
TSY_APP_DIR=$APP_DIR "$CLIENT_BIN" || true
# The client restarts itself after a sign-in expires: wait for any copy of it that is still running.
client_running() {
  local p
  for p in /proc/[0-9]*; do
    [ "$(readlink "$p/exe" 2>/dev/null)" = "$CLIENT_REAL" ] && return 0
  done
  return 1
}
sleep 1
while client_running; do sleep 1; done
