#!/bin/sh
# Renders the icon's PNGs from the SVG (rsvg-convert comes with librsvg2-bin). The 64 px one
# keeps its old name; the others go to icons/SIZE.png.
set -eu
cd "$(dirname "$0")"
rsvg-convert -w 64 -h 64 org.example.Lettergrim.svg -o org.example.Lettergrim.png
mkdir -p icons
for size in 48 128 256; do
    rsvg-convert -w "$size" -h "$size" org.example.Lettergrim.svg -o "icons/$size.png"
done
