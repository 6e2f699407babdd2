#!/bin/sh
# Make the reward pictures assets/pic/s1.jpg .. s17.jpg with ImageMagick.
#
# The main window shows one over the middle of the field when every answer of
# a crossword is right, in turn s1, s2, .. s17, s1, ..  Each is 273 by 273
# pixels (the size of its place on the field), a baseline JPEG of quality 85.
#
# Random parts (plasma, stars, confetti) come from fixed seeds, and the shapes
# from a small generator of our own in awk (not awk's rand, which differs
# between awk implementations), so every run draws the same pictures.
set -eu

here=$(cd "$(dirname "$0")" && pwd)
out="$here/../assets/pic"
mkdir -p "$out"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

FONT=""
for f in /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf \
         /usr/share/fonts/truetype/liberation/LiberationSans-Bold.ttf; do
    if [ -f "$f" ]; then FONT=$f; break; fi
done
[ -n "$FONT" ] || { echo "no bold font with Cyrillic: apt-get install fonts-dejavu-core" >&2; exit 1; }

S=273          # picture side
C=136          # its middle

# shapes KIND SEED ARGS..: MVG drawing commands, made by awk.
#   stars  SEED N RMIN RMAX      N five-pointed stars at random places
#   star   CX CY R ROT           one five-pointed star
#   rays   N                     N wedges around the middle (a sunburst)
#   confetti SEED N              N small turned rectangles in party colours
#   dots   SEED N                N small dots (a night sky)
#   burst  CX CY N R             N lines from a point, with a dot at each end
#   waves  Y0 AMP N STEP         N sine lines, STEP pixels apart
#   petals CX CY N RX RY DIST    N ellipses around a centre (a flower)
shapes() {
    awk -v kind="$1" -v a1="${2:-0}" -v a2="${3:-0}" -v a3="${4:-0}" \
        -v a4="${5:-0}" -v a5="${6:-0}" -v a6="${7:-0}" -v S="$S" -v C="$C" '
    function rnd() { seed = (seed * 16807) % 2147483647; return seed / 2147483647 }
    function star(cx, cy, R, rot,   i, a, r, s) {
        s = "polygon"
        for (i = 0; i < 10; i++) {
            a = rot + i * 3.14159265 / 5 - 3.14159265 / 2
            r = (i % 2) ? R * 0.42 : R
            s = s sprintf(" %.1f,%.1f", cx + r * cos(a), cy + r * sin(a))
        }
        print s
    }
    BEGIN {
        pal[0] = "#ff4d4d"; pal[1] = "#ffd23f"; pal[2] = "#3bceac"; pal[3] = "#0ead69"
        pal[4] = "#540d6e"; pal[5] = "#ee4266"; pal[6] = "#3a86ff"; pal[7] = "#ff9f1c"
        if (kind == "stars") {
            seed = a1 + 1
            for (k = 0; k < a2; k++) {
                x = rnd() * S; y = rnd() * S; R = a3 + rnd() * (a4 - a3)
                star(x, y, R, rnd() * 1.25)
            }
        } else if (kind == "star") {
            star(a1, a2, a3, a4)
        } else if (kind == "rays") {
            for (k = 0; k < a1; k += 2) {
                t1 = k * 6.2831853 / a1; t2 = (k + 1) * 6.2831853 / a1
                printf "polygon %d,%d %.1f,%.1f %.1f,%.1f\n", C, C,
                    C + 260 * cos(t1), C + 260 * sin(t1), C + 260 * cos(t2), C + 260 * sin(t2)
            }
        } else if (kind == "confetti") {
            seed = a1 + 1
            for (k = 0; k < a2; k++) {
                x = rnd() * S; y = rnd() * S; t = rnd() * 3.14159
                w = 3 + rnd() * 4; h = 7 + rnd() * 7
                printf "fill %s\n", pal[int(rnd() * 8)]
                dx = cos(t); dy = sin(t)
                printf "polygon %.1f,%.1f %.1f,%.1f %.1f,%.1f %.1f,%.1f\n",
                    x - dx * w - dy * h, y - dy * w + dx * h,
                    x + dx * w - dy * h, y + dy * w + dx * h,
                    x + dx * w + dy * h, y + dy * w - dx * h,
                    x - dx * w + dy * h, y - dy * w - dx * h
            }
        } else if (kind == "dots") {
            seed = a1 + 1
            for (k = 0; k < a2; k++) {
                x = rnd() * S; y = rnd() * S; r = 0.5 + rnd() * 1.3
                printf "circle %.1f,%.1f %.1f,%.1f\n", x, y, x + r, y
            }
        } else if (kind == "burst") {
            for (k = 0; k < a3; k++) {
                t = k * 6.2831853 / a3
                x = a1 + a4 * cos(t); y = a2 + a4 * sin(t)
                printf "line %.1f,%.1f %.1f,%.1f\n", a1 + 0.25 * a4 * cos(t), a2 + 0.25 * a4 * sin(t), x, y
                printf "circle %.1f,%.1f %.1f,%.1f\n", x, y, x + 2.5, y
            }
        } else if (kind == "waves") {
            for (k = 0; k < a3; k++) {
                s = "polyline"
                for (x = -4; x <= S + 4; x += 6)
                    s = s sprintf(" %d,%.1f", x, a1 + k * a4 + a2 * sin(x / 22.0 + k * 0.9))
                print s
            }
        } else if (kind == "petals") {
            for (k = 0; k < a3; k++) {
                printf "push graphic-context translate %d,%d rotate %.1f ellipse 0,%d %d,%d 0,360 pop graphic-context\n",
                    a1, a2, k * 360.0 / a3, -a6, a4, a5
            }
        }
    }'
}

