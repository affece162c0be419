#!/usr/bin/env python3
"""Synthesises every sound file the game's sound table names, into assets/Audio/.

    python3 tools/make_sounds.py            # (re)writes assets/Audio/*.wav of this repository
    python3 tools/make_sounds.py --out DIR  # writes them into DIR instead
    python3 tools/make_sounds.py --check    # exits 1 when a file in assets/Audio/ differs from a fresh render

Run it from anywhere (paths are taken from this file's place); it takes a few seconds.

Only the standard library is used (wave, struct, math). The output is the same on every run: noise
comes from a fixed-seed generator of our own, and every file is normalised to the same peak. So a
change to a sound is a change to this file, and re-running it leaves the committed files untouched.

All files are 16-bit mono PCM at 22.05 kHz: plenty for phone speakers, and it keeps the repository
small (the 24-second music loop is about 1 MB; every effect is a few tens of KB).

"bg" is a 24 s loop at 120 bpm: twelve bars of C - G - Am - F (three turns, the melody varied in
each) with a bass line, a soft pad, an arpeggio and light drums. Notes are written into a circular
buffer, so tails that run past the end sound at the start and the loop has no seam. The effects are
short and each fits its name (see SOUNDS at the bottom).
"""

import argparse
import math
import os
import struct
import sys
import wave

RATE = 22050
PEAK = 0.85  # normalised peak, a little below full scale
TWO_PI = 2.0 * math.pi


# --- building blocks --------------------------------------------------------------------------


class Noise:
    """White noise in [-1, 1] from a 32-bit linear congruential generator: fixed seed, same output."""

    def __init__(self, seed):
        self.state = seed & 0xFFFFFFFF

    def next(self):
        self.state = (self.state * 1664525 + 1013904223) & 0xFFFFFFFF
        return self.state / 2147483648.0 - 1.0


def midi_hz(note):
    return 440.0 * 2.0 ** ((note - 69) / 12.0)


def table(harmonics, size=2048):
    """One period of a wave made of the given harmonic amplitudes (index 0 is the fundamental)."""
    out = [0.0] * size
    for h, amp in enumerate(harmonics, start=1):
        if amp == 0.0:
            continue
        step = TWO_PI * h / size
        for i in range(size):
            out[i] += amp * math.sin(step * i)
    top = max(abs(v) for v in out) or 1.0
    return [v / top for v in out]


SINE = table([1.0])
SOFT_SAW = table([1.0, 0.5, 0.33, 0.25, 0.2, 0.16])
SOFT_SQUARE = table([1.0, 0.0, 0.33, 0.0, 0.2, 0.0, 0.12])
BASS = table([1.0, 0.6, 0.25, 0.12])
BELL = table([1.0, 0.0, 0.0, 0.35, 0.0, 0.0, 0.0, 0.15])


def envelope(i, n, attack, release):
    """Linear attack, then an exponential-ish fall that reaches zero at the note's end."""
    t = i / RATE
    if t < attack:
        return t / attack
    left = (n - i) / RATE
    if left < release:
        return max(left / release, 0.0)
    return 1.0


class Track:
    """A mono buffer of floats. With wrap, writes past the end continue at the start (loops)."""

    def __init__(self, seconds, wrap=False):
        self.n = int(round(seconds * RATE))
        self.data = [0.0] * self.n
        self.wrap = wrap

    def add(self, start, values):
        base = int(round(start * RATE))
        data, n = self.data, self.n
        for i, v in enumerate(values):
            j = base + i
            if j >= n:
                if not self.wrap:
                    break
                j %= n
            data[j] += v

    def samples(self):
        return self.data


