"""The opening movie: three of the demo's pictures with captions fading over them and a bell theme,
put together by ffmpeg as an MPEG-1 system stream (MPEG-1 video, MPEG-1 layer II sound)."""
import os
import shutil
import subprocess
import tempfile

import sounds
from captions import font_file

SCENE = 4.0   # seconds each picture shows
BLEND = 1.0   # seconds of each cross-fade
CAPTIONS = ["この町では、毎朝ひとつ、鐘が鳴る。", "けれど、その朝――鐘は二度鳴った。", ""]


def music():
    mix = sounds.silence(0)
    for i, (name, at) in enumerate((("A4", 0.2), ("E4", 1.6), ("A4", 4.0), ("A4", 4.8), ("C5", 8.2), ("E5", 9.0))):
        sounds.add(mix, at, sounds.tone(sounds.note(name), 3.0, sounds.BELL, 1.5), 0.4 if i != 3 else 0.3)
    length = int((3 * SCENE - 2 * BLEND) * sounds.RATE)
    mix = mix[:length] if len(mix) >= length else mix + sounds.silence((length - len(mix)) / sounds.RATE)
    for i in range(length - sounds.RATE, length):
        mix[i] *= (length - i) / sounds.RATE
    return mix


def fade_alpha(start, end):
    return "if(lt(t,%.2f),0,if(lt(t,%.2f),(t-%.2f)/0.6,if(lt(t,%.2f),1,max(0,(%.2f-t)/0.6))))" % (
        start, start + 0.6, start, end - 0.6, end)


def write(pictures, out_paths):
    """pictures: three 800 x 600 PNG files; the movie is written to every path of out_paths."""
    with tempfile.TemporaryDirectory() as work:
        sound = os.path.join(work, "music.wav")
        sounds.write_wav(sound, music())
        inputs, graph = [], []
        for i, picture in enumerate(pictures):
            inputs += ["-loop", "1", "-framerate", "25", "-t", str(SCENE), "-i", picture]
            chain = "[%d:v]format=yuv420p" % i
            if CAPTIONS[i]:
                text_file = os.path.join(work, "caption%d.txt" % i)
                with open(text_file, "w", encoding="utf-8") as f:
                    f.write(CAPTIONS[i])
                chain += (",drawtext=fontfile=%s:textfile=%s:fontsize=34:fontcolor=white:borderw=2:bordercolor=0x101830:"
                          "x=(w-text_w)/2:y=h-120:alpha='%s'" % (font_file(), text_file, fade_alpha(0.6, SCENE - 0.4)))
            graph.append(chain + "[s%d]" % i)
        graph.append("[s0][s1]xfade=transition=fade:duration=%g:offset=%g[a]" % (BLEND, SCENE - BLEND))
        graph.append("[a][s2]xfade=transition=fade:duration=%g:offset=%g,fade=t=in:d=1,fade=t=out:st=%g:d=1[v]" % (
            BLEND, 2 * SCENE - 2 * BLEND, 3 * SCENE - 2 * BLEND - 1))
        script = os.path.join(work, "graph.txt")
        with open(script, "w") as f:
            f.write(";\n".join(graph))
        movie = os.path.join(work, "opening.mpg")
        subprocess.run(["ffmpeg", "-v", "error", "-y"] + inputs + ["-i", sound, "-filter_complex_script", script,
                        "-map", "[v]", "-map", "%d:a" % len(pictures), "-c:v", "mpeg1video", "-b:v", "3000k",
                        "-c:a", "mp2", "-b:a", "128k", "-ar", "44100", "-shortest", "-f", "mpeg", movie], check=True)
        for path in out_paths:
            os.makedirs(os.path.dirname(path), exist_ok=True)
            shutil.copyfile(movie, path)
