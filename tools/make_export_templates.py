#!/usr/bin/env python3
"""Write assets/pic/b0 and assets/pic/b2, the templates of the exported page.

The export copies b0 line by line to the top of the page, then writes the
caption, the picture and the two clue lists, then copies b2.  The program
writes the page in Windows-1251 with CR LF line ends and copies the
templates byte for byte, so they ship in the same form.  The page's own
lines come as runs of <font> tags without line breaks; the style sheet below
starts every clue on a line of its own and sets the page in a readable
column.  Users may edit both files; lines longer than 255 characters are
cut by the export.
"""
import pathlib

root = pathlib.Path(__file__).resolve().parent.parent
out = root / "assets" / "pic"

B0 = """\
<!DOCTYPE html>
<html lang="ru">
<head>
<meta charset="windows-1251">
<title>Кроссворд</title>
<style>
body { background: #fbfaf6; color: #1e1e1e; margin: 0; }
.page { max-width: 46em; margin: 0 auto; padding: 1.2em 1.6em 2.5em; }
img { border: 1px solid #808080; max-width: 100%; height: auto; }
p { line-height: 1.55; margin: 1em 0 0.4em; }
/* Every clue begins with its number in this colour: start it on a new line. */
font[color="#804040"]::before { content: ""; display: block; }
font[color="#804040"] strong { font-size: 1.05em; }
.foot { border-top: 1px solid #d8d2c0; margin-top: 2.5em; padding-top: 0.5em;
        color: #808080; font-size: 0.85em; text-align: center; }
</style>
</head>
<body>
<div class="page">
"""

B2 = """\
<p class="foot">Кроссворд составлен программой Velkor</p>
</div>
</body>
</html>
"""


def write(name, text):
    for line in text.splitlines():
        assert len(line.encode("cp1251")) <= 255, (name, line)
    data = text.replace("\n", "\r\n").encode("cp1251")
    (out / name).write_bytes(data)
    print(f"{name}  {len(data)} bytes")


out.mkdir(parents=True, exist_ok=True)
write("b0", B0)
write("b2", B2)
