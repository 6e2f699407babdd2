#!/bin/sh
# Make the advertisements in assets/rek: the list rek.dat, its pictures
# (ImageMagick), a short clip (ffmpeg) and the pages r200.htm .. r209.htm.
#
# When a word is selected, the program shows the first entry of rek.dat with
# a key that begins a word of the word's clue: a picture in its small
# advertisement window, a clip through its media player, or a page in the
# browser.  The "advertisements" here are friendly notes about words,
# crosswords and dictionaries.
#
# rek.dat is Windows-1251 with CR LF line ends.  A line beginning with "{" is
# a comment; an entry has the file name in columns 1 to 12 (the name, then
# blanks) and from column 13 its keys, each closed by "!" (at most 64
# characters).  Keys are compared with letter case, so a key that should
# also find the first word of a clue (written with a capital) is given twice.
# At the end the keys are checked against the starter dictionary: every
# entry must be chosen for some of its words.
set -eu

here=$(cd "$(dirname "$0")" && pwd)
out="$here/../assets/rek"
dict="$here/../assets/data/slovar.dct"
mkdir -p "$out"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

FONT=""
for f in /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf \
         /usr/share/fonts/truetype/liberation/LiberationSans-Bold.ttf; do
    if [ -f "$f" ]; then FONT=$f; break; fi
done
[ -n "$FONT" ] || { echo "no bold font with Cyrillic: apt-get install fonts-dejavu-core" >&2; exit 1; }

# cp1251 FILE: UTF-8 on standard input to Windows-1251 with CR LF line ends;
# iconv stops on any character that Windows-1251 cannot hold.
cp1251() {
    iconv -f UTF-8 -t WINDOWS-1251 | sed 's/\r*$/\r/' > "$1.tmp"
    mv "$1.tmp" "$1"
}

# ---- the list ----

# entry NAME KEYS: one line of rek.dat, the name padded to 12 columns.
entry() { printf '%-12s%s\n' "$1" "$2"; }

{
    echo '{ Реклама Velkor. Колонки 1-12: имя файла в папке rek, за ним пробелы;'
    echo '{ с 13-й колонки: ключи, каждый закрыт знаком "!". Ключ находит слово'
    echo '{ подсказки, которое с него начинается. Картинка после показа уходит'
    echo '{ в конец списка, так что картинки с одним ключом идут по очереди.'
    echo '{ Картинки'
    entry slova.jpg  'слов!Слов!речь!Речь!'
    entry slova2.gif 'слов!Слов!текст!'
    entry bukvy.bmp  'букв!Букв!азбук!алфавит!'
    echo '{ Видеоролик'
    entry klip.mpg   'музык!Музык!песн!Песн!'
    echo '{ Страницы r200..r209'
    entry r200.htm   'головолом!задач!Задач!клетк!Клетк!'
    entry r201.htm   'словар!Словар!толков!значени!Значени!'
    entry r202.htm   'игр!Игр!забав!Забав!'
    entry r203.htm   'загад!Загад!тайн!Тайн!'
    entry r204.htm   'язык!Язык!наречи!'
    entry r205.htm   'сказ!Сказ!рассказ!'
    entry r206.htm   'поэт!Поэт!стих!Стих!рифм!'
    entry r207.htm   'имя!Имя!назв!Назв!'
    entry r208.htm   'книг!Книг!журнал!газет!'
    entry r209.htm   'мысл!Мысл!мудр!Мудр!'
} | cp1251 "$out/rek.dat"

# ---- pictures ----
# Small, well inside the 273 by 273 place of the advertisement window, which
# shows them centred.

# 1: a baseline JPEG, words on a warm gradient.
convert -size 240x160 gradient:'#fff4d6'-'#f3b562' \
    -font "$FONT" -fill '#7a1f1f' -pointsize 23 -gravity north -annotate +0+24 'Слово за слово' \
    -fill '#1f3a7a' -pointsize 17 -annotate +0+62 'и кроссворд готов!' \
    -fill none -stroke '#7a1f1f' -strokewidth 2 -draw 'roundrectangle 6,6 233,153 14,14' \
    -stroke none -fill '#555555' -pointsize 12 -gravity south -annotate +0+14 'Velkor: кроссворды из словаря' \
    -strip -interlace none -quality 85 "$out/slova.jpg"

# 2: a GIF of crossword cells: ТЕКСТ across, ЗНАК down, crossing at К.
cells=""
for i in 0 1 2 3 4; do
    cells="$cells rectangle $((30 + 34 * i)),104 $((62 + 34 * i)),136"
done
for j in 0 1 2; do
    cells="$cells rectangle 98,$((2 + 34 * j)) 130,$((34 + 34 * j))"
