"""The Windows icon: the asset tools' application icon packed as one multi-size .ico.

Sizes up to 128 are stored as 32-bit bitmaps, which every part of Windows reads; 256 as PNG, as
Windows keeps its large icons. Run from the repository root: python3 tools/windows/make_ico.py OUT.ico
"""

import io
import os
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "assets"))

from PIL import Image  # noqa: E402

import icon  # noqa: E402

SIZES = (16, 24, 32, 48, 64, 128, 256)


def _bitmap(picture):
    """A BITMAPINFOHEADER, the BGRA rows bottom to top, and the AND mask (all shown: alpha decides)."""
    n = picture.size[0]
    header = struct.pack("<IiiHHIIiiII", 40, n, 2 * n, 1, 32, 0, 0, 0, 0, 0, 0)
    rows = []
    pixels = picture.tobytes()
    for y in range(n - 1, -1, -1):
        row = pixels[y * n * 4:(y + 1) * n * 4]
        rows.append(b"".join(bytes((row[i + 2], row[i + 1], row[i], row[i + 3])) for i in range(0, len(row), 4)))
    mask_stride = ((n + 31) // 32) * 4
    return header + b"".join(rows) + bytes(mask_stride * n)


def ico():
    pictures = {n: Image.open(io.BytesIO(data)).convert("RGBA") for n, data in icon.icons() if n in SIZES}
    images = []
    for n in SIZES:
        if n == 256:
            data = io.BytesIO()
            pictures[n].save(data, "PNG", optimize=True)
            images.append((n, data.getvalue()))
        else:
            images.append((n, _bitmap(pictures[n])))
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for n, data in images:
        side = 0 if n == 256 else n
        out += struct.pack("<BBBBHHII", side, side, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    return out + b"".join(data for _, data in images)


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit("usage: make_ico.py OUT.ico")
    with open(sys.argv[1], "wb") as f:
        f.write(ico())
    print("icon %s: %s" % (sys.argv[1], " ".join("%dx%d" % (n, n) for n in SIZES)))
