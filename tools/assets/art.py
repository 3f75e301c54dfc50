"""Pictures without text: the plain grey, the blocks, the board atlas, backgrounds, cursor and effects."""

import colorsys
import math
import random

from PIL import Image, ImageDraw, ImageFilter, ImageChops

from canvas import bleed, clamp8, radial, smoothstep, supersample

BLOCK_RES = 128
# The blocks stand 86 units apart but are drawn 96 wide; keeping the picture inside
# about 88 units leaves room for the 6-unit outline ring without covering the neighbours.
BLOCK_MARGIN = 7
BLOCK_RADIUS = 16


def gray():
    # Fades, veils, bars and flashes tint this, so it has to be one flat light grey.
    return Image.new("RGBA", (8, 8), (224, 224, 224, 255))


# Each colour block: (body colour, symbol). The symbols let colour-blind players
# tell the five colours apart.
BLOCK_COLOURS = {
    "red": ((228, 46, 58), "circle"),
    "yellow": ((250, 200, 30), "star"),
    "green": ((52, 186, 78), "triangle"),
    "blue": ((44, 116, 236), "diamond"),
    "purple": ((156, 64, 222), "cross"),
}


def _mix(c, d, t):
    return tuple(int(round(c[i] + (d[i] - c[i]) * t)) for i in range(3))


def _rounded_mask(res, inset, radius):
    def draw(d, s, big):
        d.rounded_rectangle((inset * s, inset * s, (res - inset) * s - 1, (res - inset) * s - 1),
                            radius * s, fill=(255, 255, 255, 255))
    return supersample((res, res), draw).getchannel("A")


def _vertical(res, top, bottom):
    g = Image.new("RGBA", (1, res))
    for y in range(res):
        g.putpixel((0, y), _mix(top, bottom, y / (res - 1)) + (255,))
    return g.resize((res, res))


def _symbol_points(kind, cx, cy, r):
    if kind == "star":
        pts = []
        for i in range(10):
            a = -math.pi / 2 + i * math.pi / 5
            rr = r if i % 2 == 0 else r * 0.45
            pts.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
        return pts
    if kind == "triangle":
        return [(cx + r * math.cos(-math.pi / 2 + i * 2 * math.pi / 3),
                 cy + 0.12 * r + r * math.sin(-math.pi / 2 + i * 2 * math.pi / 3)) for i in range(3)]
    if kind == "diamond":
        return [(cx, cy - r), (cx + r * 0.78, cy), (cx, cy + r), (cx - r * 0.78, cy)]
    if kind == "cross":
        a, b = r * 0.34, r * 0.92
        return [(cx - a, cy - b), (cx + a, cy - b), (cx + a, cy - a), (cx + b, cy - a),
                (cx + b, cy + a), (cx + a, cy + a), (cx + a, cy + b), (cx - a, cy + b),
                (cx - a, cy + a), (cx - b, cy + a), (cx - b, cy - a), (cx - a, cy - a)]
    raise ValueError(kind)


def draw_symbol(img, kind, cx, cy, r, fill, outline, width):
    """A block symbol with a dark outline, drawn smooth."""
    res = img.size[0]

    def draw(d, s, big):
        if kind == "circle":
            box = ((cx - r) * s, (cy - r) * s, (cx + r) * s, (cy + r) * s)
            d.ellipse(box, fill=outline + (255,))
            w = width * s
            d.ellipse((box[0] + w, box[1] + w, box[2] - w, box[3] - w), fill=fill + (255,))
            return
        pts = [(x * s, y * s) for x, y in _symbol_points(kind, cx, cy, r)]
        d.polygon(pts, fill=outline + (255,))
        d.line(pts + [pts[0]], fill=outline + (255,), width=int(width * 2 * s), joint="curve")
        d.polygon(pts, fill=fill + (255,))
    layer = supersample((res, img.size[1]), draw)
    img.alpha_composite(layer)