def tone(freq, seconds, wave_table=SINE, gain=1.0, attack=0.005, decay=None, release=0.05,
         vibrato=0.0, vibrato_rate=5.0, glide_to=None):
    """A pitched note from a wave table. decay: time constant of an exponential fall (a pluck);
    glide_to: end frequency of a smooth slide over the note."""
    n = int(seconds * RATE)
    size = len(wave_table)
    out = [0.0] * n
    phase = 0.0
    for i in range(n):
        t = i / RATE
        f = freq
        if glide_to is not None:
            f = freq * (glide_to / freq) ** (i / max(n - 1, 1))
        if vibrato:
            f *= 1.0 + vibrato * math.sin(TWO_PI * vibrato_rate * t)
        phase += f * size / RATE
        amp = gain * envelope(i, n, attack, release)
        if decay:
            amp *= math.exp(-t / decay)
        out[i] = amp * wave_table[int(phase) % size]
    return out


def noise_burst(seconds, seed, gain=1.0, decay=0.05, attack=0.001, highpass=False, lowpass=0.0):
    """Noise with an exponential fall. highpass: first difference (a hiss); lowpass: 0..1 smoothing
    of a one-pole filter (closer to 1 is darker)."""
    rng = Noise(seed)
    n = int(seconds * RATE)
    out = [0.0] * n
    prev = 0.0
    smooth = 0.0
    for i in range(n):
        t = i / RATE
        v = rng.next()
        if highpass:
            v, prev = v - prev, v
        if lowpass:
            smooth = lowpass * smooth + (1.0 - lowpass) * v
            v = smooth * (1.0 / (1.0 - lowpass)) ** 0.5
        amp = gain * math.exp(-t / decay) * min(t / attack, 1.0) if attack else gain * math.exp(-t / decay)
        out[i] = amp * v
    return out


def kick(gain=1.0):
    n = int(0.3 * RATE)
    out = [0.0] * n
    phase = 0.0
    for i in range(n):
        t = i / RATE
        f = 45.0 + 80.0 * math.exp(-t / 0.03)
        phase += TWO_PI * f / RATE
        out[i] = gain * math.exp(-t / 0.09) * math.sin(phase)
    return out


def mix(*parts):
    """Sums (start seconds, samples) pairs into one list long enough for all of them."""
    end = max(int(round(start * RATE)) + len(s) for start, s in parts)
    out = [0.0] * end
    for start, s in parts:
        base = int(round(start * RATE))
        for i, v in enumerate(s):
            out[base + i] += v
    return out


def normalise(samples, peak=PEAK):
    top = max(abs(v) for v in samples) or 1.0
    scale = peak / top
    return [v * scale for v in samples]


