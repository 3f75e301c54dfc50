"""The game music: a relaxed 32-bar loop in F major at 112 beats a minute, seamless at the loop point."""

import math
import random

from synth import (RATE, TAU, bandpass, env_ad, fm_bell, frames, highpass, lowpass, mix_into, mul,
                   noise, note_freq, sweep)

BPM = 112
BEAT = RATE * 60 // BPM          # 23625 samples: a whole number, so every bar lines up exactly
BARS = 32
LENGTH = BEAT * 4 * BARS          # 68.6 seconds
MASTER_DRIVE = 2.0
MASTER_PEAK = 0.95

# Chord per bar: (bass root, voicing). Sections: A, B, A', C.
F, Dm, Bb, C7, C7s, Am, Gm = "F", "Dm", "Bb", "C7", "C7s", "Am", "Gm"
VOICING = {
    F: (41, (53, 57, 60, 64)),
    Dm: (38, (53, 57, 60, 62)),
    Bb: (46, (53, 57, 58, 62)),
    C7: (36, (52, 55, 58, 60)),
    C7s: (36, (53, 55, 58, 60)),
    Am: (45, (52, 55, 57, 60)),
    Gm: (43, (53, 55, 58, 62)),
}
PROGRESSION = [F, Dm, Bb, C7, F, Am, Bb, C7,
               Bb, C7, Am, Dm, Gm, Am, Bb, C7s,
               F, Dm, Bb, C7, F, Am, Bb, C7,
               Gm, Am, Bb, C7, Dm, Bb, Gm, C7s]

# Melody per bar: (beat, note, length in beats).
A_MELODY = [
    [(0, 72, 1), (1, 69, .5), (1.5, 72, .5), (2, 77, 1.5), (3.5, 76, .5)],
    [(0, 74, 1.5), (1.5, 72, .5), (2, 69, 1), (3, 65, 1)],
    [(0, 67, .5), (.5, 69, .5), (1, 70, 1), (2, 74, 1), (3, 77, 1)],
    [(0, 76, 1.5), (1.5, 74, .5), (2, 72, 2)],
    [(0, 72, 1), (1, 69, .5), (1.5, 72, .5), (2, 77, 1), (3, 79, .5), (3.5, 81, .5)],
    [(0, 79, 1.5), (1.5, 76, .5), (2, 72, 1), (3, 76, 1)],
    [(0, 74, 1), (1, 77, 1), (2, 76, .5), (2.5, 74, .5), (3, 72, 1)],
    [(0, 70, 1), (1, 69, .5), (1.5, 67, .5), (2, 72, 2)],
]
B_MELODY = [
    [(0, 77, 2), (2, 76, 1), (3, 74, 1)],
    [(0, 76, 2), (2, 79, 1), (3, 76, 1)],
    [(0, 72, 2), (2, 76, .5), (2.5, 79, .5), (3, 81, 1)],
    [(0, 77, 3), (3, 74, 1)],
    [(0, 74, 1.5), (1.5, 77, .5), (2, 79, 1), (3, 77, 1)],
    [(0, 76, 1.5), (1.5, 72, .5), (2, 76, 1), (3, 79, 1)],
    [(0, 77, 1), (1, 74, 1), (2, 77, 1), (3, 81, 1)],
    [(0, 79, 3)],
]
A2_MELODY = A_MELODY[:7] + [[(0, 70, .5), (.5, 72, .5), (1, 74, .5), (1.5, 76, .5), (2, 77, 2)]]
C_MELODY = [
    [(0, 74, 2), (2, 70, 2)],
    [(0, 72, 2), (2, 76, 2)],
    [(0, 74, 2), (2, 77, 2)],
    [(0, 76, 3), (3, 79, 1)],
    [(0, 77, 2), (2, 81, 2)],
    [(0, 77, 2), (2, 74, 2)],
    [(0, 70, 2), (2, 74, 2)],
    [(0, 72, 3)],
]
MELODY = A_MELODY + B_MELODY + A2_MELODY + C_MELODY

_cache = {}


def _cached(key, make):
    if key not in _cache:
        _cache[key] = make()
    return _cache[key]


def _ep(m, beats):
    """A soft electric piano: a sine with a little decaying modulation."""
    return _cached(("ep", m, beats), lambda: mul(
        fm_bell(note_freq(m), beats * 60 / BPM + 0.25, ratio=1.0, index=1.1, decay=0.55),
        _release(beats * 60 / BPM + 0.25, 0.2)))


def _release(seconds, tail):
    n = frames(seconds)
    r = frames(tail)
    return [1.0 if i < n - r else (n - i) / r for i in range(n)]


def _mallet(m, beats):
    """The lead: a warm mallet tone with a quiet octave above."""
    def make():
        sec = beats * 60 / BPM + 0.35
        a = fm_bell(note_freq(m), sec, ratio=4.0, index=0.9, decay=0.45)
        b = fm_bell(note_freq(m) * 2, sec, ratio=1.0, index=0.3, decay=0.25)
        env = _release(sec, 0.15)
        return [(x + 0.25 * y) * e for x, y, e in zip(a, b, env)]
    return _cached(("mallet", m, beats), make)


def _bass(m, beats):
    def make():
        sec = beats * 60 / BPM
        n = frames(sec)
        f = note_freq(m)
        raw = [wave_tri_sine(f, i) for i in range(n)]
        env = env_ad(n, 0.004, 0.35)
        rel = _release(sec, 0.03)
        return lowpass([r * e * q for r, e, q in zip(raw, env, rel)], 900)
    return _cached(("bass", m, beats), make)