def _body(colour, light_rim=True):
    """The common block body: rounded square, lit from above, with a light rim and a gloss."""
    res = BLOCK_RES
    outer = _rounded_mask(res, BLOCK_MARGIN, BLOCK_RADIUS)
    inner = _rounded_mask(res, BLOCK_MARGIN + 7, BLOCK_RADIUS - 6)
    light = _mix(colour, (255, 255, 255), 0.55)
    dark = _mix(colour, (0, 0, 0), 0.35)
    img = Image.new("RGBA", (res, res), (0, 0, 0, 0))
    # The rim sets the colour of the outline ring drawn around the block, so it stays
    # a light tint of the block's own colour all the way round.
    rim = _vertical(res, _mix(colour, (255, 255, 255), 0.7), _mix(colour, (255, 255, 255), 0.35))
    rim.putalpha(outer)
    img.alpha_composite(rim)
    body = _vertical(res, _mix(colour, (255, 255, 255), 0.18), dark)
    body.putalpha(inner)
    img.alpha_composite(body)
    # Gloss: a soft highlight over the upper part.
    def gloss(d, s, big):
        d.rounded_rectangle(((BLOCK_MARGIN + 12) * s, (BLOCK_MARGIN + 10) * s,
                             (res - BLOCK_MARGIN - 12) * s, (res * 0.45) * s),
                            14 * s, fill=(255, 255, 255, 70))
    img.alpha_composite(supersample((res, res), gloss))
    return img, outer


def colour_block(name):
    colour, kind = BLOCK_COLOURS[name]
    img, outer = _body(colour)
    c = BLOCK_RES / 2
    draw_symbol(img, kind, c, c + 2, 30 if kind != "circle" else 25,
                (255, 255, 255), _mix(colour, (0, 0, 0), 0.6), 5)
    return bleed(img)


def wall_block():
    """Grey stone bricks in a steel frame: heavy, colourless and never mistaken for a colour."""
    res = BLOCK_RES
    img = Image.new("RGBA", (res, res), (0, 0, 0, 0))
    frame = _vertical(res, (210, 214, 222), (120, 124, 134))
    frame.putalpha(_rounded_mask(res, 1, 6))
    img.alpha_composite(frame)
    inner = Image.new("RGBA", (res, res), (60, 62, 70, 255))
    d = ImageDraw.Draw(inner)
    rnd = random.Random(10)
    rows = 4
    top, bottom, left, right = 10, res - 10, 10, res - 10
    h = (bottom - top) / rows
    for r in range(rows):
        y0 = top + r * h
        off = 0 if r % 2 == 0 else -0.5
        for k in range(-1, 3):
            x0 = left + (k + off) * (right - left) / 2
            x1 = x0 + (right - left) / 2
            v = rnd.randint(-14, 14)
            base = (142 + v, 146 + v, 156 + v)
            d.rectangle((max(x0 + 2, left), y0 + 2, min(x1 - 2, right), y0 + h - 2), fill=base)
            d.line((max(x0 + 2, left), y0 + 2, min(x1 - 2, right), y0 + 2), fill=_mix(base, (255, 255, 255), 0.4), width=2)
            d.line((max(x0 + 2, left), y0 + h - 3, min(x1 - 2, right), y0 + h - 3), fill=_mix(base, (0, 0, 0), 0.35), width=2)
    mask = Image.new("L", (res, res), 0)
    ImageDraw.Draw(mask).rectangle((left, top, right - 1, bottom - 1), fill=255)
    inner.putalpha(mask)
    img.alpha_composite(inner)
    # Rivets in the frame corners.
    def rivets(dd, s, big):
        for x, y in ((5.5, 5.5), (res - 5.5, 5.5), (5.5, res - 5.5), (res - 5.5, res - 5.5)):
            dd.ellipse(((x - 3.5) * s, (y - 3.5) * s, (x + 3.5) * s, (y + 3.5) * s), fill=(80, 84, 92, 255))
            dd.ellipse(((x - 2) * s, (y - 2.5) * s, (x + 1) * s, (y + 0.5) * s), fill=(235, 238, 244, 255))
    img.alpha_composite(supersample((res, res), rivets))
    return img


