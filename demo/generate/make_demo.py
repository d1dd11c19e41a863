#!/usr/bin/env python3
"""Makes the demo's generated content: the pictures of system.pkd, bg.pkd and chr.pkd, the story's
scripts, and the loose sounds and movies of the game folder.
usage: make_demo.py SYSTEM_DIR BG_DIR CHR_DIR GAME_DIR"""
import os
import sys

import characters
import movie
import opening
import pictures
import sounds
import story

HERE = os.path.dirname(os.path.abspath(__file__))


def main(system_dir, bg_dir, chr_dir, game_dir):
    pictures.write_all(system_dir, bg_dir)
    characters.write_all(chr_dir)
    story.write_all(os.path.join(HERE, "..", "story"), system_dir)
    sounds.write_all(game_dir)
    shown = [os.path.join(bg_dir, "BG", "sky_dawn.png"), os.path.join(bg_dir, "BG", "cape_morning.png"),
             os.path.join(system_dir, "SYSTEM", "TITLE", "title.png")]
    opening.write(shown, [os.path.join(game_dir, "DATA", folder, "opening") for folder in ("1", "2")])
    movie.write(os.path.join(bg_dir, "BG", "night_sea.png"), os.path.join(bg_dir, "BG", "lamp_room.png"),
                [os.path.join(game_dir, "DATA", folder, "f1add") for folder in ("1", "2")])


if __name__ == "__main__":
    if len(sys.argv) != 5:
        raise SystemExit(__doc__)
    main(*sys.argv[1:])
