"""WAV writer: 44.1 kHz 16-bit PCM from lists of float samples in -1 .. 1."""

import struct
from array import array

RATE = 44100


def _clip16(v):
    v = int(round(v * 32767.0))
    return 32767 if v > 32767 else (-32768 if v < -32768 else v)


def encode(channels):
    """channels: one list of floats (mono) or two of equal length (stereo)."""
    n = len(channels[0])
    pcm = array("h", bytes(2 * n * len(channels)))
    if len(channels) == 1:
        for i, v in enumerate(channels[0]):
            pcm[i] = _clip16(v)
    else:
        left, right = channels
        for i in range(n):
            pcm[2 * i] = _clip16(left[i])
            pcm[2 * i + 1] = _clip16(right[i])
    if pcm.itemsize != 2:
        raise RuntimeError("16-bit samples needed")
    import sys
    if sys.byteorder != "little":
        pcm.byteswap()
    data = pcm.tobytes()
    nch = len(channels)
    fmt = struct.pack("<HHIIHH", 1, nch, RATE, RATE * nch * 2, nch * 2, 16)
    body = b"WAVE" + b"fmt " + struct.pack("<I", len(fmt)) + fmt + \
        b"data" + struct.pack("<I", len(data)) + data
    return b"RIFF" + struct.pack("<I", len(body)) + body
