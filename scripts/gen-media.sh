#!/usr/bin/env bash
# Makes the media files of the sample content (videos, audio, pictures) into a media directory.
# Files already there are kept. Usage: scripts/gen-media.sh [MEDIA_DIR] [--tiny] [--jobs N] [--only REGEX]
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
OUT=$ROOT/build/media
if [ $# -gt 0 ] && [ "${1#-}" = "$1" ]; then OUT=$(realpath -m "$1"); shift; fi
exec python3 "$ROOT/server/media/gen_media.py" --content "$ROOT/server/content" --out "$OUT" "$@"
