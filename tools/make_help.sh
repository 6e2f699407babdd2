#!/bin/sh
# Make the help pages assets/pic/vk.htm, vk1.htm, vk2.htm from their sources in
# tools/help (UTF-8, LF).  The program opens them in the browser as they are,
# so they ship in Windows-1251 with CR LF line ends; iconv stops on any
# character that Windows-1251 cannot hold.
set -eu

here=$(cd "$(dirname "$0")" && pwd)
out="$here/../assets/pic"
mkdir -p "$out"

for page in vk vk1 vk2; do
    src="$here/help/$page.htm"
    iconv -f UTF-8 -t WINDOWS-1251 "$src" | sed 's/\r*$/\r/' > "$out/$page.htm.tmp"
    mv "$out/$page.htm.tmp" "$out/$page.htm"
    printf '%s.htm  %s bytes\n' "$page" "$(wc -c < "$out/$page.htm")"
done