def super_block():
    """A rainbow block with a white sparkle: joins every colour."""
    res = BLOCK_RES
    outer = _rounded_mask(res, BLOCK_MARGIN, BLOCK_RADIUS)
    inner = _rounded_mask(res, BLOCK_MARGIN + 7, BLOCK_RADIUS - 6)

    def rainbow(dx, dy):
        a = math.atan2(dy, dx)
        h = (a / (2 * math.pi) + 0.5 + 0.35 * math.hypot(dx, dy)) % 1.0
        r, g, b = colorsys.hsv_to_rgb(h, 0.78, 1.0)
        return r * 255, g * 255, b * 255, 255
    body = radial((res, res), rainbow)
    rim = Image.new("RGBA", (res, res), (250, 250, 255, 255))
    img = Image.new("RGBA", (res, res), (0, 0, 0, 0))
    rim.putalpha(outer)
    img.alpha_composite(rim)
    body.putalpha(inner)
    img.alpha_composite(body)
    c = res / 2

    def glow(dx, dy):
        d = math.hypot(dx, dy)
        return 255, 255, 255, 200 * max(0.0, 1 - d / 0.55) ** 2
    img.alpha_composite(radial((res, res), glow))
    # An eight-pointed sparkle, unlike the yellow block's five-pointed star.
    def sparkle(d, s, big):
        pts = []
        for i in range(16):
            a = -math.pi / 2 + i * math.pi / 8
            rr = (36 if i % 4 == 0 else 22) if i % 2 == 0 else 9
            pts.append(((c + rr * math.cos(a)) * s, (c + rr * math.sin(a)) * s))
        d.polygon(pts, fill=(90, 60, 150, 255))
        d.line(pts + [pts[0]], fill=(90, 60, 150, 255), width=int(8 * s), joint="curve")
        d.polygon(pts, fill=(255, 255, 255, 255))
    img.alpha_composite(supersample((res, res), sparkle))
    def gloss(d, s, big):
        d.rounded_rectangle(((BLOCK_MARGIN + 12) * s, (BLOCK_MARGIN + 10) * s,
                             (res - BLOCK_MARGIN - 12) * s, (res * 0.42) * s), 14 * s, fill=(255, 255, 255, 60))
    img.alpha_composite(supersample((res, res), gloss))
    return bleed(img)


