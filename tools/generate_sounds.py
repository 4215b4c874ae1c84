#!/usr/bin/env python3
"""Synthesises the game's music and sound effects into the common audio folder.

Everything is computed here from sine waves, noise and envelopes, so the sounds are ours and the
same script always gives the same WAV bytes. WAV files are written with the standard library;
OGG and MP3 files are encoded from a temporary WAV with oggenc (vorbis-tools) and lame, which only
this script needs, never the build. Run it after changing a sound and commit what it writes:

    tools/generate_sounds.py [--out content/Assets/AssetBundles/CommonAudio]
"""

import argparse
import math
import os
import random
import shutil
import struct
import subprocess
import sys
import tempfile
import wave
from array import array

RATE = 22050
# Music sits under the effects: its peak is well below theirs. The jet's whoosh plays at a fifth
# of full volume, so it is made dense and loud to be heard over the music all the same.
MUSIC_PEAK = 0.22
EFFECT_PEAK = 0.8
WATER_PEAK = 1.0

# ---- buffers and primitives -------------------------------------------------------------------


def silence(seconds):
    return array("f", bytes(4 * int(round(seconds * RATE))))


def add_into(buffer, start_seconds, samples, wrap=False):
    """Mixes `samples` into `buffer`; with `wrap`, what runs past the end continues at the start,
    so a looping track has no seam."""
    start = int(round(start_seconds * RATE))
    length = len(buffer)
    for i, value in enumerate(samples):
        index = start + i
        if index >= length:
            if not wrap:
                break
            index %= length
        buffer[index] += value


def envelope(n, attack, release, total):
    """Linear attack, flat hold, linear release, in seconds."""
    t = n / RATE
    if t < attack:
        return t / attack
    if t > total - release:
        return max(0.0, (total - t) / release)
    return 1.0


def tone(frequency, seconds, partials=((1, 1.0),), attack=0.01, release=0.05, decay=0.0,
         vibrato=0.0):
    """A note of harmonic (or given) partials, with an exponential decay rate per second."""
    out = array("f")
    count = int(round(seconds * RATE))
    for n in range(count):
        t = n / RATE
        wobble = 1.0 + vibrato * math.sin(2 * math.pi * 5.0 * t)
        value = sum(a * math.sin(2 * math.pi * frequency * k * wobble * t) for k, a in partials)
        out.append(value * envelope(n, attack, release, seconds) * math.exp(-decay * t))
    return out


def noise(seconds, seed, smoothing):
    """White noise through a one-pole low-pass: `smoothing` near 1 is darker."""
    rng = random.Random(seed)
    out, state = array("f"), 0.0
    for _ in range(int(round(seconds * RATE))):
        state = smoothing * state + (1 - smoothing) * rng.uniform(-1, 1)
        out.append(state)
    return out


def normalise(buffer, peak):
    highest = max(abs(v) for v in buffer) or 1.0
    scale = peak / highest
    for i, value in enumerate(buffer):
        buffer[i] = value * scale
    return buffer


def midi(note):
    return 440.0 * 2 ** ((note - 69) / 12)


# ---- music ------------------------------------------------------------------------------------

PAD = ((1, 1.0), (2, 0.3), (3, 0.12))
PLUCK = ((1, 1.0), (2, 0.45), (3, 0.2), (4, 0.08))
BASS = ((1, 1.0), (2, 0.25))
MAJOR_PENTATONIC = (0, 2, 4, 7, 9)


class Track:
    """A calm looping tune: pad chords, a soft bass and a plucked melody over a chord cycle.

    Chords are given as scale-free semitone offsets of their root from the key; each bar holds one
    chord. The melody walks the key's major pentatonic and leans on chord tones on strong beats.
    """

    def __init__(self, key, bpm, chords, bars, seed, melody_density):
        self.key, self.bpm, self.chords, self.bars = key, bpm, chords, bars
        self.seed, self.melody_density = seed, melody_density
        self.beat = 60.0 / bpm

    def seconds(self):
        return self.bars * 4 * self.beat

    def render(self):
        music = silence(self.seconds())
        rng = random.Random(self.seed)
        for bar in range(self.bars):
            root = self.key + self.chords[bar % len(self.chords)]
            start = bar * 4 * self.beat
            self.pad(music, start, root)
            self.bass(music, start, root)
            self.melody(music, start, root, rng)
        return normalise(music, MUSIC_PEAK)

    def pad(self, music, start, root):
        length = 4 * self.beat
        for interval in (0, 4, 7):
            note = tone(midi(root + interval), length + 0.6, PAD, attack=0.6, release=0.8)
            add_into(music, start, [v * 0.16 for v in note], wrap=True)

    def bass(self, music, start, root):
        for beat in (0, 2):
            note = tone(midi(root - 12), 1.6 * self.beat, BASS, attack=0.02, release=0.3, decay=1.2)
            add_into(music, start + beat * self.beat, [v * 0.35 for v in note], wrap=True)

    def melody(self, music, start, root, rng):
        scale = [self.key + 12 + step + octave for octave in (0, 12) for step in MAJOR_PENTATONIC]
        chord_tones = [n for n in scale if (n - root) % 12 in (0, 4, 7)]
        for eighth in range(8):
            if rng.random() > self.melody_density and eighth % 4:
                continue
            pool = chord_tones if eighth % 4 == 0 else scale
            note = tone(midi(rng.choice(pool)), 0.9 * self.beat, PLUCK, attack=0.005, release=0.2,
                        decay=3.0)
            add_into(music, start + eighth * self.beat / 2, [v * 0.3 for v in note], wrap=True)