done
convert -size 240x170 xc:'#dfe9f5' -fill white -stroke '#1f3a7a' -strokewidth 2 -draw "$cells" \
    -stroke none -font "$FONT" -fill '#1f3a7a' -pointsize 22 \
    -annotate +38+129 'Т' -annotate +72+129 'Е' -annotate +106+129 'К' -annotate +140+129 'С' \
    -annotate +174+129 'Т' -annotate +106+27 'З' -annotate +106+61 'Н' -annotate +106+95 'А' \
    -fill '#7a1f1f' -pointsize 12 -gravity south -annotate +0+9 'Каждое слово на своём месте' \
    +dither -colors 16 "$out/slova2.gif"

# 3: an 8-bit BMP, the alphabet on letter tiles.
tiles=""
letters="А Б В Г Д Е Ж З И К Л М"
i=0
for l in $letters; do
    tx=$((14 + 30 * (i % 6))); ty=$((18 + 40 * (i / 6)))
    tiles="$tiles fill #fffdf5 stroke #a0522d rectangle $tx,$ty $((tx + 26)),$((ty + 32))"
    tiles="$tiles stroke none fill #a0522d text $((tx + 6)),$((ty + 24)) '$l'"
    i=$((i + 1))
done
convert -size 200x150 xc:'#f5e6c8' -font "$FONT" -pointsize 18 -strokewidth 2 -draw "$tiles" \
    -fill '#1f3a7a' -pointsize 12 -gravity south -annotate +0+14 'Азбука: с неё всё начинается' \
    +dither -type Palette -colors 32 BMP3:"$out/bukvy.bmp"

# ---- the clip ----
# One and a half seconds of the test pattern with a soft tone, MPEG-1 in an
# MPEG program stream; bit-exact so that every run writes the same bytes.
ffmpeg -loglevel error -y \
    -f lavfi -i testsrc=size=160x120:rate=25:duration=1.5 \
    -f lavfi -i sine=frequency=523.25:duration=1.5:sample_rate=44100 \
    -c:v mpeg1video -q:v 8 -g 25 -c:a mp2 -b:a 64k -af 'volume=0.3,afade=t=out:st=1.1:d=0.4' \
    -fflags +bitexact -flags +bitexact -f mpeg "$out/klip.mpg"

# ---- pages ----