# label FILE TEXT [COLOUR] [WIDTH HEIGHT GRAVITY OFFSET]: the congratulation,
# sized to fit its box, with a soft dark shadow so it reads on any picture.
label() {
    file=$1; text=$2; colour=${3:-white}; w=${4:-250}; h=${5:-70}
    gravity=${6:-center}; offset=${7:-+0+0}
    convert -background none -font "$FONT" -fill "$colour" -stroke '#00000060' \
        -strokewidth 1 -size "${w}x${h}" -gravity center label:"$text" "$tmp/text.png"
    convert "$tmp/text.png" \( +clone -background '#000000' -shadow 70x3+2+2 \) +swap \
        -background none -layers merge +repage "$tmp/label.png"
    convert "$file" "$tmp/label.png" -gravity "$gravity" -geometry "$offset" \
        -composite "$file"
}

# save N FILE: write sN.jpg, a baseline JPEG of exactly 273 by 273 pixels.
save() {
    convert "$2" -gravity center -background white -extent ${S}x${S} +repage \
        -strip -interlace none -sampling-factor 2x2 -quality 85 -type TrueColor \
        "$out/s$1.jpg"
}

P="$tmp/p.png"

# 1: a golden glow with stars: "Молодец!"
convert -size ${S}x${S} radial-gradient:'#fff6b0'-'#f08a00' "$P"
shapes stars 1 14 7 16 > "$tmp/d.mvg"
convert "$P" -fill '#fffbe0' -stroke '#d06a00' -strokewidth 1 -draw "$(cat "$tmp/d.mvg")" "$P"
label "$P" "Молодец!"
save 1 "$P"

# 2: a blue-violet plasma: "Отлично!"
convert -seed 2 -size ${S}x${S} plasma:'#4060ff'-'#c040ff' -blur 0x6 -modulate 100,130 "$P"
label "$P" "Отлично!"
save 2 "$P"

# 3: a sunny sky: "Браво!"
convert -size ${S}x${S} gradient:'#4aa8ff'-'#e8f6ff' "$P"
convert "$P" -fill '#fff176' -stroke '#ffb300' -strokewidth 4 -draw "circle 205,70 205,110" \
    -stroke none -fill '#ffffffd0' -draw "ellipse 70,190 55,20 0,360" \
    -draw "ellipse 110,180 40,24 0,360" -draw "ellipse 190,215 50,17 0,360" "$P"
label "$P" "Браво!" white 230 80 center +0-20
save 3 "$P"

# 4: rainbow rings: "Умница!"
convert -size ${S}x${S} xc:'#ffffff' "$P"
r=190
for c in '#e53935' '#fb8c00' '#fdd835' '#43a047' '#1e88e5' '#3949ab' '#8e24aa' '#ffffff'; do
    convert "$P" -fill "$c" -draw "circle $C,$C $C,$((C + r))" "$P"
    r=$((r - 22))
done
label "$P" "Умница!" white 230 60
save 4 "$P"