def fade_ends(samples, seconds=0.004):
    """Short fades at both ends so an effect never starts or stops with a click."""
    n = min(int(seconds * RATE), len(samples) // 2)
    for i in range(n):
        g = i / n
        samples[i] *= g
        samples[-1 - i] *= g
    return samples


# --- the music loop ---------------------------------------------------------------------------

BPM = 120.0
BEAT = 60.0 / BPM
BAR = 4 * BEAT

# (bass root, chord tones) for C, G, Am, F.
CHORDS = [
    (36, [60, 64, 67]),
    (43, [59, 62, 67]),
    (45, [60, 64, 69]),
    (41, [60, 65, 69]),
]

# Melody per bar: (beat, length in beats, midi note). Three sections of four bars: the theme, a
# brighter answer, and a calmer turn that leads back to the theme's first note.
MELODY = [
    [(0, 1, 76), (1, 0.5, 79), (1.5, 0.5, 76), (2, 1, 74), (3, 1, 72)],
    [(0, 1.5, 74), (1.5, 0.5, 71), (2, 1, 74), (3, 1, 67)],
    [(0, 1, 72), (1, 1, 76), (2, 1.5, 81), (3.5, 0.5, 79)],
    [(0, 1, 77), (1, 1, 76), (2, 2, 72)],
    [(0, 0.5, 76), (0.5, 0.5, 79), (1, 1, 84), (2, 1, 79), (3, 1, 76)],
    [(0, 1, 74), (1, 1, 79), (2, 1, 71), (3, 1, 74)],
    [(0, 1.5, 76), (1.5, 0.5, 74), (2, 1, 72), (3, 1, 69)],
    [(0, 1, 69), (1, 1, 72), (2, 2, 74)],
    [(0, 2, 67), (2, 1, 72), (3, 1, 76)],
    [(0, 2, 74), (2, 1, 71), (3, 1, 67)],
    [(0, 1, 69), (1, 1, 72), (2, 1, 76), (3, 1, 79)],
    [(0, 1.5, 77), (1.5, 0.5, 76), (2, 1, 74)],
]

# Bass per bar: (beat, length in beats, semitones above the root).
BASS_LINE = [(0, 0.9, 0), (1.5, 0.4, 0), (2, 0.9, 7), (3, 0.4, 12), (3.5, 0.4, 7)]


def make_bg():
    bars = len(MELODY)
    track = Track(bars * BAR, wrap=True)
    hat_seed = 0x51
    for bar in range(bars):
        t0 = bar * BAR
        root, chord = CHORDS[bar % 4]
        # pad: the whole chord, slow in and out, ringing into the next bar
        for note in chord:
            track.add(t0, tone(midi_hz(note - 12), BAR + 0.3, SOFT_SAW, gain=0.055, attack=0.35,
                               release=0.6, vibrato=0.002, vibrato_rate=4.0))
        # arpeggio: chord tones an octave up, in eighths
        order = [0, 1, 2, 1, 0, 1, 2, 1] if bar % 2 == 0 else [0, 1, 2, 0, 1, 2, 1, 2]
        for k, pick in enumerate(order):
            track.add(t0 + k * BEAT / 2, tone(midi_hz(chord[pick] + 12), 0.35, BELL, gain=0.07,
                                              attack=0.003, decay=0.12, release=0.05))
        for beat, length, step in BASS_LINE:
            track.add(t0 + beat * BEAT, tone(midi_hz(root + step), length * BEAT, BASS, gain=0.32,
                                             attack=0.006, decay=0.35, release=0.06))
        for beat, length, note in MELODY[bar]:
            track.add(t0 + beat * BEAT, tone(midi_hz(note), length * BEAT + 0.05, SOFT_SQUARE,
                                             gain=0.16, attack=0.02, release=0.12, vibrato=0.004,
                                             vibrato_rate=5.5))
        # drums: kick on 1 and 3 (and a push before 3 every other bar), snare on 2 and 4, hats
        kicks = [0, 2] + ([1.5] if bar % 2 == 1 else [])
        for beat in kicks:
            track.add(t0 + beat * BEAT, kick(gain=0.45))
        for beat in (1, 3):
            track.add(t0 + beat * BEAT, mix((0, noise_burst(0.18, 0x900 + bar * 2 + beat, gain=0.16,
                                                            decay=0.05, lowpass=0.3)),
                                            (0, tone(190.0, 0.1, SINE, gain=0.12, decay=0.03))))
        for k in range(8):
            hat_seed += 1
            track.add(t0 + k * BEAT / 2, noise_burst(0.05, hat_seed, gain=0.05 if k % 2 else 0.03,
                                                     decay=0.012, highpass=True))
    return normalise(track.samples(), 0.8)


# --- effects ----------------------------------------------------------------------------------


def make_button():
    # A bright, round pop: a quick downward blip with a touch of click.
    return mix((0, tone(1400.0, 0.07, SINE, attack=0.001, decay=0.018, release=0.01, glide_to=900.0)),
               (0, noise_burst(0.01, 11, gain=0.3, decay=0.002, highpass=True)))


def make_close():
    # Two falling blips: "back out".
    return mix((0, tone(880.0, 0.07, SINE, attack=0.001, decay=0.03, release=0.01)),
               (0.06, tone(587.0, 0.1, SINE, attack=0.001, decay=0.04, release=0.02)))


def make_click():
    # A dry, woody tick, lower and shorter than the button.
    return mix((0, tone(520.0, 0.04, SINE, attack=0.0005, decay=0.008, release=0.005)),
               (0, noise_burst(0.02, 23, gain=0.5, decay=0.003, lowpass=0.5)))


def make_run():
    # Skate wheels rolling on a pipe: dark noise with a rumble that pulses with the wheel joints.
    n = int(0.8 * RATE)
    rng = Noise(31)
    out = [0.0] * n
    smooth = 0.0
    for i in range(n):
        t = i / RATE
        smooth = 0.97 * smooth + 0.03 * rng.next()
        pulse = 0.7 + 0.3 * math.sin(TWO_PI * 12.5 * t)
        hum = 0.25 * math.sin(TWO_PI * 70.0 * t)
        out[i] = (smooth * 6.0 + hum) * pulse * envelope(i, n, 0.03, 0.12)
    return out


def make_badend():
    # Fail jingle: three falling minor notes, the last one sagging flat.
    notes = [(0.0, 67, 0.22), (0.22, 63, 0.22), (0.44, 60, 0.7)]
    parts = []
    for start, note, length in notes:
        glide = midi_hz(note - 1) if note == 60 else None
        parts.append((start, tone(midi_hz(note), length, SOFT_SQUARE, gain=0.6, attack=0.01,
                                  release=0.15, vibrato=0.006 if note == 60 else 0.0, glide_to=glide)))
        parts.append((start, tone(midi_hz(note - 12), length, SINE, gain=0.35, attack=0.01, release=0.15)))
    return mix(*parts)


def make_goodend():
    # Win jingle: a quick rising major arpeggio that lands on a held chord.
    parts = []
    for k, note in enumerate([60, 64, 67, 72]):
        parts.append((k * 0.11, tone(midi_hz(note), 0.25, BELL, gain=0.5, attack=0.003, decay=0.2)))
    for note in (72, 76, 79):
        parts.append((0.45, tone(midi_hz(note), 0.9, SOFT_SAW, gain=0.22, attack=0.02, release=0.4)))
    return mix(*parts)


def make_win():
    # Fanfare: a brassy rising call, then a full held triad with a shimmer on top.
    parts = []
    call = [(0.0, 67, 0.14), (0.14, 67, 0.14), (0.28, 67, 0.14), (0.42, 72, 0.7)]
    for start, note, length in call:
        parts.append((start, tone(midi_hz(note), length, SOFT_SAW, gain=0.45, attack=0.015,
                                  release=0.08, vibrato=0.004 if length > 0.3 else 0.0)))
    for note in (60, 64, 67):
        parts.append((0.42, tone(midi_hz(note), 1.0, SOFT_SAW, gain=0.2, attack=0.03, release=0.5)))
    for k, note in enumerate([84, 88, 91, 96]):
        parts.append((0.5 + k * 0.07, tone(midi_hz(note), 0.3, BELL, gain=0.12, decay=0.12)))
    parts.append((0.42, kick(gain=0.5)))
    return mix(*parts)


def make_dajia():
    # A crash: a heavy thud under a burst of broken noise.
    return mix((0, kick(gain=0.9)),
               (0, noise_burst(0.5, 41, gain=0.7, decay=0.12, lowpass=0.2)),
               (0.03, noise_burst(0.35, 43, gain=0.35, decay=0.08, highpass=True)))


def make_huanzhuang():
    # Changing colour: a rising sweep dusted with little sparkles.
    parts = [(0, tone(400.0, 0.5, SOFT_SAW, gain=0.3, attack=0.05, release=0.2, glide_to=1600.0))]
    for k, note in enumerate([84, 88, 91, 93, 96]):
        parts.append((0.08 + k * 0.07, tone(midi_hz(note), 0.2, BELL, gain=0.25, decay=0.06)))
    return mix(*parts)


def make_yun():
    # Dizzy: a wobbling tone that circles downwards, like stars around a head.
    return mix((0, tone(900.0, 0.9, SINE, gain=0.6, attack=0.02, release=0.2, vibrato=0.08,
                        vibrato_rate=7.0, glide_to=500.0)),
               (0.1, tone(1350.0, 0.7, SINE, gain=0.25, attack=0.02, release=0.2, vibrato=0.08,
                          vibrato_rate=9.0, glide_to=750.0)))


def make_start():
    # Go: a whoosh that opens into a bright two-note "ready - go".
    whoosh = noise_burst(0.35, 53, gain=0.5, decay=0.2, attack=0.15, lowpass=0.6)
    return mix((0, whoosh),
               (0.1, tone(midi_hz(72), 0.12, BELL, gain=0.45, decay=0.08)),
               (0.22, tone(midi_hz(79), 0.3, BELL, gain=0.5, decay=0.15)))


def make_gou():
    # A hook catching: a metallic ping with a small snap in front.
    return mix((0, noise_burst(0.015, 61, gain=0.5, decay=0.003, highpass=True)),
               (0.005, tone(2300.0, 0.35, BELL, gain=0.45, attack=0.001, decay=0.09)),
               (0.005, tone(3450.0, 0.25, SINE, gain=0.15, attack=0.001, decay=0.05)))


def make_chi():
    # Eating: two crunchy chomps.
    return mix((0, noise_burst(0.12, 71, gain=0.8, decay=0.03, lowpass=0.4)),
               (0, tone(160.0, 0.08, SINE, gain=0.4, decay=0.025)),
               (0.16, noise_burst(0.12, 73, gain=0.7, decay=0.03, lowpass=0.4)),
               (0.16, tone(150.0, 0.08, SINE, gain=0.35, decay=0.025)))


def make_koushao():
    # A whistle: rising, then falling away, with a breathy edge.
    return mix((0, tone(1200.0, 0.3, SINE, gain=0.6, attack=0.03, release=0.03, glide_to=2000.0,
                        vibrato=0.003)),
               (0.3, tone(2000.0, 0.45, SINE, gain=0.6, attack=0.01, release=0.2, glide_to=1100.0,
                          vibrato=0.01, vibrato_rate=6.0)),
               (0, noise_burst(0.75, 79, gain=0.05, decay=0.5, attack=0.05, highpass=True)))


def make_qiaomen():
    # Knocking on a door: three hollow wooden knocks.
    parts = []
    for k, start in enumerate([0.0, 0.18, 0.36]):
        parts.append((start, tone(190.0, 0.12, SINE, gain=0.8, attack=0.001, decay=0.03)))
        parts.append((start, tone(410.0, 0.08, SINE, gain=0.3, attack=0.001, decay=0.015)))
        parts.append((start, noise_burst(0.03, 83 + k, gain=0.35, decay=0.006, lowpass=0.6)))
    return mix(*parts)


def make_suo():
    # A lock: click, then a heavier clack.
    return mix((0, noise_burst(0.03, 89, gain=0.6, decay=0.004, highpass=True)),
               (0, tone(3100.0, 0.05, SINE, gain=0.25, decay=0.01)),
               (0.12, noise_burst(0.06, 97, gain=0.8, decay=0.01, lowpass=0.3)),
               (0.12, tone(1200.0, 0.1, BELL, gain=0.35, decay=0.02)))


def make_yinyue_qing():
    # Gentle music: a short music-box phrase.
    phrase = [(0.0, 72), (0.25, 76), (0.5, 79), (0.75, 84), (1.0, 79), (1.25, 76), (1.5, 77), (1.75, 74)]
    parts = [(start, tone(midi_hz(note), 0.6, BELL, gain=0.4, attack=0.002, decay=0.25))
             for start, note in phrase]
    parts.append((1.75, tone(midi_hz(72), 0.6, BELL, gain=0.3, attack=0.002, decay=0.3)))
    return mix(*parts)


def make_yinyue_luan():
    # Chaotic music: clashing notes tumbling over each other at uneven times.
    rng = Noise(101)
    parts = []
    start = 0.0
    while start < 1.6:
        note = 60 + int((rng.next() + 1.0) * 12.0)
        parts.append((start, tone(midi_hz(note), 0.3, SOFT_SQUARE, gain=0.25, attack=0.005,
                                  decay=0.12, vibrato=0.02, vibrato_rate=11.0)))
        start += 0.05 + 0.06 * (rng.next() + 1.0)
    return mix(*parts)


def make_huo():
    # Fire: a low roar with crackles popping through it.
    n = int(1.5 * RATE)
    rng = Noise(107)
    pops = Noise(109)
    out = [0.0] * n
    smooth = 0.0
    crackle = 0.0
    for i in range(n):
        smooth = 0.985 * smooth + 0.015 * rng.next()
        if pops.next() > 0.9985:
            crackle = 1.0
        crackle *= 0.992
        out[i] = (smooth * 5.0 + crackle * rng.next()) * envelope(i, n, 0.15, 0.4)
    return out


def make_tizi():
    # Climbing a ladder: wooden steps, each a little higher.
    parts = []
    for k in range(5):
        f = 220.0 * 2.0 ** (k * 2 / 12.0)
        parts.append((k * 0.17, tone(f, 0.12, SINE, gain=0.7, attack=0.001, decay=0.035)))
        parts.append((k * 0.17, noise_burst(0.03, 113 + k, gain=0.25, decay=0.006, lowpass=0.5)))
    return mix(*parts)


def make_zhaoxiang():
    # Taking a photo: a shutter clack and a short whir as the film winds on.
    whir = tone(620.0, 0.2, SOFT_SQUARE, gain=0.12, attack=0.02, release=0.05, vibrato=0.05,
                vibrato_rate=40.0)
    return mix((0, noise_burst(0.03, 127, gain=0.8, decay=0.005, highpass=True)),
               (0.06, noise_burst(0.04, 131, gain=0.6, decay=0.008, lowpass=0.3)),
               (0.14, whir))


# File name (as the sound table names it) to its maker. Keep in step with the table's rows.
SOUNDS = {
    "bg": make_bg,
    "button": make_button,
    "close": make_close,
    "click": make_click,
    "run": make_run,
    "badend": make_badend,
    "goodend": make_goodend,
    "win": make_win,
    "dajia": make_dajia,
    "huanzhuang": make_huanzhuang,
    "yun": make_yun,
    "start": make_start,
    "1001gou": make_gou,
    "1001chi": make_chi,
    "1001koushao": make_koushao,
    "1001qiaomen": make_qiaomen,
    "1001suo": make_suo,
    "1002yinyue_qing": make_yinyue_qing,
    "1002yinyue_luan": make_yinyue_luan,
    "1003huo": make_huo,
    "1003tizi": make_tizi,
    "1003zhaoxiang": make_zhaoxiang,
}


# --- output -----------------------------------------------------------------------------------


def pcm_bytes(samples):
    frames = bytearray()
    pack = struct.Struct("<h").pack
    for v in samples:
        frames += pack(max(-32767, min(32767, int(round(v * 32767.0)))))
    return bytes(frames)


def render(name):
    samples = SOUNDS[name]()
    if name != "bg":  # the loop must keep its ends as they are, or it would dip at the seam
        samples = fade_ends(normalise(samples))
    return pcm_bytes(samples)


def wav_bytes(pcm):
    header = struct.pack("<4sI4s4sIHHIIHH4sI", b"RIFF", 36 + len(pcm), b"WAVE", b"fmt ", 16, 1, 1, RATE,
                         RATE * 2, 2, 16, b"data", len(pcm))
    return header + pcm


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=os.path.join(here, "..", "assets", "Audio"))
    parser.add_argument("--check", action="store_true", help="compare instead of writing")
    args = parser.parse_args()
    out = os.path.normpath(args.out)
    os.makedirs(out, exist_ok=True)
    differs = []
    for name in SOUNDS:
        data = wav_bytes(render(name))
        path = os.path.join(out, name + ".wav")
        if args.check:
            try:
                with open(path, "rb") as f:
                    same = f.read() == data
            except OSError:
                same = False
            if not same:
                differs.append(path)
            continue
        with open(path, "wb") as f:
            f.write(data)
        # Read it back through the standard reader: a header mistake shows here, not in the game.
        with wave.open(path, "rb") as w:
            seconds = w.getnframes() / w.getframerate()
        print(f"{path}: {seconds:.2f} s, {len(data) // 1024} KB")
    if differs:
        print("differs from a fresh render: " + ", ".join(differs), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
