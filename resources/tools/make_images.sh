#!/bin/sh
# Draws the five images of the help and about resources with ImageMagick.
# Needs: imagemagick and fonts-dejavu-core (Debian). Run from anywhere:
#   sh resources/tools/make_images.sh
# The PNGs are written into resources/assets/ and committed; the build does not
# run this script.
set -eu

here=$(cd "$(dirname "$0")" && pwd)
out="$here/../assets"
font=/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf
[ -f "$font" ] || { echo "missing $font (apt-get install fonts-dejavu-core)" >&2; exit 1; }

# Each image ends with -strip, which leaves out time stamps: a re-run gives the same bytes.

# Heart used on both donate images: two circles and a triangle, drawn at the
# size given by the caller (centre x, centre y, radius of one lobe).
heart() {
    x=$1; y=$2; r=$3
    echo "circle $((x - r)),$y $((x - r)),$((y - r)) circle $((x + r)),$y $((x + r)),$((y - r)) polygon $((x - 2 * r)),$((y + r / 3)) $((x + 2 * r)),$((y + r / 3)) $x,$((y + 2 * r + r / 2))"
}

# donatel.png, 190 x 20: the slim donate button of the status bar.
convert -size 190x20 xc:none \
    -fill '#f4a62a' -stroke '#c77d0a' -strokewidth 1 -draw 'roundrectangle 0.5,0.5 189.5,19.5 9,9' \
    -stroke none -fill '#c0392b' -draw "$(heart 62 8 3)" \
    -fill '#3b2a10' -font "$font" -pointsize 12 -gravity center -annotate +8+0 'Donate' \
    -strip "$out/donatel.png"

# donate.png, 147 x 47: the donate button of the About dialog.
convert -size 147x47 xc:none \
    -fill '#f4a62a' -stroke '#c77d0a' -strokewidth 2 -draw 'roundrectangle 1,1 145,45 14,14' \
    -stroke none -fill '#c0392b' -draw "$(heart 32 19 5)" \
    -fill '#3b2a10' -font "$font" -pointsize 18 -gravity center -annotate +12+0 'Donate' \
    -strip "$out/donate.png"

# morvane.png, 256 x 256: the program's picture - a TV set on a dark tile,
# with the letter m on the screen.
convert -size 256x256 xc:none \
    -fill '#1f3a5f' -draw 'roundrectangle 8,8 247,247 40,40' \
    -fill '#e8eef5' -draw 'roundrectangle 40,52 216,170 12,12' \
    -fill '#2e86c1' -draw 'roundrectangle 52,64 204,158 6,6' \
    -fill '#e8eef5' -draw 'rectangle 112,170 144,186' -draw 'roundrectangle 84,184 172,196 6,6' \
    -fill '#f4a62a' -draw 'roundrectangle 104,212 152,220 4,4' \
    -fill '#ffffff' -font "$font" -pointsize 84 -gravity center -annotate +0-17 'm' \
    -strip "$out/morvane.png"

# kodi.png, 118 x 101: a generic media-center symbol, a film frame with a play
# triangle.
convert -size 118x101 xc:none \
    -fill '#2c3e50' -draw 'roundrectangle 2,2 115,98 14,14' \
    -fill '#ecf0f1' -draw 'rectangle 10,10 17,17 rectangle 10,28 17,35 rectangle 10,46 17,53 rectangle 10,64 17,71 rectangle 10,82 17,89' \
    -draw 'rectangle 100,10 107,17 rectangle 100,28 107,35 rectangle 100,46 107,53 rectangle 100,64 107,71 rectangle 100,82 107,89' \
    -fill '#27ae60' -draw 'circle 59,50 59,20' \
    -fill '#ffffff' -draw 'polygon 50,35 50,65 76,50' \
    -strip "$out/kodi.png"

# 1downarrow.png, 10 x 10: a small dark arrow pointing down.
convert -size 10x10 xc:none -fill '#333333' -draw 'polygon 1,3 8,3 4.5,8' \
    -strip "$out/1downarrow.png"

for f in donatel donate morvane kodi 1downarrow; do
    identify -format '%f %wx%h\n' "$out/$f.png"
done
