"""The demo's sounds, synthesised: the seven system sounds and the story's bell and surf (WAV), the
title music, the fog's music and the voices (Ogg Vorbis through oggenc). Mono, 22,050 Hz: the engine resamples."""
import math
import os
import random
import subprocess
import tempfile
import wave
import zlib
from array import array

RATE = 22050
TAU = 2 * math.pi


def silence(seconds):
    return array("f", bytes(4 * int(seconds * RATE)))


def add(mix, start, sound, gain=1.0):
    """Adds a sound into a mix from a time in seconds, growing the mix when needed."""
    o = int(start * RATE)
    if len(mix) < o + len(sound):
        mix.extend(array("f", bytes(4 * (o + len(sound) - len(mix)))))
    for i, v in enumerate(sound):
        mix[o + i] += v * gain


def tone(freq, seconds, partials=((1, 1.0),), decay=3.0, attack=0.005):
    """Decaying partials: (frequency ratio, amplitude) pairs, each decaying faster the higher it is."""
    n = int(seconds * RATE)
    out = array("f", bytes(4 * n))
    for ratio, amp in partials:
        step = TAU * freq * ratio / RATE
        fall = math.exp(-decay * math.sqrt(ratio) / RATE)
        level = amp
        for i in range(n):
            out[i] += math.sin(step * i) * level
            level *= fall
    ramp = max(1, int(attack * RATE))
    for i in range(min(ramp, n)):
        out[i] *= i / ramp
    for i in range(max(0, n - 200), n):  # no click at the cut
        out[i] *= (n - i) / 200
    return out


BELL = ((0.5, 0.35), (1.0, 1.0), (1.19, 0.5), (1.56, 0.35), (2.0, 0.3), (2.51, 0.2), (3.0, 0.12))
PLUCK = ((1, 1.0), (2, 0.35), (3, 0.12))


def sweep(f0, f1, seconds, shape=lambda p: math.sin(p)):
    n = int(seconds * RATE)
    out, phase = array("f", bytes(4 * n)), 0.0
    for i in range(n):
        t = i / n
        phase += TAU * (f0 + (f1 - f0) * t) / RATE
        out[i] = shape(phase) * math.sin(math.pi * t) ** 0.5
    return out


def click(seconds, freq, seed):
    rnd = random.Random(seed)
    n = int(seconds * RATE)
    return array("f", (math.sin(TAU * freq * i / RATE) * math.exp(-i / (0.004 * RATE)) * 0.8 +
                       rnd.uniform(-0.3, 0.3) * math.exp(-i / (0.001 * RATE)) for i in range(n)))


def square(p):
    return 0.6 if math.sin(p) >= 0 else -0.6


def system_sounds():
    ok = silence(0)
    add(ok, 0, tone(1318.5, 0.12, PLUCK, 18), 0.5)
    add(ok, 0.06, tone(1760, 0.2, PLUCK, 14), 0.5)
    cancel = sweep(700, 420, 0.16)
    logo = tone(392, 3.0, BELL, 1.4)
    test = tone(523.25, 0.9, BELL, 3.0)
    watch = silence(1.0)
    add(watch, 0, click(0.04, 2400, 1), 0.7)
    add(watch, 0.5, click(0.04, 1800, 2), 0.6)
    beep1 = sweep(1000, 1000, 0.08, square)
    beep2 = sweep(330, 220, 0.5, lambda p: square(p) * 0.7 + 0.3 * math.sin(3 * p))
    return {"ok.wav": ok, "cancel.wav": cancel, "logo.wav": logo, "test.wav": test,
            "watch01.wav": watch, "beep01.wav": beep1, "beep02.wav": beep2}


def note(name):
    """Frequency of a note name such as A4 or C#5."""
    steps = {"C": -9, "D": -7, "E": -5, "F": -4, "G": -2, "A": 0, "B": 2}[name[0]]
    if "#" in name:
        steps += 1
    return 440 * 2 ** ((steps + 12 * (int(name[-1]) - 4)) / 12)


def title_music():
    """A slow waltz, A minor, F, C, G, twice: arpeggios, a bass and a bell melody; about 34 s and
    it loops cleanly since its last bar leads back to the first."""
    beat = 60 / 84
    chords = [("A2", ["A3", "C4", "E4"]), ("F2", ["F3", "A3", "C4"]), ("C3", ["G3", "C4", "E4"]), ("G2", ["G3", "B3", "D4"])]
    melody = ["E5", "", "D5", "C5", "", "", "C5", "", "B4", "A4", "", "", "G4", "", "C5", "E5", "", "",
              "D5", "", "B4", "G4", "", "", "A4", "", "C5", "E5", "", "", "F5", "", "E5", "C5", "", "",
              "E5", "", "G5", "E5", "", "D5", "B4", "", "", "D5", "", ""]
    mix = silence(0)
    pluck, bells, basses = {}, {}, {}
    bar = 0
    for _ in range(2):
        for root, tones in chords:
            for half in range(2):
                start = (bar * 3) * beat
                if root not in basses:
                    basses[root] = tone(note(root), 2.2, PLUCK, 1.6, 0.02)
                add(mix, start, basses[root], 0.35)
                for b in range(3):
                    for k, n in enumerate(tones if half == 0 else list(reversed(tones))):
                        if n not in pluck:
                            pluck[n] = tone(note(n), 1.2, PLUCK, 4.0, 0.01)
                        add(mix, start + (b + k / 3) * beat, pluck[n], 0.12)
                bar += 1
    for i, n in enumerate(melody * 2):
        if n:
            if n not in bells:
                bells[n] = tone(note(n), 1.8, BELL, 2.2)
            add(mix, i * beat, bells[n], 0.16)
    return mix[:int(bar * 3 * beat * RATE)]


