"""Small synthesiser: oscillators, envelopes, noise and filters over lists of float samples."""

import math
import random

from wav import RATE

TAU = 2 * math.pi


def silence(seconds):
    return [0.0] * int(round(seconds * RATE))


def frames(seconds):
    return int(round(seconds * RATE))


def mix_into(buf, src, offset=0, gain=1.0, wrap=False):
    """Adds src into buf at offset; with wrap the tail runs round to the start (seamless loops)."""
    n = len(buf)
    for i, v in enumerate(src):
        j = offset + i
        if j >= n:
            if not wrap:
                break
            j %= n
        buf[j] += v * gain


def env_ad(n, attack, decay_tau):
    """Linear attack over `attack` seconds, then exponential decay with time constant decay_tau."""
    a = max(1, frames(attack))
    k = math.exp(-1.0 / (decay_tau * RATE))
    out = [0.0] * n
    v = 1.0
    for i in range(n):
        if i < a:
            out[i] = i / a
        else:
            out[i] = v
            v *= k
    return out


def fade_tail(samples, seconds=0.01):
    """Ends a sound on silence so it never clicks when it stops."""
    m = min(len(samples), frames(seconds))
    n = len(samples)
    for i in range(m):
        samples[n - 1 - i] *= i / m
    return samples


def sweep(n, f0, f1, wave="sine", curve=1.0, phase=0.0):
    """An oscillator gliding from f0 to f1 over n samples (curve > 1 glides late)."""
    out = [0.0] * n
    ph = phase
    for i in range(n):
        t = (i / max(n - 1, 1)) ** curve
        f = f0 + (f1 - f0) * t
        ph += f / RATE
        out[i] = wave_at(wave, ph)
    return out


def wave_at(wave, ph):
    p = ph - math.floor(ph)
    if wave == "sine":
        return math.sin(TAU * p)
    if wave == "square":
        return 1.0 if p < 0.5 else -1.0
    if wave == "pulse25":
        return 1.0 if p < 0.25 else -1.0
    if wave == "saw":
        return 2.0 * p - 1.0
    if wave == "tri":
        return 4.0 * p - 1.0 if p < 0.5 else 3.0 - 4.0 * p
    raise ValueError(wave)


def noise(n, seed):
    rnd = random.Random(seed)
    return [rnd.uniform(-1.0, 1.0) for _ in range(n)]


def lowpass(samples, cutoff):
    """One-pole low-pass; cutoff may be a number or a list per sample."""
    out = [0.0] * len(samples)
    y = 0.0
    per_sample = isinstance(cutoff, list)
    a = 1 - math.exp(-TAU * (cutoff if not per_sample else 1000) / RATE)
    for i, x in enumerate(samples):
        if per_sample:
            a = 1 - math.exp(-TAU * cutoff[i] / RATE)
        y += a * (x - y)
        out[i] = y
    return out


def highpass(samples, cutoff):
    lp = lowpass(samples, cutoff)
    return [x - l for x, l in zip(samples, lp)]


def bandpass(samples, lo, hi):
    return lowpass(highpass(samples, lo), hi)


def mul(a, b):
    return [x * y for x, y in zip(a, b)]


def add(*tracks):
    n = max(len(t) for t in tracks)
    out = [0.0] * n
    for t in tracks:
        for i, v in enumerate(t):
            out[i] += v
    return out


def scale(samples, g):
    return [v * g for v in samples]


def normalise(samples, peak=0.9):
    m = max(abs(v) for v in samples) or 1.0
    return [v * peak / m for v in samples]


def soft_clip(samples, drive=1.0):
    return [math.tanh(v * drive) for v in samples]


def note_freq(midi):
    return 440.0 * 2 ** ((midi - 69) / 12.0)


def fm_bell(freq, seconds, ratio=3.5, index=2.0, decay=0.4, seed=0):
    """A bell or mallet tone: sine carrier with a decaying sine modulator."""
    n = frames(seconds)
    out = [0.0] * n
    k = math.exp(-1.0 / (decay * RATE))
    km = math.exp(-1.0 / (decay * 0.4 * RATE))
    amp, mi = 1.0, index
    a = frames(0.002)
    for i in range(n):
        t = i / RATE
        m = math.sin(TAU * freq * ratio * t) * mi
        v = math.sin(TAU * freq * t + m) * amp
        if i < a:
            v *= i / a
        out[i] = v
        amp *= k
        mi *= km
    return out