def wave_tri_sine(f, i):
    ph = f * i / RATE
    p = ph - math.floor(ph)
    tri = 4.0 * p - 1.0 if p < 0.5 else 3.0 - 4.0 * p
    return 0.6 * math.sin(TAU * p) + 0.5 * tri


def _kick():
    def make():
        n = frames(0.3)
        return [v * e for v, e in zip(sweep(n, 120, 45, "sine", curve=0.3), env_ad(n, 0.002, 0.09))]
    return _cached("kick", make)


def _snare():
    def make():
        n = frames(0.22)
        body = bandpass(noise(n, 31), 900, 6000)
        tone = sweep(n, 220, 180, "sine")
        return [(0.8 * b + 0.4 * t) * e for b, t, e in zip(body, tone, env_ad(n, 0.001, 0.05))]
    return _cached("snare", make)


def _hat(open_hat):
    def make():
        n = frames(0.3 if open_hat else 0.06)
        return mul(highpass(noise(n, 40 + open_hat), 7000), env_ad(n, 0.0005, 0.08 if open_hat else 0.015))
    return _cached(("hat", open_hat), make)


F_MAJOR = {5, 7, 9, 10, 0, 2, 4}


def _approach(root, nxt):
    """The bass's last eighth: a scale step leading into the next bar's root."""
    if nxt == root:
        return root + 7
    steps = (-1, -2) if nxt > root else (2, 1)
    for d in steps:
        if (nxt + d) % 12 in F_MAJOR:
            return nxt + d
    return nxt


def _pos(bar, beat):
    return int(round((bar * 4 + beat) * BEAT))


def _pan(buf_l, buf_r, src, offset, gain, pan):
    """pan -1 (left) .. 1 (right), constant power."""
    a = (pan + 1) * math.pi / 4
    mix_into(buf_l, src, offset, gain * math.cos(a), wrap=True)
    mix_into(buf_r, src, offset, gain * math.sin(a), wrap=True)


def bgm0():
    left = [0.0] * LENGTH
    right = [0.0] * LENGTH
    lead_l = [0.0] * LENGTH
    lead_r = [0.0] * LENGTH
    rnd = random.Random(2024)
    for bar, chord in enumerate(PROGRESSION):
        root, voicing = VOICING[chord]
        section = bar // 8
        # Comping: a long chord on the one and a short push on the and of two.
        for k, m in enumerate(voicing):
            pan = -0.35 + 0.23 * k
            _pan(left, right, _ep(m, 1.5), _pos(bar, 0), 0.11, pan)
            _pan(left, right, _ep(m, 1.0), _pos(bar, 1.5), 0.08, pan)
            if section in (1, 3):
                _pan(left, right, _ep(m + 12, 0.5), _pos(bar, 3), 0.05, pan)
        # Bass: root and fifth with a step into the next chord.
        nxt = VOICING[PROGRESSION[(bar + 1) % BARS]][0]
        pattern = [(0, root, 1), (1.5, root, .5), (2, root + 7, 1), (3, root + 12, .5),
                   (3.5, _approach(root, nxt), .5)]
        for beat, m, length in pattern:
            _pan(left, right, _bass(m, length), _pos(bar, beat), 0.32, 0.0)
        # Drums: soft kick and snare, hats on the eighths; the last section is lighter.
        kicks = (0, 2.5) if section != 3 else (0,)
        if section in (0, 2) or bar % 2 == 0:
            kicks = kicks + (2,) if section != 3 else kicks
        for beat in kicks:
            _pan(left, right, _kick(), _pos(bar, beat), 0.38, 0.0)
        for beat in (1, 3):
            _pan(left, right, _snare(), _pos(bar, beat), 0.13 if section != 3 else 0.09, 0.1)
        for e in range(8):
            open_hat = e == 7 and bar % 2 == 1
            g = (0.05 if e % 2 else 0.03) * (0.8 + 0.4 * rnd.random())
            _pan(left, right, _hat(open_hat), _pos(bar, e * 0.5), g, 0.35)
        # Melody.
        for beat, m, length in MELODY[bar]:
            _pan(lead_l, lead_r, _mallet(m, length), _pos(bar, beat), 0.2, 0.15)
        # In the last section a quiet bell arpeggio fills in under the long notes.
        if section == 3:
            for e in range(8):
                m = voicing[(e * 3) % 4] + 24
                _pan(left, right, _cached(("arp", m), lambda m=m: fm_bell(note_freq(m), 0.5, 3.0, 0.6, 0.18)),
                     _pos(bar, e * 0.5), 0.035, -0.5)
    # A dotted-eighth echo on the lead, bouncing between the channels; wrapped like the rest.
    delay = int(round(0.75 * BEAT))
    for i in range(LENGTH):
        left[i] += lead_l[i]
        right[i] += lead_r[i]
    for tap, (gl, gr) in enumerate(((0.0, 0.28), (0.18, 0.0), (0.0, 0.1))):
        d = delay * (tap + 1)
        for i in range(LENGTH):
            j = (i + d) % LENGTH
            s = lead_l[i] + lead_r[i]
            left[j] += s * gl
            right[j] += s * gr
    # The game plays the music at 0.4 under effects that peak at about half scale: it is written close
    # to full scale, its drum peaks rounded off by a gentle saturation so the body of it is loud enough.
    peak = max(max(abs(v) for v in left), max(abs(v) for v in right)) or 1.0
    return [[math.tanh(v / peak * MASTER_DRIVE) / math.tanh(MASTER_DRIVE) * MASTER_PEAK for v in left],
            [math.tanh(v / peak * MASTER_DRIVE) / math.tanh(MASTER_DRIVE) * MASTER_PEAK for v in right]]
