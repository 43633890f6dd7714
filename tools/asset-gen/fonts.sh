#!/bin/sh
# Rebuilds assets/fonts from the unpacked font packages:
#   tools/asset-gen/fonts.sh <fontsource-poppins package dir> <fontawesome-free package dir>
# Poppins: the latin normal faces 300-800 of the web-font package, converted
# to TTF and given one typographic family (see poppins_names.py).
# Font Awesome: the free solid and regular TTFs as shipped.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
out=$(cd "$here/../.." && pwd)/assets/fonts
poppins=$1
awesome=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$out"
for pair in 300:Light 400:Regular 500:Medium 600:SemiBold 700:Bold 800:ExtraBold; do
  weight=${pair%%:*}
  name=${pair##*:}
  cp "$poppins/files/poppins-latin-$weight-normal.woff2" "$tmp/Poppins-$name.woff2"
  woff2_decompress "$tmp/Poppins-$name.woff2"
  cp "$tmp/Poppins-$name.ttf" "$out/"
done
python3 "$here/poppins_names.py" "$out"/Poppins-*.ttf
cp "$poppins/LICENSE" "$out/Poppins-LICENSE.txt"
cp "$awesome/webfonts/fa-solid-900.ttf" "$awesome/webfonts/fa-regular-400.ttf" "$out/"
cp "$awesome/LICENSE.txt" "$out/FontAwesome-LICENSE.txt"
