#!/usr/bin/env python3
"""The shipped start folder assets/ is what its generators in tools/ make.

Every generator runs on a copy of tools/ in a scratch folder, so that it
writes a scratch assets/ beside the copy and never the checked-in one, in
the order in which they build on each other: the help pages, vk.dat (from
files/settingsfile.h), the export templates, the starter dictionary (from
the thesaurus of the Debian package mythes-ru), the reward pictures
(ImageMagick), the sounds (sox), the advertisements (ImageMagick, ffmpeg;
their keys are checked against the dictionary just made) and last the
sample crossword, which the program itself builds and saves on a start
folder made of all the others. The scratch folder must then hold exactly
the files of assets/, each the same byte for byte: an asset changed by hand,
or a source changed without running its generator, fails here.

Every generator is deterministic: the random parts of the pictures, the
dictionary and the sample crossword come from fixed seeds, sox runs without
dither, ffmpeg writes bit-exact output. The bytes of the pictures, sounds,
clip and dictionary depend on the versions of ImageMagick, sox, ffmpeg and
mythes-ru that scripts/setup installs from the distribution: on another
release of it, the assets are made anew with the same tools.

Usage: assets_test.py MAKE_SAMPLE_CROSSWORD   (the built tool's path)
"""

import filecmp
import os
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))


def files_under(folder):
    found = set()
    for base, _, names in os.walk(folder):
        for name in names:
            found.add(os.path.relpath(os.path.join(base, name), folder))
    return found


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    sample_tool = os.path.abspath(sys.argv[1])
    scratch = tempfile.mkdtemp(prefix="velkor-assets-")
    try:
        shutil.copytree(os.path.join(ROOT, "tools"), os.path.join(scratch, "tools"))
        os.makedirs(os.path.join(scratch, "files"))
        shutil.copy(os.path.join(ROOT, "files", "settingsfile.h"), os.path.join(scratch, "files"))
        made = os.path.join(scratch, "assets")
        env = dict(os.environ, QT_QPA_PLATFORM="offscreen", VELKOR_NO_SOUND="1")
        steps = [
            ["sh", "tools/make_help.sh"],
            [sys.executable, "tools/make_vkdat.py"],
            [sys.executable, "tools/make_export_templates.py"],
            [sys.executable, "tools/make_dictionary.py"],
            ["sh", "tools/make_pictures.sh"],
            ["sh", "tools/make_sounds.sh"],
            ["sh", "tools/make_adverts.sh"],
            [sample_tool, "1", made],
        ]
        for step in steps:
            run = subprocess.run(step, cwd=scratch, env=env, capture_output=True, text=True, timeout=600)
            if run.returncode != 0:
                print(" ".join(step), "failed with", run.returncode)
                print(run.stdout[-3000:], run.stderr[-3000:])
                return 1
        shipped = os.path.join(ROOT, "assets")
        wanted, got = files_under(shipped), files_under(made)
        problems = ["not made by any generator: " + f for f in sorted(wanted - got)]
        problems += ["made but not shipped: " + f for f in sorted(got - wanted)]
        problems += ["differs from its generator's output: " + f for f in sorted(wanted & got)
                     if not filecmp.cmp(os.path.join(shipped, f), os.path.join(made, f), shallow=False)]
        for p in problems:
            print(p)
        if problems:
            return 1
        print("%d assets made again byte for byte" % len(wanted))
        return 0
    finally:
        shutil.rmtree(scratch, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
