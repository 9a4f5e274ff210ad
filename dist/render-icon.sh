#!/bin/sh
# Renders the icon's PNGs from the SVG (rsvg-convert comes with librsvg2-bin) to icons/SIZE.png.
# The install names each after the application id.
set -eu
cd "$(dirname "$0")"
mkdir -p icons
for size in 48 64 128 256; do
    rsvg-convert -w "$size" -h "$size" icon.svg -o "icons/$size.png"
done
