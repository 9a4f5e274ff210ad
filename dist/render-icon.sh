#!/bin/sh
# Renders the 64 px icon from the SVG (rsvg-convert comes with librsvg2-bin).
set -eu
cd "$(dirname "$0")"
rsvg-convert -w 64 -h 64 org.example.Lettergrim.svg -o org.example.Lettergrim.png