# 5: a starry night sky: "Превосходно!"
convert -size ${S}x${S} gradient:'#0b1a4a'-'#3d2c8d' "$P"
shapes dots 5 140 > "$tmp/d.mvg"
shapes stars 50 9 5 11 >> "$tmp/d.mvg"
convert "$P" -fill '#fff8d0' -stroke none -draw "$(cat "$tmp/d.mvg")" "$P"
label "$P" "Превосходно!" '#ffe066'
save 5 "$P"

# 6: a green meadow with a golden cup: "Победа!"
convert -size ${S}x${S} gradient:'#c8f7c5'-'#2e9e4f' "$P"
convert "$P" -stroke '#a66f00' -strokewidth 3 -fill '#ffc928' \
    -draw "path 'M 96,40 L 176,40 C 176,110 156,130 136,134 C 116,130 96,110 96,40 Z'" \
    -fill none -draw "path 'M 98,55 C 70,55 72,95 104,100'" \
    -draw "path 'M 174,55 C 202,55 200,95 168,100'" \
    -fill '#ffc928' -draw "rectangle 128,134 144,158" -draw "rectangle 108,158 164,172" "$P"
shapes star $C 80 16 0 > "$tmp/d.mvg"
convert "$P" -stroke none -fill '#fff3b0' -draw "$(cat "$tmp/d.mvg")" "$P"
label "$P" "Победа!" white 240 70 south +0+30
save 6 "$P"

# 7: candy stripes: "Так держать!"
convert -size 420x420 xc:'#ff8fab' -fill '#ffe5ec' \
    -draw "$(i=0; while [ $i -lt 420 ]; do printf 'rectangle %d,0 %d,420 ' $i $((i + 20)); i=$((i + 42)); done)" \
    -rotate 35 +repage -gravity center -crop ${S}x${S}+0+0 +repage "$P"
convert "$P" -fill '#c9184ad0' -draw "roundrectangle 12,96 260,176 18,18" "$P"
label "$P" "Так держать!" white 236 64
save 7 "$P"

# 8: a sunburst: "Великолепно!"
convert -size ${S}x${S} xc:'#ff7b00' "$P"
shapes rays 36 > "$tmp/d.mvg"
convert "$P" -fill '#ffb700' -stroke none -draw "$(cat "$tmp/d.mvg")" \
    -fill '#ffea00' -draw "circle $C,$C $C,$((C + 34))" "$P"
label "$P" "Великолепно!" white 250 60 south +0+24
save 8 "$P"

# 9: balloons: "Ура!"
convert -size ${S}x${S} gradient:'#e0f7ff'-'#9ad8ff' "$P"
draw=""
for b in "70,90,#ef476f,132" "136,62,#ffd166,136" "205,92,#06d6a0,140" "105,138,#118ab2,134" "172,134,#9b5de5,138"; do
    IFS=, read -r x y col sx <<EOF
$b
EOF
    draw="$draw stroke #555555 stroke-width 1 line $x,$((y + 34)) $sx,208"
    draw="$draw stroke none fill $col ellipse $x,$y 26,33 0,360"
    draw="$draw fill #ffffff90 ellipse $((x - 9)),$((y - 12)) 6,9 0,360"
done
convert "$P" -draw "$draw" "$P"
label "$P" "Ура!" '#ff3d6e' 180 70 south +0+12
save 9 "$P"

# 10: confetti: "Замечательно!"
convert -size ${S}x${S} xc:'#fffdf5' "$P"
shapes confetti 10 160 > "$tmp/d.mvg"
convert "$P" -stroke none -draw "$(cat "$tmp/d.mvg")" "$P"
convert "$P" -fill '#264653e0' -draw "roundrectangle 8,100 264,172 14,14" "$P"
label "$P" "Замечательно!" '#ffd166' 246 60
save 10 "$P"

# 11: a chequered pattern in green and teal: "Здорово!"
convert -size ${S}x${S} pattern:checkerboard -scale 300% -crop ${S}x${S}+0+0 +repage \
    \( -size ${S}x${S} gradient:'#2ec4b6'-'#1b6ca8' \) -compose multiply -composite "$P"
label "$P" "Здорово!" white 240 70
save 11 "$P"

