"""TGA writer: run-length encoded 32-bit true-colour images with 8 alpha bits, rows top to bottom."""

import struct

# Image type 10 (true-colour, run-length encoded), 32 bits, descriptor bit 5 (first row on top)
# plus 8 attribute bits: the subset every loader of ours accepts.
_TYPE_RLE_TRUECOLOUR = 10
_DESCRIPTOR = 0x20 | 8


def _encode_row(row, out):
    """Appends the packets of one row; packets never cross a row end."""
    n = len(row)
    i = 0
    while i < n:
        # A run of at least two equal pixels becomes a repeat packet.
        j = i + 1
        while j < n and j - i < 128 and row[j] == row[i]:
            j += 1
        if j - i >= 2:
            out.append(0x80 | (j - i - 1))
            out += row[i]
            i = j
            continue
        # Otherwise gather literal pixels until the next pair of equal pixels.
        j = i + 1
        while j < n and j - i < 128 and not (j + 1 < n and row[j] == row[j + 1]):
            j += 1
        out.append(j - i - 1)
        for k in range(i, j):
            out += row[k]
        i = j


def encode(image):
    """Returns the bytes of an RGBA PIL image as a TGA file."""
    image = image.convert("RGBA")
    width, height = image.size
    r, g, b, a = image.split()
    # The file stores blue, green, red, alpha.
    from PIL import Image
    bgra = Image.merge("RGBA", (b, g, r, a)).tobytes()
    if max(a.getextrema()) == 0:
        raise ValueError("an image whose alpha is all zero would be drawn opaque")
    header = struct.pack("<BBBHHBHHHHBB", 0, 0, _TYPE_RLE_TRUECOLOUR, 0, 0, 0, 0, 0,
                         width, height, 32, _DESCRIPTOR)
    out = bytearray(header)
    stride = width * 4
    for y in range(height):
        base = y * stride
        row = [bgra[base + 4 * x: base + 4 * x + 4] for x in range(width)]
        _encode_row(row, out)
    return bytes(out)


def decode(data):
    """Decodes a file written by encode() back to (width, height, RGBA bytes); used to check output."""
    (idlen, cmtype, itype, _, _, _, _, _, width, height, bpp, desc) = struct.unpack(
        "<BBBHHBHHHHBB", data[:18])
    assert itype == _TYPE_RLE_TRUECOLOUR and bpp == 32 and cmtype == 0
    pos = 18 + idlen
    out = bytearray()
    for _ in range(height):
        done = 0
        while done < width:
            h = data[pos]
            pos += 1
            count = (h & 0x7F) + 1
            if done + count > width:
                raise ValueError("packet crosses a row end")
            if h & 0x80:
                px = data[pos:pos + 4]
                pos += 4
                out += px * count
            else:
                out += data[pos:pos + 4 * count]
                pos += 4 * count
            done += count
    rgba = bytearray(len(out))
    rgba[0::4] = out[2::4]
    rgba[1::4] = out[1::4]
    rgba[2::4] = out[0::4]
    rgba[3::4] = out[3::4]
    return width, height, bytes(rgba)