VOWELS = {"a": (800, 1200), "i": (300, 2300), "u": (350, 1300), "e": (450, 1900), "o": (500, 850)}


def voice(syllables, pitch, seed):
    """A murmur shaped like speech: voiced syllables with vowel formants and a falling pitch line, so that
    a page plays something of its speaker's voice without any words."""
    rnd = random.Random(seed)
    mix = silence(0)
    at = 0.05
    for k, vowel in enumerate(syllables):
        length = rnd.uniform(0.11, 0.18) * (1.6 if k == len(syllables) - 1 else 1)
        f1, f2 = VOWELS[vowel]
        n = int(length * RATE)
        out = array("f", bytes(4 * n))
        f0 = pitch * (1.08 - 0.16 * k / max(1, len(syllables) - 1)) * rnd.uniform(0.97, 1.03)
        for h in range(1, int(3200 / f0)):
            fh = f0 * h
            amp = (math.exp(-((fh - f1) / 160) ** 2) + 0.6 * math.exp(-((fh - f2) / 220) ** 2) + 0.02) / h ** 0.5
            step = TAU * fh / RATE
            for i in range(n):
                out[i] += math.sin(step * i) * amp
        for i in range(n):
            out[i] *= math.sin(math.pi * i / n) ** 0.7 * 0.35
        add(mix, at, out)
        at += length * 0.85
    return mix


VOICES = {
    "minato01": ("aoia", 130), "minato02": ("eauoa", 125),
    "shiori01": ("oaie", 250), "shiori02": ("aiaoe", 260), "shiori03": ("uaoi", 245),
    "gen01": ("oaua", 105),
}


def waves():
    """Surf for a looping channel: low noise that swells twice in four seconds and ends where it began."""
    rnd = random.Random(11)
    n = 4 * RATE
    out, low, lower = array("f", bytes(4 * n)), 0.0, 0.0
    for i in range(n):
        low += (rnd.uniform(-1, 1) - low) * 0.08
        lower += (low - lower) * 0.3
        out[i] = lower * (0.35 + 0.65 * math.sin(2 * math.pi * i / n) ** 2)
    return out


def script_sounds():
    """The sounds the story's scripts load from SOUND/SE: the cape's bell and the surf."""
    bell = silence(0)
    add(bell, 0, tone(note("A3"), 4.0, BELL, 0.9), 0.8)
    return {"bell.wav": bell, "waves.wav": waves()}


def fog_music():
    """The fog's theme: a slow D minor drone with a bell answering far off, 16 s, looping cleanly."""
    beat = 1.0
    mix = silence(16 * beat)
    pads = {}
    for bar, (low, high) in enumerate((("D3", "A3"), ("A#2", "F3"), ("C3", "G3"), ("A2", "E3"))):
        for n in (low, high):
            if n not in pads:
                pads[n] = tone(note(n), 4.6, PLUCK, 0.6, 0.6)
            add(mix, bar * 4 * beat, pads[n], 0.22)
    for at, n in ((1.0, "D5"), (3.0, "A4"), (6.0, "F5"), (9.0, "E5"), (11.5, "C5"), (14.0, "A4")):
        add(mix, at * beat, tone(note(n), 2.0, BELL, 2.5), 0.12)
    for i in range(len(mix)):  # what rings past the end comes in again at the start
        if i >= 16 * beat * RATE:
            mix[i - int(16 * beat * RATE)] += mix[i]
    return mix[:int(16 * beat * RATE)]


def write_wav(path, samples):
    peak = max(1e-9, max(abs(v) for v in samples))
    gain = min(1.0, 0.9 / peak) * 32767
    data = array("h", (int(v * gain) for v in samples))
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(data.tobytes())


def write_ogg(path, samples):
    with tempfile.TemporaryDirectory() as work:
        source = os.path.join(work, "sound.wav")
        write_wav(source, samples)
        # A serial number of its own keeps the file the same from build to build.
        serial = str(zlib.crc32(os.path.basename(path).encode()) & 0x7FFFFFFF)
        subprocess.run(["oggenc", "-Q", "-q", "3", "-s", serial, "-o", path, source], check=True)


def write_all(root):
    """Writes the loose sound files below the game folder root."""
    system = os.path.join(root, "SOUND", "SE", "SYSTEM")
    os.makedirs(system, exist_ok=True)
    for name, samples in system_sounds().items():
        write_wav(os.path.join(system, name), samples)
    for name, samples in script_sounds().items():
        write_wav(os.path.join(root, "SOUND", "SE", name), samples)
    os.makedirs(os.path.join(root, "SOUND", "BGM"), exist_ok=True)
    write_ogg(os.path.join(root, "SOUND", "BGM", "title.ogg"), title_music())
    write_ogg(os.path.join(root, "SOUND", "BGM", "fog.ogg"), fog_music())
    os.makedirs(os.path.join(root, "SOUND", "VOICE"), exist_ok=True)
    for name, (syllables, pitch) in VOICES.items():
        write_ogg(os.path.join(root, "SOUND", "VOICE", name + ".ogg"), voice(syllables, pitch, zlib.crc32(name.encode())))
