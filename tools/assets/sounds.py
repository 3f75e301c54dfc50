"""The game's sound effects and its looping music, built from the synthesiser with fixed seeds."""

import math
import random

from synth import (RATE, TAU, add, bandpass, env_ad, fade_tail, fm_bell, frames, highpass, lowpass,
                   mix_into, mul, noise, normalise, note_freq, scale, silence, soft_clip, sweep)

# Peaks of the effects as written, before the game's own play volumes (0.4 to 1.0). They leave room
# for a thud, a crash and the music at once: the thud played at 0.9 sits about 5 dB above the music,
# and two heavy effects together stay under full scale.
EFFECT_PEAK_HEAVY = 0.5      # the thud, the break and the game-over crash
EFFECT_PEAK = 0.6            # the chime of a group and the start jingle
EFFECT_PEAK_FREQUENT = 0.5   # heard many times a minute: the attack's zap and the freeze click
EFFECT_PEAK_FANFARE = 0.55   # the result fanfare plays with the music stopped
EFFECT_PEAK_SWOOSH = 0.6     # pause and resume, played at 0.4


def none():
    # A short silent clip: the sound table's placeholder entry.
    return [silence(0.05)]


def dosun():
    """A heavy thud: a falling sine body, a muffled knock and a short click."""
    n = frames(0.5)
    body = mul(sweep(n, 150, 40, "sine", curve=0.4), env_ad(n, 0.002, 0.13))
    sub = mul(sweep(n, 70, 35, "sine"), env_ad(n, 0.004, 0.2))
    knock = mul(lowpass(noise(n, 1), 380), env_ad(n, 0.001, 0.045))
    click = mul(highpass(noise(n, 2), 2500), env_ad(n, 0.0005, 0.004))
    out = soft_clip(add(scale(body, 1.0), scale(sub, 0.6), scale(knock, 1.6), scale(click, 0.3)), 1.6)
    return [fade_tail(normalise(out, EFFECT_PEAK_HEAVY))]


def blockbreak():
    """A crunchy break: a noise burst, cracking grains and a small thump."""
    n = frames(0.42)
    burst = mul(bandpass(noise(n, 3), 700, 6500), env_ad(n, 0.001, 0.07))
    out = scale(burst, 1.3)
    rnd = random.Random(4)
    for _ in range(9):
        start = frames(rnd.uniform(0.0, 0.16))
        m = frames(rnd.uniform(0.012, 0.03))
        f = rnd.uniform(350, 1700)
        grain = mul(sweep(m, f, f * 0.7, "square"), env_ad(m, 0.0005, 0.008))
        mix_into(out, lowpass(grain, 4000), start, rnd.uniform(0.25, 0.5))
    thump = mul(sweep(n, 220, 80, "sine", curve=0.5), env_ad(n, 0.001, 0.05))
    out = add(out, scale(thump, 0.8))
    return [fade_tail(normalise(soft_clip(out, 1.4), EFFECT_PEAK_HEAVY))]


def vanish():
    """The attack's zap: a bright downward sweep with a fizz."""
    n = frames(0.24)
    zap = lowpass(sweep(n, 1700, 190, "square", curve=0.45), 5200)
    zap = mul(zap, env_ad(n, 0.002, 0.07))
    hi = mul(sweep(n, 2600, 700, "sine", curve=0.5), env_ad(n, 0.001, 0.05))
    fizz = mul(highpass(noise(n, 5), 3000), env_ad(n, 0.001, 0.03))
    out = add(scale(zap, 0.7), scale(hi, 0.5), scale(fizz, 0.25))
    return [fade_tail(normalise(out, EFFECT_PEAK_FREQUENT))]


def connect():
    """A bright chime rising over a major chord while the links are shown."""
    n = frames(1.3)
    out = [0.0] * n
    for i, m in enumerate((81, 85, 88, 93, 97)):
        tone = fm_bell(note_freq(m), 1.1, ratio=3.0, index=1.4, decay=0.35)
        mix_into(out, tone, frames(0.055 * i), 0.5)
        mix_into(out, fm_bell(note_freq(m + 12), 0.6, ratio=2.0, index=0.6, decay=0.15), frames(0.055 * i), 0.15)
    return [fade_tail(normalise(out, EFFECT_PEAK), 0.05)]


def switch_default():
    """A short alarm-like double click: the world freezes."""
    n = frames(0.16)
    out = [0.0] * n
    for k, (t, f) in enumerate(((0.0, 1568.0), (0.07, 2093.0))):
        m = frames(0.05)
        beep = mul(lowpass(sweep(m, f, f, "pulse25"), 6000), env_ad(m, 0.0005, 0.018))
        mix_into(out, beep, frames(t), 0.8)
        tick = mul(highpass(noise(frames(0.004), 6 + k), 3000), env_ad(frames(0.004), 0.0002, 0.001))
        mix_into(out, tick, frames(t), 0.5)
    return [fade_tail(normalise(out, EFFECT_PEAK_FREQUENT))]


