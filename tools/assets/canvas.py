"""Drawing helpers shared by the image generators: fonts, outlined text, screen placement, soft edges."""

import math
from PIL import Image, ImageDraw, ImageFilter, ImageFont, ImageChops

FONT_DIR = "/usr/share/fonts/opentype/noto/"
_fonts = {}


def font(size, bold=True):
    """Noto Sans CJK JP (face 0 of the collection) at a pixel size."""
    size = max(6, int(round(size)))
    key = (size, bold)
    if key not in _fonts:
        name = "NotoSansCJK-Bold.ttc" if bold else "NotoSansCJK-Regular.ttc"
        _fonts[key] = ImageFont.truetype(FONT_DIR + name, size, index=0)
    return _fonts[key]


class Quad:
    """A texture drawn as a quad of w x h logical units centred on (cx, cy), stored at res pixels.

    Most prompts are large squares that hang off the screen; drawing through screen
    coordinates puts their content where it lands and keeps the rest transparent."""

    def __init__(self, cx, cy, w, h, res_w, res_h=None):
        self.cx, self.cy, self.w, self.h = cx, cy, w, h
        self.res_w = res_w
        self.res_h = res_h if res_h is not None else int(round(res_w * h / w))
        self.k = self.res_w / w

    def px(self, x, y):
        """Texture pixel of the screen point (x, y)."""
        return ((x - (self.cx - self.w / 2)) * self.k, (y - (self.cy - self.h / 2)) * self.k)

    def size(self, units):
        return units * self.k

    def new(self):
        return Image.new("RGBA", (self.res_w, self.res_h), (0, 0, 0, 0))


def text_size(text, f, stroke=0):
    box = f.getbbox(text, stroke_width=stroke)
    return box[2] - box[0], box[3] - box[1]


def fit_font(text, size, max_width, bold=True):
    """The largest font up to size whose rendering of text fits max_width pixels."""
    s = size
    while s > 8:
        f = font(s, bold)
        if text_size(text, f, int(s * 0.08))[0] <= max_width:
            return f
        s -= 1
    return font(8, bold)


def gradient(w, h, top, bottom):
    """A vertical RGBA gradient image."""
    g = Image.new("RGBA", (1, max(h, 1)))
    for y in range(max(h, 1)):
        t = y / max(h - 1, 1)
        g.putpixel((0, y), tuple(int(round(top[i] + (bottom[i] - top[i]) * t)) for i in range(3)) + (255,))
    return g.resize((max(w, 1), max(h, 1)))


def draw_text(img, center, text, f, fill=(255, 255, 255), fill2=None, stroke=None,
              stroke_fill=(20, 24, 48), shadow=None, anchor="mm"):
    """Outlined text centred on a pixel; fill2 makes the fill a top-to-bottom gradient.

    The outline keeps light text readable on the bright, pulsing board."""
    if stroke is None:
        stroke = max(1, int(round(f.size * 0.09)))
    w, h = img.size
    # Render the glyph mask and the outline mask on their own layers, then colour them.
    layer_mask = Image.new("L", (w, h), 0)
    ImageDraw.Draw(layer_mask).text(center, text, font=f, fill=255, anchor=anchor)
    outline_mask = Image.new("L", (w, h), 0)
    ImageDraw.Draw(outline_mask).text(center, text, font=f, fill=255, anchor=anchor,
                                      stroke_width=stroke, stroke_fill=255)
    if shadow:
        dx, dy, alpha = shadow
        sh = Image.new("RGBA", (w, h), stroke_fill + (0,))
        sh.putalpha(ImageChops.offset(outline_mask, int(dx), int(dy)).point(lambda a: a * alpha // 255))
        img.alpha_composite(sh)
    ol = Image.new("RGBA", (w, h), stroke_fill + (255,))
    ol.putalpha(outline_mask)
    img.alpha_composite(ol)
    bbox = layer_mask.getbbox()
    if bbox is None:
        return
    if fill2 is None:
        fl = Image.new("RGBA", (w, h), tuple(fill) + (255,))
    else:
        fl = Image.new("RGBA", (w, h), tuple(fill) + (255,))
        gh = bbox[3] - bbox[1]
        fl.paste(gradient(bbox[2] - bbox[0], gh, fill, fill2), (bbox[0], bbox[1]))
    fl.putalpha(layer_mask)
    img.alpha_composite(fl)


def rounded_panel(img, box, radius, fill, outline=None, width=0):
    """A rounded rectangle drawn 4x larger and scaled down for a smooth edge."""
    x0, y0, x1, y1 = [int(round(v)) for v in box]
    pad = width + 2
    w, h = x1 - x0 + 2 * pad, y1 - y0 + 2 * pad
    s = 4
    big = Image.new("RGBA", (w * s, h * s), (0, 0, 0, 0))
    d = ImageDraw.Draw(big)
    d.rounded_rectangle((pad * s, pad * s, (w - pad) * s, (h - pad) * s), radius * s, fill=fill,
                        outline=outline, width=width * s)
    small = big.resize((w, h), Image.LANCZOS)
    img.alpha_composite(small, (x0 - pad, y0 - pad))


def supersample(size, draw_fn, s=4):
    """Calls draw_fn(ImageDraw, scale) on an s-times larger canvas and returns it scaled down."""
    w, h = size
    big = Image.new("RGBA", (w * s, h * s), (0, 0, 0, 0))
    draw_fn(ImageDraw.Draw(big), s, big)
    return big.resize((w, h), Image.LANCZOS)


def bleed(img, radius=2):
    """Spreads edge colours into fully transparent neighbours so filtering leaves no dark fringe."""
    alpha = img.getchannel("A")
    spread = img.convert("RGBa").filter(ImageFilter.GaussianBlur(radius)).convert("RGBA")
    spread.putalpha(0)
    mask = alpha.point(lambda a: 255 if a > 0 else 0)
    return Image.composite(img, spread, mask)


def radial(size, fn):
    """An RGBA image from fn(dx, dy) -> (r, g, b, a) in 0..255 with dx, dy in -1 .. 1."""
    w, h = size
    img = Image.new("RGBA", size)
    data = []
    for y in range(h):
        dy = (y + 0.5) / h * 2 - 1
        for x in range(w):
            dx = (x + 0.5) / w * 2 - 1
            r, g, b, a = fn(dx, dy)
            data.append((clamp8(r), clamp8(g), clamp8(b), clamp8(a)))
    img.putdata(data)
    return img


def clamp8(v):
    v = int(round(v))
    return 0 if v < 0 else (255 if v > 255 else v)


def smoothstep(e0, e1, x):
    t = (x - e0) / (e1 - e0)
    t = 0.0 if t < 0 else (1.0 if t > 1 else t)
    return t * t * (3 - 2 * t)