def bomb_block():
    """A round black bomb with a lit fuse; its light rim carries the white pulse of its outline."""
    res = BLOCK_RES
    c = res / 2
    r = res / 2 - BLOCK_MARGIN

    def draw(d, s, big):
        cy = c + 7
        rr = r - 8
        d.ellipse(((c - rr - 5) * s, (cy - rr - 5) * s, (c + rr + 5) * s, (cy + rr + 5) * s), fill=(225, 228, 236, 255))
        d.ellipse(((c - rr) * s, (cy - rr) * s, (c + rr) * s, (cy + rr) * s), fill=(38, 40, 58, 255))
        # The fuse cap and the fuse.
        d.rounded_rectangle(((c + 10) * s, (cy - rr - 8) * s, (c + 32) * s, (cy - rr + 10) * s), 4 * s,
                            fill=(150, 154, 166, 255), outline=(225, 228, 236, 255), width=int(3 * s))
    img = supersample((res, res), draw)
    cy = c + 7
    rr = r - 8

    def shade(dx, dy):
        # Highlight on the upper left of the sphere.
        px = (dx + 1) / 2 * res
        py = (dy + 1) / 2 * res
        hx, hy = c - rr * 0.4, cy - rr * 0.45
        d = math.hypot(px - hx, py - hy) / rr
        return 150, 170, 230, 170 * max(0.0, 1 - d / 0.55) ** 2
    hl = radial((res, res), shade)
    sphere = Image.new("L", (res, res), 0)
    ImageDraw.Draw(sphere).ellipse((c - rr + 2, cy - rr + 2, c + rr - 2, cy + rr - 2), fill=255)
    hl.putalpha(ImageChops.multiply(hl.getchannel("A"), sphere))
    img.alpha_composite(hl)

    def spark(d, s, big):
        x, y = c + 26, cy - rr - 9
        d.line(((c + 21) * s, (cy - rr - 8) * s, (x + 2) * s, (y + 2) * s), fill=(120, 90, 60, 255), width=int(4 * s))
        pts = []
        for i in range(16):
            a = i * math.pi / 8
            q = 11 if i % 2 == 0 else 4.5
            pts.append(((x + q * math.cos(a)) * s, (y + q * math.sin(a)) * s))
        d.polygon(pts, fill=(255, 150, 30, 255))
        pts2 = [((x + (p[0] / s - x) * 0.55) * s, (y + (p[1] / s - y) * 0.55) * s) for p in pts]
        d.polygon(pts2, fill=(255, 245, 170, 255))
    img.alpha_composite(supersample((res, res), spark))
    # A warning mark on the body.
    def mark(d, s, big):
        d.rounded_rectangle(((c - 6) * s, (cy - 24) * s, (c + 6) * s, (cy + 8) * s), 5 * s, fill=(255, 70, 60, 255))
        d.ellipse(((c - 7) * s, (cy + 13) * s, (c + 7) * s, (cy + 27) * s), fill=(255, 70, 60, 255))
    img.alpha_composite(supersample((res, res), mark))
    return bleed(img)


CELL = 96


def _tile(kind):
    """One 96-pixel cell of the board atlas. The well's cells are drawn 1.5 to 2.5 times brighter
    with a pulse and the background tile at about half brightness with a warm tint, so the
    cells are kept dark and blue: bright blue walls, a deep blue field."""
    img = Image.new("RGBA", (CELL, CELL), (14, 16, 40, 255))
    d = ImageDraw.Draw(img)
    if kind == 0:
        # The well's frame pieces: steel plates with a diagonal hazard band.
        d.rectangle((2, 2, CELL - 3, CELL - 3), fill=(40, 46, 96))
        band = Image.new("RGBA", (CELL, CELL), (0, 0, 0, 0))
        bd = ImageDraw.Draw(band)
        for k in range(-CELL, CELL * 2, 24):
            bd.polygon([(k, 0), (k + 12, 0), (k + 12 - CELL, CELL), (k - CELL, CELL)], fill=(100, 82, 30, 255))
        m = Image.new("L", (CELL, CELL), 0)
        ImageDraw.Draw(m).rectangle((14, 14, CELL - 15, CELL - 15), fill=255)
        band.putalpha(ImageChops.multiply(band.getchannel("A"), m))
        img.alpha_composite(band)
        d.rectangle((14, 14, CELL - 15, CELL - 15), outline=(20, 24, 56), width=2)
        d.line((2, 2, CELL - 3, 2), fill=(70, 84, 160), width=3)
        d.line((2, 2, 2, CELL - 3), fill=(70, 84, 160), width=3)
        d.line((2, CELL - 3, CELL - 3, CELL - 3), fill=(20, 24, 56), width=3)
        d.line((CELL - 3, 2, CELL - 3, CELL - 3), fill=(20, 24, 56), width=3)
        for x, y in ((8, 8), (CELL - 9, 8), (8, CELL - 9), (CELL - 9, CELL - 9)):
            d.ellipse((x - 3, y - 3, x + 3, y + 3), fill=(90, 104, 170))
    else:
        # The plain panel: the well's wall and the shimmering background field.
        d.rectangle((2, 2, CELL - 3, CELL - 3), fill=(38, 44, 90))
        d.rectangle((8, 8, CELL - 9, CELL - 9), fill=(46, 54, 104))
        d.line((2, 2, CELL - 3, 2), fill=(66, 80, 158), width=3)
        d.line((2, 2, 2, CELL - 3), fill=(66, 80, 158), width=3)
        d.line((2, CELL - 3, CELL - 3, CELL - 3), fill=(20, 24, 58), width=3)
        d.line((CELL - 3, 2, CELL - 3, CELL - 3), fill=(20, 24, 58), width=3)
        c = CELL / 2
        d.polygon([(c, c - 12), (c + 12, c), (c, c + 12), (c - 12, c)], fill=(62, 74, 136))
    return img


