"""The story's movie "f1add.mpg", the bell of the last scene: the night sea turns into the lamp room
while the bell strikes twice, with a caption; MPEG-1 video and layer II sound by ffmpeg, as the
opening. The script names it "f1add.mpg"; the file itself goes without its extension, as the movie
commands look it up."""
import os
import shutil
import subprocess
import tempfile

import sounds
from captions import font_file
from opening import fade_alpha

LENGTH = 6.0
CAPTION = "帰る者のための鐘"


def music():
    mix = sounds.silence(LENGTH)
    for at in (0.6, 2.4):
        sounds.add(mix, at, sounds.tone(sounds.note("A3"), 3.4, sounds.BELL, 0.9), 0.5)
    length = int(LENGTH * sounds.RATE)
    mix = mix[:length]
    for i in range(length - sounds.RATE // 2, length):
        mix[i] *= (length - i) / (sounds.RATE // 2)
    return mix


def write(first, second, out_paths):
    """first, second: 800 x 600 PNG files; the movie is written to every path of out_paths."""
    with tempfile.TemporaryDirectory() as work:
        sound = os.path.join(work, "bell.wav")
        sounds.write_wav(sound, music())
        text_file = os.path.join(work, "caption.txt")
        with open(text_file, "w", encoding="utf-8") as f:
            f.write(CAPTION)
        blend = 1.5
        first_length, second_length = LENGTH / 2, LENGTH / 2 + blend
        graph = ("[0:v]format=yuv420p[a];[1:v]format=yuv420p,drawtext=fontfile=%s:textfile=%s:fontsize=40:"
                 "fontcolor=white:borderw=2:bordercolor=0x101830:x=(w-text_w)/2:y=h-140:alpha='%s'[b];"
                 "[a][b]xfade=transition=fade:duration=%g:offset=%g,fade=t=in:d=0.5,fade=t=out:st=%g:d=0.8[v]") % (
            font_file(), text_file, fade_alpha(1.0, second_length - 0.4), blend, first_length - blend, LENGTH - 0.8)
        movie = os.path.join(work, "f1add.mpg")
        subprocess.run(["ffmpeg", "-v", "error", "-y", "-loop", "1", "-framerate", "25", "-t", str(first_length),
                        "-i", first, "-loop", "1", "-framerate", "25", "-t", str(second_length), "-i", second, "-i", sound,
                        "-filter_complex", graph, "-map", "[v]", "-map", "2:a", "-c:v", "mpeg1video", "-b:v", "2500k",
                        "-c:a", "mp2", "-b:a", "128k", "-ar", "44100", "-shortest", "-f", "mpeg", movie], check=True)
        for path in out_paths:
            os.makedirs(os.path.dirname(path), exist_ok=True)
            shutil.copyfile(movie, path)
