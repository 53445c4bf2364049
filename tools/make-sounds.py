#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Synthesises the game's two sounds into resources/sounds (16-bit mono wave files).

PenCircle: a pen drawing a loop on paper (about half a second).
PenScratch: a pen scratching two quick strokes (about a third of a second).

Standard library only; a fixed seed makes every run write the same bytes.
"""
import math
import os
import random
import struct
import wave

RATE = 22050
ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")


def paper_noise(rng, n, bright):
    """Noise through a simple two-pole band filter: the rasp of a nib on paper."""
    out = []
    low = band = 0.0
    f = 2 * math.sin(math.pi * bright / RATE)
    q = 0.35
    for _ in range(n):
        x = rng.uniform(-1.0, 1.0)
        low += f * band
        high = x - low - q * band
        band += f * high
        out.append(band)
    return out


def envelope(t, length, attack=0.02, release=0.08):
    if t < attack:
        return t / attack
    if t > length - release:
        return max(0.0, (length - t) / release)
    return 1.0


def pen_circle(rng):
    length = 0.52
    n = int(RATE * length)
    noise = paper_noise(rng, n, 2600)
    samples = []
    for i in range(n):
        t = i / RATE
        # the pen speeds up and slows down as it goes round: two and a half loops
        speed = 0.55 + 0.45 * abs(math.sin(2 * math.pi * 2.5 * t / 2))
        grain = 0.8 + 0.2 * math.sin(2 * math.pi * 31 * t)
        samples.append(noise[i] * speed * grain * envelope(t, length, 0.03, 0.12))
    return samples


def pen_scratch(rng):
    length = 0.34
    n = int(RATE * length)
    noise = paper_noise(rng, n, 4200)
    strokes = [(0.0, 0.13), (0.17, 0.33)]
    samples = []
    for i in range(n):
        t = i / RATE
        level = 0.0
        for start, end in strokes:
            if start <= t <= end:
                level = envelope(t - start, end - start, 0.01, 0.05)
        rasp = 0.75 + 0.25 * math.sin(2 * math.pi * 57 * t)
        samples.append(noise[i] * level * rasp)
    return samples


def write(name, samples, peak=0.6):
    top = max(abs(s) for s in samples) or 1.0
    frames = b"".join(struct.pack("<h", int(round(s / top * peak * 32767))) for s in samples)
    path = os.path.join(ROOT, "resources", "sounds", name)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(frames)


def main():
    write("PenCircle.wav", pen_circle(random.Random(7772)))
    write("PenScratch.wav", pen_scratch(random.Random(2777)))


if __name__ == "__main__":
    main()