# 12: a flower: "Прекрасно!"
convert -size ${S}x${S} radial-gradient:'#fff0f6'-'#f9a8d4' "$P"
shapes petals $C 110 8 20 42 46 > "$tmp/d.mvg"
convert "$P" -fill '#ff5c8a' -stroke '#c9184a' -strokewidth 2 -draw "$(cat "$tmp/d.mvg")" \
    -fill '#ffd60a' -stroke '#e09f00' -draw "circle $C,110 $C,134" "$P"
label "$P" "Прекрасно!" '#c9184a' 240 56 south +0+14
save 12 "$P"

# 13: a crescent moon and stars: "Блестяще!"
convert -size ${S}x${S} gradient:'#000428'-'#004e92' "$P"
shapes dots 13 90 > "$tmp/d.mvg"
shapes stars 130 6 6 12 >> "$tmp/d.mvg"
convert "$P" -fill '#ffffff' -stroke none -draw "$(cat "$tmp/d.mvg")" "$P"
convert -size ${S}x${S} xc:none -fill '#fff3a0' -draw "circle 190,80 190,130" \
    \( -size ${S}x${S} xc:none -fill black -draw "circle 212,64 212,112" \) \
    -compose DstOut -composite "$tmp/moon.png"
convert "$P" "$tmp/moon.png" -compose over -composite "$P"
label "$P" "Блестяще!" '#fff3a0' 240 64 south +0+26
save 13 "$P"

# 14: a heart: "Молодчина!"
convert -size ${S}x${S} radial-gradient:'#ffffff'-'#ffd6e0' "$P"
convert "$P" -fill '#e63946' -stroke '#9d0208' -strokewidth 3 \
    -draw "path 'M 136,200 C 40,136 30,64 84,44 C 112,35 130,50 136,66 C 142,50 160,35 188,44 C 242,64 232,136 136,200 Z'" \
    -stroke none -fill '#ffffff70' -draw "ellipse 94,76 14,9 0,360" "$P"
label "$P" "Молодчина!" '#e63946' 250 56 south +0+10
save 14 "$P"

# 15: sea waves: "Чудесно!"
convert -size ${S}x${S} gradient:'#caf0f8'-'#0077b6' "$P"
shapes waves 150 9 8 16 > "$tmp/d.mvg"
convert "$P" -fill none -stroke '#ffffffa0' -strokewidth 4 -draw "$(cat "$tmp/d.mvg")" "$P"
label "$P" "Чудесно!" white 240 70 north +0+34
save 15 "$P"

# 16: a medal on a ribbon: "Чемпион!"
convert -size ${S}x${S} gradient:'#f1faee'-'#a8dadc' "$P"
convert "$P" -stroke none \
    -fill '#1d3557' -draw "polygon 96,0 136,0 150,110 120,110" \
    -fill '#e63946' -draw "polygon 176,0 136,0 122,110 152,110" \
    -fill '#ffb703' -stroke '#b07d00' -strokewidth 4 -draw "circle $C,150 $C,202" \
    -fill none -stroke '#fff1b8' -strokewidth 2 -draw "circle $C,150 $C,190" "$P"
shapes star $C 150 30 0 > "$tmp/d.mvg"
convert "$P" -stroke none -fill '#fff1b8' -draw "$(cat "$tmp/d.mvg")" "$P"
label "$P" "Чемпион!" '#1d3557' 240 50 south +0+4
save 16 "$P"

# 17: fireworks: "Гениально!"
convert -size ${S}x${S} gradient:'#14001f'-'#3c096c' "$P"
: > "$tmp/d.mvg"
for fw in "80,80,16,48,#ff4d6d" "196,96,20,56,#ffd60a" "140,170,14,40,#4cc9f0"; do
    IFS=, read -r x y n r col <<EOF
$fw
EOF
    echo "stroke $col fill $col stroke-width 2" >> "$tmp/d.mvg"
    shapes burst "$x" "$y" "$n" "$r" >> "$tmp/d.mvg"
done
convert "$P" -draw "$(cat "$tmp/d.mvg")" "$P"
label "$P" "Гениально!" white 240 60 south +0+14
save 17 "$P"

for i in $(seq 1 17); do
    printf 's%s.jpg  %s  %s bytes\n' "$i" "$(identify -format '%wx%h %[interlace]' "$out/s$i.jpg")" \
        "$(wc -c < "$out/s$i.jpg")"
done