def clash():
    """The crash of game over: a burst that darkens, a metal ring and a long fall."""
    n = frames(2.4)
    cut = [8000 * math.exp(-i / (0.35 * RATE)) + 250 for i in range(n)]
    burst = mul(lowpass(noise(n, 7), cut), env_ad(n, 0.002, 0.45))
    boom = mul(sweep(n, 90, 28, "sine", curve=0.5), env_ad(n, 0.003, 0.5))
    ring = fm_bell(196.0, 2.2, ratio=1.41, index=3.0, decay=0.7)
    fall = mul(lowpass(sweep(n, 420, 55, "saw", curve=0.7), 1500), env_ad(n, 0.05, 0.8))
    out = add(scale(burst, 1.0), scale(boom, 1.1), scale(ring, 0.35), scale(fall, 0.35))
    return [fade_tail(normalise(soft_clip(out, 1.3), EFFECT_PEAK_HEAVY), 0.2)]


def start():
    """A confirming jingle: four quick rising notes, the last one ringing."""
    n = frames(0.75)
    out = [0.0] * n
    notes = (79, 84, 88, 91)
    for i, m in enumerate(notes):
        length = 0.5 if i == len(notes) - 1 else 0.09
        k = frames(length)
        tone = lowpass(sweep(k, note_freq(m), note_freq(m), "pulse25"), 5000)
        tone = mul(tone, env_ad(k, 0.002, 0.06 if i < 3 else 0.16))
        mix_into(out, tone, frames(0.06 * i), 0.45)
        mix_into(out, fm_bell(note_freq(m), 0.5, ratio=2.0, index=0.8, decay=0.12), frames(0.06 * i), 0.35)
    return [fade_tail(normalise(out, EFFECT_PEAK), 0.03)]


def _brass(freq, seconds, swell=0.02, seed=0):
    n = frames(seconds)
    raw = add(sweep(n, freq, freq, "saw"), scale(sweep(n, freq * 1.004, freq * 1.004, "saw", phase=0.3), 0.7))
    env = [0.0] * n
    a = frames(swell)
    rel = frames(0.08)
    for i in range(n):
        e = min(1.0, i / a) if a else 1.0
        if i > n - rel:
            e *= (n - i) / rel
        env[i] = e
    cut = [600 + 3400 * env[i] for i in range(n)]
    return mul(lowpass(lowpass(raw, cut), 5000), env)


def cmax():
    """The result fanfare: a quick triplet, a held top note over a swelling chord."""
    n = frames(2.6)
    out = [0.0] * n
    line = [(0.0, 67, 0.11), (0.12, 72, 0.11), (0.24, 76, 0.11), (0.36, 79, 0.32), (0.7, 76, 0.14),
            (0.86, 79, 1.5)]
    for t, m, d in line:
        mix_into(out, _brass(note_freq(m), d, 0.015), frames(t), 0.35)
    for m in (48, 55, 60, 64):
        mix_into(out, _brass(note_freq(m), 1.7, 0.25), frames(0.86), 0.16)
    cym = mul(highpass(noise(frames(1.6), 9), 5000), env_ad(frames(1.6), 0.01, 0.5))
    mix_into(out, cym, frames(0.86), 0.25)
    for i, t in enumerate((0.0, 0.12, 0.24, 0.36, 0.86)):
        k = frames(0.12)
        snare = mul(bandpass(noise(k, 20 + i), 800, 7000), env_ad(k, 0.001, 0.03))
        mix_into(out, snare, frames(t), 0.35)
    return [fade_tail(normalise(soft_clip(out, 1.2), EFFECT_PEAK_FANFARE), 0.2)]


def _swoosh(up, seed):
    n = frames(0.5)
    env = [math.sin(math.pi * i / n) ** 1.5 for i in range(n)]
    lo, hi = (300.0, 4200.0) if up else (4200.0, 300.0)
    cut = [lo * (hi / lo) ** (i / n) for i in range(n)]
    air = mul(lowpass(highpass(noise(n, seed), 200), cut), env)
    f0, f1 = (330.0, 990.0) if up else (990.0, 330.0)
    tone = sweep(n, f0, f1, "sine", curve=1.0)
    # A wobble on the tone gives the spiral its turn.
    tone = [v * (0.6 + 0.4 * math.sin(TAU * 14 * i / RATE)) for i, v in enumerate(tone)]
    out = add(scale(air, 1.0), scale(mul(tone, env), 0.22))
    return [fade_tail(normalise(out, EFFECT_PEAK_SWOOSH), 0.02)]


def spiral():
    """Pause: a rising swoosh."""
    return _swoosh(True, 11)


def spiral_cancel():
    """Resume: the same swoosh falling."""
    return _swoosh(False, 12)


SOUNDS = [
    ("SE/_none", none),
    ("SE/dosun", dosun),
    ("SE/blockbreak", blockbreak),
    ("SE/vanish", vanish),
    ("SE/connect", connect),
    ("SE/switchDefault", switch_default),
    ("SE/clash", clash),
    ("SE/start", start),
    ("SE/cmax", cmax),
    ("SE/spiral", spiral),
    ("SE/spiralCancel", spiral_cancel),
]

from music import bgm0  # noqa: E402

SOUNDS.append(("BGM/bgm0", bgm0))
