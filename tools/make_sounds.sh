#!/bin/sh
# Make the sound effects assets/snd/e1.wav .. e6.wav (there is no e2) with sox.
#
#   e1  a crossword file was loaded          soft two-partial chime
#   e3  a build ended without a crossword    low falling tone
#   e4  a build completed                    bright rising two-note
#   e5  the check found wrong answers        short soft double buzz
#   e6  every answer right: the reward       little rising arpeggio
#
# All 16-bit PCM, mono, 22050 Hz, under a second.  Dither is off (-D) so
# that every run writes the same bytes.
set -eu

here=$(cd "$(dirname "$0")" && pwd)
out="$here/../assets/snd"
mkdir -p "$out"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

FMT="-r 22050 -c 1 -b 16 -e signed-integer"

# note FILE START LENGTH FREQ: a sine with its octave, a quick attack and a
# bell-like decay, placed START seconds into the file.
note() {
    sox -D -n $FMT "$1" synth "$3" sine "$4" synth "$3" sine mix "$(echo "$4 * 2" | bc -l)" \
        gain -8 fade h 0.006 "$3" "$(echo "$3 * 0.85" | bc -l)" pad "$2" 0
}

# finish OUT INPUT..: mix the parts, level them and write the effect.
finish() {
    name=$1; shift
    if [ $# -gt 1 ]; then
        sox -D -m "$@" $FMT "$tmp/mix.wav"
    else
        cp "$1" "$tmp/mix.wav"
    fi
    sox -D "$tmp/mix.wav" $FMT "$out/$name.wav" gain -n -4
}

# e1: a soft chime, E6 over A5, 0.4 s.
note "$tmp/a.wav" 0 0.40 1318.5
note "$tmp/b.wav" 0.03 0.37 880
finish e1 "$tmp/a.wav" "$tmp/b.wav"

# e3: a low tone falling a fifth, 0.6 s, warm (triangle through a low-pass).
sox -D -n $FMT "$tmp/fall.wav" synth 0.6 triangle 330:220 \
    lowpass 1200 fade q 0.02 0.6 0.35
finish e3 "$tmp/fall.wav"

# e4: two rising notes, G5 then C6 ringing on, 0.55 s.
note "$tmp/a.wav" 0 0.18 784
note "$tmp/b.wav" 0.14 0.41 1046.5
finish e4 "$tmp/a.wav" "$tmp/b.wav"

# e5: two short low buzzes, a pair of detuned saws softened by a low-pass.
sox -D -n $FMT "$tmp/bz.wav" synth 0.12 sawtooth 147 synth 0.12 sawtooth mix 155 \
    lowpass 700 fade q 0.01 0.12 0.04
sox -D -n $FMT "$tmp/gap.wav" trim 0 0.06
sox -D "$tmp/bz.wav" "$tmp/gap.wav" "$tmp/bz.wav" $FMT "$tmp/buzz.wav"
finish e5 "$tmp/buzz.wav"

# e6: C5 E5 G5 C6, each note ringing under the next, the last one longest.
note "$tmp/a.wav" 0.00 0.50 523.25
note "$tmp/b.wav" 0.10 0.45 659.25
note "$tmp/c.wav" 0.20 0.40 784
note "$tmp/d.wav" 0.30 0.45 1046.5
finish e6 "$tmp/a.wav" "$tmp/b.wav" "$tmp/c.wav" "$tmp/d.wav"

for f in e1 e3 e4 e5 e6; do
    printf '%s.wav  %s s  %s bytes\n' "$f" "$(soxi -D "$out/$f.wav")" "$(wc -c < "$out/$f.wav")"
done
