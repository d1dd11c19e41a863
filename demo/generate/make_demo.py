#!/usr/bin/env python3
"""Makes the demo's generated content: the pictures of system.pkd and bg.pkd, the story's scripts, and the
loose sounds and opening movie of the game folder.
usage: make_demo.py SYSTEM_DIR BG_DIR GAME_DIR"""
import os
import sys

import opening
import pictures
import sounds
import story

HERE = os.path.dirname(os.path.abspath(__file__))


def main(system_dir, bg_dir, game_dir):
    pictures.write_all(system_dir, bg_dir)
    story.write_all(os.path.join(HERE, "..", "story"), system_dir)
    sounds.write_all(game_dir)
    shown = [os.path.join(bg_dir, "BG", "sky_dawn.png"), os.path.join(bg_dir, "BG", "cape_morning.png"),
             os.path.join(system_dir, "SYSTEM", "TITLE", "title.png")]
    opening.write(shown, [os.path.join(game_dir, "DATA", folder, "opening") for folder in ("1", "2")])


if __name__ == "__main__":
    if len(sys.argv) != 4:
        raise SystemExit(__doc__)
    main(*sys.argv[1:])