# page NUMBER TITLE: the page r<NUMBER>.htm, its body on standard input.
page() {
    {
        cat <<EOF
<!DOCTYPE html>
<html lang="ru">
<head>
<meta charset="windows-1251">
<title>$2</title>
<style>
body { font-family: Verdana, "DejaVu Sans", Arial, sans-serif; font-size: 15px; line-height: 1.5;
       color: #1e1e1e; background: #fbfaf6; margin: 0; }
.card { max-width: 34em; margin: 2em auto; padding: 1.2em 1.8em 1.5em; background: #fff;
        border: 1px solid #d8d2c0; border-radius: 10px; box-shadow: 0 2px 8px #0000001a; }
h1 { color: #7a1f1f; font-size: 1.5em; margin: 0.2em 0 0.5em; }
em { color: #1f3a7a; font-style: normal; font-weight: bold; }
ul { padding-left: 1.3em; }
.foot { color: #777; font-size: 0.85em; border-top: 1px solid #e6e0cf; margin-top: 1.4em; padding-top: 0.5em; }
</style>
</head>
<body>
<div class="card">
<h1>$2</h1>
EOF
        cat
        cat <<EOF
<p class="foot">Velkor &mdash; кроссворды из вашего словаря.</p>
</div>
</body>
</html>
EOF
    } | cp1251 "$out/r$1.htm"
}

page 200 'Как рождается кроссворд' <<'EOF'
<p>Сначала рисуют <em>сетку</em>: клетки, в которых встречаются слова. Потом
программа находит в ней все слова по горизонтали и по вертикали и подбирает
для каждого слово из словаря, начиная с тех, у которых больше всего
пересечений.</p>
<p>Если слово не подходит, программа отступает на шаг и пробует другое.
Чем больше словарь, тем быстрее находится решение.</p>
EOF

page 201 'Словарь — лучший друг' <<'EOF'
<p>Хороший кроссворд начинается с хорошего словаря. В словаре Velkor у каждого
слова есть своё <em>толкование</em> &mdash; оно и становится вопросом.</p>
<ul>
<li>Добавляйте свои слова и подсказки в окне корректировки словаря.</li>
<li>Заведите несколько словарей: для детей, для знатоков, по любимой теме.</li>
</ul>
EOF

page 202 'Игры со словами' <<'EOF'
<p>Кроссворд &mdash; не единственная игра со словами. Попробуйте:</p>
<ul>
<li><em>анаграммы</em>: из букв слова &laquo;апельсин&raquo; сложите &laquo;спаниель&raquo;;</li>
<li><em>метаграммы</em>: меняя по одной букве, превратите &laquo;кот&raquo; в &laquo;кит&raquo;;</li>
<li><em>слова из слова</em>: сколько слов спрятано в слове &laquo;переводчик&raquo;?</li>
</ul>
EOF

page 203 'Загадка дня' <<'EOF'
<p>Без окон, без дверей, полна горница людей.</p>
<p>Сидит дед, во сто шуб одет; кто его раздевает, тот слёзы проливает.</p>
<p>Отгадки ищите в огороде: <em>огурец</em> и <em>лук</em>. А в кроссворде
каждая подсказка &mdash; та же маленькая загадка.</p>
EOF

page 204 'Богатство языка' <<'EOF'
<p>У одного слова бывает десяток синонимов: <em>большой, крупный, огромный,
громадный, исполинский</em>&hellip; Поэтому одну и ту же клетку кроссворда
можно заполнить по-разному.</p>
<p>Чем больше синонимов вы знаете, тем легче разгадывать.</p>
EOF

page 205 'Сказка — ложь, да в ней намёк' <<'EOF'
<p>Сказки хранят множество старинных слов: <em>горница, кафтан, терем,
палаты, скатерть-самобранка</em>. Многие из них &mdash; готовые ответы для
кроссворда.</p>
<p>Перечитайте любимую сказку: вдруг в ней найдётся слово, которого нет в
вашем словаре?</p>
EOF

page 206 'Рифма и ритм' <<'EOF'
<p>Поэты &mdash; самые внимательные знатоки слов. Им важно, сколько в слове
слогов и на какой из них падает ударение.</p>
<p>Составителю кроссвордов важно другое: <em>сколько в слове букв</em>.
Но любовь к словам у них общая.</p>
EOF

page 207 'Как вас зовут?' <<'EOF'
<p>Имена тоже слова, и у каждого есть история. <em>Александр</em> значит
&laquo;защитник людей&raquo;, <em>Татьяна</em> восходит к древнему имени
Татий, а <em>Вера, Надежда, Любовь</em> переведены с греческого.</p>
<p>Загляните в словарь имён: найдётся и ваше.</p>
EOF

page 208 'Читайте книги' <<'EOF'
<p>Кто много читает, тот легко разгадывает кроссворды: слова из книг сами
приходят на ум.</p>
<p>Возьмите с полки <em>книгу</em>, журнал или газету и выпишите
незнакомые слова &mdash; из них выйдет отличный новый словарь.</p>
EOF

page 209 'Тренировка для ума' <<'EOF'
<p>Разгадывание кроссвордов &mdash; приятная <em>гимнастика для памяти</em>:
надо вспомнить слово по его смыслу и по уже известным буквам.</p>
<p>Пятнадцать минут в день &mdash; и слова будут вспоминаться всё быстрее.</p>
EOF

# ---- check ----
# Every entry must have a key found in some clue of the starter dictionary.
# Which entry a word shows depends on the order of the list, which changes as
# pictures are shown, so the entries are counted each on its own.
TOOLS=$here python3 - "$out/rek.dat" "$dict" <<'EOF'
import os, sys
sys.dont_write_bytecode = True
sys.path.insert(0, os.environ["TOOLS"])
import charcode

lines = open(sys.argv[1], "rb").read().decode("cp1251").split("\r\n")
ads = [(l[:12].split(" ")[0], l[12:76]) for l in lines if l and not l.startswith("{")]
words, text = [], []
for b in open(sys.argv[2], "rb").read():
    if b == charcode.END:
        if not text:
            break
        words.append("".join(text))
        text = []
    else:
        text.append(charcode.decode_symbol(b) or "?")

def keys(lst):
    rest = lst
    while "!" in rest:
        k, rest = rest.split("!", 1)
        yield k
        if len(rest) < 4:
            break

found = {name: 0 for name, _ in ads}
for w in words:
    answer, clue = w.split(" ", 1)
    match = answer + "  " + clue
    for name, lst in ads:
        if any(" " + k in match for k in keys(lst)):
            found[name] += 1
for name, _ in ads:
    print("%-11s fits %4d words" % (name, found[name]))
bad = [n for n, c in found.items() if c == 0]
if bad:
    sys.exit("fits no word: " + ", ".join(bad))
EOF

for f in slova.jpg slova2.gif bukvy.bmp; do
    printf '%-10s %s  %s bytes\n' "$f" "$(identify -format '%wx%h %m' "$out/$f")" "$(wc -c < "$out/$f")"
done
printf 'klip.mpg   %s s  %s bytes\n' "$(ffprobe -v error -show_entries format=duration -of csv=p=0 "$out/klip.mpg")" \
    "$(wc -c < "$out/klip.mpg")"