# Keys as MIDI notes of the tonic; chords as offsets from it (I, vi, IV, V and friends).
TRACKS = {
    "bgm_bg": Track(key=53, bpm=84, chords=(0, 9, 5, 7), bars=8, seed=11, melody_density=0.35),
    "bgm_1": Track(key=55, bpm=100, chords=(0, 5, 9, 7), bars=12, seed=21, melody_density=0.5),
    "bgm_2": Track(key=57, bpm=104, chords=(0, 7, 9, 5), bars=12, seed=31, melody_density=0.55),
    "bgm_3": Track(key=52, bpm=108, chords=(0, 9, 2, 7), bars=12, seed=41, melody_density=0.6),
}

# ---- effects ----------------------------------------------------------------------------------


def water():
    """A whoosh of rushing water with rising bloops: bright noise swelling fast and fading, driven
    into soft saturation so it stays dense (little below its peak)."""
    length = 1.1
    dark = noise(length, seed=5, smoothing=0.9)
    hiss = noise(length, seed=8, smoothing=0.55)
    out = array("f", (0.7 * a + 0.5 * b for a, b in zip(dark, hiss)))
    for n in range(len(out)):
        t = n / RATE
        swell = min(1.0, t / 0.06) * math.exp(-2.2 * max(0.0, t - 0.06))
        out[n] *= swell
    rng = random.Random(6)
    for _ in range(9):
        start, size = rng.uniform(0.03, 0.7), rng.uniform(0.05, 0.12)
        base = rng.uniform(300, 700)
        bloop = array("f")
        for n in range(int(size * RATE)):
            t = n / RATE
            frequency = base * (1 + 3 * t / size)
            bloop.append(math.sin(2 * math.pi * frequency * t) * math.sin(math.pi * t / size) * 0.3)
        add_into(out, start, bloop)
    out = normalise(out, 1.0)
    return normalise(array("f", (math.tanh(3.0 * v) for v in out)), WATER_PEAK)


def btn():
    """A short plastic click: a knock with a little body."""
    out = tone(1150, 0.12, ((1, 1.0), (2.7, 0.4)), attack=0.001, release=0.02, decay=45)
    add_into(out, 0, [v * 0.5 for v in noise(0.015, seed=7, smoothing=0.3)])
    return normalise(out, EFFECT_PEAK)


def correct():
    """A bright two-note chime, the second note a fifth above the first."""
    bell = ((1, 1.0), (2.76, 0.35), (5.4, 0.12))
    out = silence(0.9)
    add_into(out, 0.0, tone(midi(88), 0.5, bell, attack=0.003, release=0.1, decay=6))
    add_into(out, 0.14, tone(midi(95), 0.76, bell, attack=0.003, release=0.2, decay=5))
    return normalise(out, EFFECT_PEAK)


def success():
    """A short fanfare: a rising major arpeggio and a held chord."""
    brass = ((1, 1.0), (2, 0.6), (3, 0.4), (4, 0.25), (5, 0.12))
    out = silence(2.0)
    for i, note in enumerate((60, 64, 67)):
        add_into(out, i * 0.15, tone(midi(note), 0.2, brass, attack=0.02, release=0.06))
    for note in (60, 64, 67, 72):
        add_into(out, 0.45, tone(midi(note), 1.5, brass, attack=0.03, release=0.6, vibrato=0.004))
    return normalise(out, EFFECT_PEAK)


def click():
    """A crisp UI tick, shorter and higher than the jet click."""
    out = tone(3800, 0.05, ((1, 1.0), (1.5, 0.3)), attack=0.0005, release=0.01, decay=90)
    return normalise(out, EFFECT_PEAK * 0.7)


# The file each sound is shipped as.
OUTPUTS = {
    "bgm_bg.wav": lambda: TRACKS["bgm_bg"].render(),
    "bgm_1.ogg": lambda: TRACKS["bgm_1"].render(),
    "bgm_2.mp3": lambda: TRACKS["bgm_2"].render(),
    "bgm_3.mp3": lambda: TRACKS["bgm_3"].render(),
    "Click.wav": click,
    "success.mp3": success,
    "water.wav": water,
    "btn.wav": btn,
    "correct.wav": correct,
}

# ---- files ------------------------------------------------------------------------------------


def write_wav(path, samples):
    pcm = array("h", (int(max(-1.0, min(1.0, v)) * 32767) for v in samples))
    if sys.byteorder != "little":
        pcm.byteswap()
    with wave.open(path, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(pcm.tobytes())


def encode(path, samples, temporary):
    source = os.path.join(temporary, "source.wav")
    write_wav(source, samples)
    if path.endswith(".ogg"):
        command = ["oggenc", "-Q", "-q", "3", "-o", path, source]
    else:
        command = ["lame", "--quiet", "-b", "64", source, path]
    subprocess.run(command, check=True)


def require_encoders():
    missing = [tool for tool in ("oggenc", "lame") if not shutil.which(tool)]
    if missing:
        sys.exit("generate_sounds: needs " + " and ".join(missing) +
                 " (apt-get install vorbis-tools lame)")


def main():
    default_out = os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, "content",
                               "Assets", "AssetBundles", "CommonAudio")
    parser = argparse.ArgumentParser(description="Synthesises the game's music and effects.")
    parser.add_argument("--out", default=os.path.normpath(default_out))
    parser.add_argument("only", nargs="*", help="file names to make (default: all)")
    args = parser.parse_args()
    require_encoders()
    os.makedirs(args.out, exist_ok=True)
    with tempfile.TemporaryDirectory() as temporary:
        for name, make in OUTPUTS.items():
            if args.only and name not in args.only:
                continue
            path = os.path.join(args.out, name)
            samples = make()
            if name.endswith(".wav"):
                write_wav(path, samples)
            else:
                encode(path, samples, temporary)
            print(f"{path}: {len(samples) / RATE:.2f} s")


if __name__ == "__main__":
    main()