def general_atlas():
    atlas = Image.new("RGBA", (CELL * 6, CELL * 6), (14, 16, 40, 255))
    tiles = [_tile(0), _tile(1)]
    for i in range(36):
        # Only cells 0 and 1 are used; the others repeat them so filtering at the
        # edges of the used cells picks up matching colours.
        atlas.paste(tiles[0 if i % 2 == 0 else 1], ((i % 6) * CELL, (i // 6) * CELL))
    return atlas


def background(top, bottom, accent):
    """A backdrop picture: a soft gradient with diagonal bands."""
    img = Image.new("RGBA", (256, 256))
    d = ImageDraw.Draw(img)
    for y in range(256):
        d.line((0, y, 255, y), fill=_mix(top, bottom, y / 255) + (255,))
    band = Image.new("RGBA", (256, 256), (0, 0, 0, 0))
    bd = ImageDraw.Draw(band)
    for k in range(-256, 512, 64):
        bd.polygon([(k, 0), (k + 24, 0), (k + 24 - 256, 256), (k - 256, 256)], fill=accent + (40,))
    img.alpha_composite(band)
    return img


def cursor():
    """The aiming reticle: a ring with four ticks and a centre dot, outlined dark so it
    reads over bright blocks."""
    res = 128
    c = res / 2

    def draw(d, s, big):
        for colour, w in (((20, 30, 60, 255), 11), ((120, 240, 255, 255), 5)):
            d.ellipse(((c - 38) * s, (c - 38) * s, (c + 38) * s, (c + 38) * s), outline=colour, width=int(w * s))
            for a in range(4):
                ang = a * math.pi / 2 + math.pi / 4
                x0, y0 = c + 26 * math.cos(ang), c + 26 * math.sin(ang)
                x1, y1 = c + 58 * math.cos(ang), c + 58 * math.sin(ang)
                d.line((x0 * s, y0 * s, x1 * s, y1 * s), fill=colour, width=int(w * s))
        d.ellipse(((c - 7) * s, (c - 7) * s, (c + 7) * s, (c + 7) * s), fill=(20, 30, 60, 255))
        d.ellipse(((c - 4) * s, (c - 4) * s, (c + 4) * s, (c + 4) * s), fill=(255, 255, 255, 255))
    img = supersample((res, res), draw)
    glow = img.getchannel("A").filter(ImageFilter.GaussianBlur(4)).point(lambda a: a * 90 // 255)
    g = Image.new("RGBA", (res, res), (120, 240, 255, 0))
    g.putalpha(glow)
    g.alpha_composite(img)
    return bleed(g)


def notice():
    """The marker bobbing over a waiting drop: a down arrow with an exclamation mark."""
    res = 64

    def draw(d, s, big):
        pts = [(8, 6), (56, 6), (32, 58)]
        p = [(x * s, y * s) for x, y in pts]
        d.polygon(p, fill=(40, 20, 10, 255))
        d.line(p + [p[0]], fill=(40, 20, 10, 255), width=int(8 * s), joint="curve")
        d.polygon(p, fill=(255, 200, 40, 255))
        d.rounded_rectangle((28 * s, 12 * s, 36 * s, 32 * s), 3 * s, fill=(60, 20, 10, 255))
        d.ellipse((28 * s, 36 * s, 36 * s, 44 * s), fill=(60, 20, 10, 255))
    return bleed(supersample((res, res), draw))


def _glow_image(size, fn, colour_fn):
    """Effects: colour everywhere from colour_fn, alpha from fn, so filtering never darkens them."""
    w, h = size
    img = Image.new("RGBA", size)
    data = []
    for y in range(h):
        v = (y + 0.5) / h * 2 - 1
        for x in range(w):
            u = (x + 0.5) / w * 2 - 1
            a = fn(u, v)
            r, g, b = colour_fn(u, v, a)
            data.append((clamp8(r), clamp8(g), clamp8(b), clamp8(a * 255)))
    img.putdata(data)
    return img


def flash_ring(warm):
    """A bright ring with a faint filled centre; the warm one is for thuds and breaks."""
    core = (255, 255, 255)
    edge = (255, 150, 40) if warm else (90, 210, 255)

    def alpha(u, v):
        d = math.hypot(u, v)
        ring = math.exp(-((d - 0.78) / 0.09) ** 2)
        fill = 0.28 * smoothstep(0.95, 0.2, d)
        return min(1.0, ring + fill) * smoothstep(1.0, 0.92, d)

    def colour(u, v, a):
        d = math.hypot(u, v)
        t = math.exp(-((d - 0.78) / 0.05) ** 2)
        return tuple(edge[i] + (core[i] - edge[i]) * t for i in range(3))
    return _glow_image((128, 128), alpha, colour)


def flash_streak(warm):
    """A thin vertical light streak, drawn 3 x 120 units in rings of seven or three."""
    edge = (255, 140, 40) if warm else (100, 200, 255)

    def alpha(u, v):
        across = math.exp(-(u / 0.45) ** 2)
        along = smoothstep(1.0, 0.55, abs(v))
        return across * along

    def colour(u, v, a):
        t = math.exp(-(u / 0.25) ** 2)
        return tuple(edge[i] + (255 - edge[i]) * t for i in range(3))
    return _glow_image((16, 128), alpha, colour)


def twinkle():
    """A four-pointed twinkle with a soft glow."""
    def alpha(u, v):
        d = math.hypot(u, v)
        arms = math.exp(-abs(u) / 0.035) * smoothstep(1.0, 0.0, abs(v)) + \
            math.exp(-abs(v) / 0.035) * smoothstep(1.0, 0.0, abs(u))
        glow = 0.7 * math.exp(-(d / 0.22) ** 2)
        return min(1.0, arms + glow)

    def colour(u, v, a):
        d = math.hypot(u, v)
        t = math.exp(-(d / 0.3) ** 2)
        return (255, 240 + 15 * t, 170 + 85 * t)
    return _glow_image((128, 128), alpha, colour)


def spark():
    """A burst of sharp rays."""
    rnd = random.Random(42)
    rays = [(i * 2 * math.pi / 12 + rnd.uniform(-0.15, 0.15), rnd.uniform(0.6, 0.98)) for i in range(12)]

    def alpha(u, v):
        d = math.hypot(u, v)
        a = math.atan2(v, u)
        best = 0.0
        for ang, length in rays:
            da = abs((a - ang + math.pi) % (2 * math.pi) - math.pi)
            width = 0.09 * (1 - d / length)
            if width > 0 and da < width * 2:
                best = max(best, (1 - da / (width * 2)) * smoothstep(length, length * 0.3, d))
        return min(1.0, best + 0.8 * math.exp(-(d / 0.18) ** 2))

    def colour(u, v, a):
        d = math.hypot(u, v)
        t = math.exp(-(d / 0.35) ** 2)
        return (255, 170 + 85 * t, 50 + 200 * t)
    return _glow_image((128, 128), alpha, colour)
