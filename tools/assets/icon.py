"""The application icon: blocks in the well, drawn once large and scaled down to each theme size."""

import io

from PIL import Image, ImageFilter

import art
from canvas import supersample

# The sizes of the hicolor theme the icon is installed in.
ICON_SIZES = (16, 24, 32, 48, 64, 128, 256, 512)
MASTER = 512


def _master():
    res = MASTER
    img = Image.new("RGBA", (res, res), (0, 0, 0, 0))

    def panel(d, s, big):
        d.rounded_rectangle((24 * s, 24 * s, (res - 24) * s - 1, (res - 24) * s - 1), 96 * s,
                            fill=(255, 255, 255, 255))
    mask = supersample((res, res), panel).getchannel("A")
    well = art._vertical(res, (44, 60, 132), (12, 14, 40))
    well.putalpha(mask)
    img.alpha_composite(well)

    # Three red blocks touching: a group that is about to connect, lit by a soft glow.
    step = 164
    size = 184
    red = art.colour_block("red").resize((size, size), Image.LANCZOS)
    cells = [(60, 292), (60 + step, 292), (60, 292 - step)]
    glow = Image.new("L", (res, res), 0)
    for x, y in cells:
        glow.paste(255, (x + 20, y + 20, x + size - 20, y + size - 20))
    glow = glow.filter(ImageFilter.GaussianBlur(22)).point(lambda a: a * 150 // 255)
    halo = Image.new("RGBA", (res, res), (255, 200, 190, 0))
    halo.putalpha(Image.composite(glow, Image.new("L", (res, res), 0), mask))
    img.alpha_composite(halo)
    for x, y in cells:
        img.alpha_composite(red, (x, y))

    # A yellow block still falling, tilted as a struck block spins.
    yellow = art.colour_block("yellow").resize((size, size), Image.LANCZOS).rotate(-18, Image.BICUBIC, expand=True)
    img.alpha_composite(yellow, (res - 48 - yellow.size[0], 44))
    return img


def icons():
    """PNG bytes of the icon for every size, as (size, bytes)."""
    master = _master()
    out = []
    for n in ICON_SIZES:
        picture = master if n == MASTER else master.resize((n, n), Image.LANCZOS)
        data = io.BytesIO()
        picture.save(data, "PNG", optimize=True)
        out.append((n, data.getvalue()))
    return out
