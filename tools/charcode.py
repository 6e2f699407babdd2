"""The one-byte character code of the program's data files (.dct, .vk).

The same table is defined once in the C++ code; keep the two identical.

82 symbols, by index 0..81:
  0        blank
  1..32    а..я  (Windows-1251 0xE0..0xFF, no ё)
  33..64   А..Я  (Windows-1251 0xC0..0xDF)
  65..74   0..9
  75..81   . , - ! ? ( )
The symbol of index i is stored as the byte i + 1 (1..82).  Byte 0 ends an
entry; byte 127 is written for any character outside the alphabet.
"""

END = 0
OUTSIDE = 127

ALPHABET = (
    " "
    + bytes(range(0xE0, 0x100)).decode("cp1251")
    + bytes(range(0xC0, 0xE0)).decode("cp1251")
    + "0123456789"
    + ".,-!?()"
)
assert len(ALPHABET) == 82

_CODE = {c: i + 1 for i, c in enumerate(ALPHABET)}


def in_alphabet(c):
    return c in _CODE


def encode(text):
    """The bytes of `text`, without the end code."""
    return bytes(_CODE.get(c, OUTSIDE) for c in text)


def decode_symbol(byte):
    """The symbol of a code byte, or None for a byte that is no symbol code."""
    if 1 <= byte <= len(ALPHABET):
        return ALPHABET[byte - 1]
    return None
