"""Composes mock screens from the files in rom/texture the way the game places them, for checking art
without the game: python3 tools/assets/preview.py OUT_DIR (from the repository root)."""

import math
import os
import sys

from PIL import Image

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import tga  # noqa: E402

_tex = {}


def tex(name):
    if name not in _tex:
        w, h, data = tga.decode(open(os.path.join("rom/texture", name), "rb").read())
        _tex[name] = Image.frombytes("RGBA", (w, h), data)
    return _tex[name]


class Screen:
    def __init__(self):
        self.img = Image.new("RGBA", (1920, 1080), (0, 0, 0, 255))

    def sprite(self, name, x, y, w, h, colour=(1, 1, 1, 1), uv=(0, 0, 1, 1), rot=0):
        if w < 1 or h < 1:
            return
        t = tex(name)
        u0, v0, su, sv = uv
        box = (u0 * t.size[0], v0 * t.size[1], (u0 + su) * t.size[0], (v0 + sv) * t.size[1])
        pic = t.resize((max(1, int(round(w))), max(1, int(round(h)))), Image.BILINEAR, box=box)
        bands = list(pic.split())
        for i in range(3):
            f = colour[i]
            bands[i] = bands[i].point(lambda c, f=f: max(0, min(255, int(c * f))))
        a = max(0.0, min(1.0, colour[3]))
        bands[3] = bands[3].point(lambda c, a=a: int(c * a))
        pic = Image.merge("RGBA", bands)
        if rot:
            pic = pic.rotate(-rot, resample=Image.BICUBIC, expand=True)
        px = int(round(x + 960 - pic.size[0] / 2))
        py = int(round(y + 540 - pic.size[1] / 2))
        # Only the part on screen is blended.
        x0, y0 = max(0, px), max(0, py)
        x1, y1 = min(1920, px + pic.size[0]), min(1080, py + pic.size[1])
        if x0 < x1 and y0 < y1:
            self.img.alpha_composite(pic.crop((x0 - px, y0 - py, x1 - px, y1 - py)), (x0, y0))

    def rect(self, x, y, w, h, colour):
        self.sprite("gray.tga", x, y, w, h, colour)

    def number(self, value, x, y, size, count, colour, spacing, sign=False):
        m = abs(value)
        if count == -1:
            count, t = 0, m
            while t:
                count += 1
                t //= 10
        for i in range(count + (1 if sign else 0)):
            if sign and i == count:
                uv = (0.2 if value < 0 else 0.0, 0.4, 0.2, 0.2)
            else:
                d = m % 10
                m //= 10
                uv = ((d % 5) * 0.2, (d // 5) * 0.2, 0.2, 0.2)
            self.sprite("ui/number.tga", x - i * (size + spacing), y, size, size, colour, uv)

    def save(self, path):
        self.img.convert("RGB").resize((1344, 756), Image.LANCZOS).save(path)


def background(s, count=100):
    for i in range(12):
        for j in range(20):
            v = (math.sin(math.cos(i + j) + count / 25) + 0.25) * 0.2
            r, b = v + 0.4, v + 0.2
            m = 1 if count < 65 else 0
            if j % 4 == 0 or (i + m) % 3 == 0:
                r, b = r + 0.4, b + 0.4
            s.sprite("block/general.tga", 96 * j - 912, 96 * i - 480, 96, 96, (r, r, b, 1), (1 / 6, 0, 1 / 6, 1 / 6))


def well(s, frame=0):
    b = (math.sin(frame / 40) + 1) * 0.5 + 0.5
    c = (1 + b, 1 + b, 1 + b, 1)
    for k in range(12):
        x = -528 + 96 * k
        cell = 0 if x in (-528, -240, 240, 528) else 1
        s.sprite("block/general.tga", x, 528, 96, 96, c, ((cell % 6) / 6, 0, 1 / 6, 1 / 6))
    for x in (-528, 528):
        for y in range(-624, 433, 96):
            g1 = -816 <= y <= -528 or -336 <= y <= -48 or 144 <= y <= 432
            cell = 1 if g1 else 0
            s.sprite("block/general.tga", x, y, 96, 96, c, (cell / 6, 0, 1 / 6, 1 / 6))


OUTLINE = {"red": (2, 0, 0), "yellow": (2, 2, 0), "green": (0, 2, 0), "blue": (0, 0, 2), "purple": (2, 0, 2),
           "wall": (0.8, 0.8, 0.8), "super": (1.5, 0.6, 1.9), "bomb": (1.6, 1.6, 1.6)}


def block(s, kind, x, y, scale=1.0):
    name = "block/block_%s.tga" % kind
    w = 3 if kind == "wall" else 6
    o = OUTLINE[kind]
    for i in range(0, 32, 4):
        a = i * 0.19634375
        s.sprite(name, x + math.sin(a) * w, y + math.cos(a) * w, 96 * scale, 96 * scale,
                 (0.7 * o[0], 0.7 * o[1], 0.7 * o[2], 1))
    s.sprite(name, x, y, 96 * scale, 96 * scale)


def hud(s, score):
    s.sprite("gray.tga", -784.4, -446.8, 300, 9, (1.5, 1.5, 1.5, 0.5), rot=3.5)
    s.sprite("ui/score_text2.tga", -874.4, -482.8, 180, 180, (1.5, 1.5, 1.5, 1))
    s.number(score, -619.2, -468.8, 60, 5, (-1, -1, -1, 0.75), -20)
    s.number(score, -627.2, -476.8, 60, 5, (1.1, 1.1, 1.1, 1), -20)
    s.number(350, -724.4 + 4.8, -422.8 + 4.8, 36, -1, (-1, -1, -1, 0.75), -12, True)
    s.number(350, -724.4, -422.8, 36, -1, (2, 2, -0.2, 1), -12, True)
    s.number(-120, -724.4, -422.8 + 60, 36, -1, (-1, 1, 2, 1), -12, True)


def game(mouse, paused=False):
    s = Screen()
    background(s)
    well(s)
    stack = [("red", -432, 432), ("red", -336, 432), ("yellow", -240, 432), ("green", -144, 432),
             ("blue", -48, 432), ("purple", 48, 432), ("super", 144, 432), ("wall", 240, 432),
             ("wall", 336, 432), ("blue", 432, 432), ("green", -432, 336), ("yellow", -336, 336),
             ("purple", -240, 336), ("blue", 336, 336), ("bomb", 0, -100), ("red", 200, -250)]
    for k, x, y in stack:
        block(s, k, x, y)
    s.sprite("ui/notice.tga", 200, -354, 60, 60, (1, 1, 1, 0.5))
    block(s, "green", 735.36, -194.4)
    block(s, "yellow", 735.36, -2.4, 1.5)
    s.number(3, -670.4, 442, 70, 3, (-1, -1, -1, 0.72), -24)
    s.number(3, -680.4, 432, 70, 3, (2, 2, 2, 0.9), -24)
    s.sprite("ui/game_lv.tga", -844.8, 437.4, 280, 280, (1, 1, 1, 0.75))
    s.sprite("ui/game_next.tga", 768, -486, 240, 240, (1, 1, 1, 0.8))
    s.sprite("player/cursor.tga", 60, -40, 100, 100)
    s.sprite("effect/flashRing.tga", 60, -40, 96 * 3, 96 * 3, (1, 1, 1, 0.5))
    s.sprite("effect/spark.tga", -300, 200, 200, 200, (1, 1, 1, 0.8))
    s.sprite("effect/twinkle.tga", -100, 200, 200, 200, (1, 1, 1, 0.8))
    for j in range(7):
        a = 6.283 / 7 * j
        s.sprite("effect/flashGeneral.tga", 300 - 60 * math.sin(a), 100 + 60 * math.cos(a), 3 * 0.3 * 3, 120 * 2 * 0.6,
                 (1, 1, 1, 0.8), rot=a * 57.3)
    s.sprite("effect/flashRing_enem.tga", -144, 480, 96 * 2.4, 96 * 0.8, (1, 1, 1, 0.7))
    if paused:
        s.rect(-1, -1, 1922, 1082, (-10, -10, -10, 0.5))
        s.sprite("ui/pause_text.tga", 768, 432, 400, 400)
    else:
        s.sprite("ui/game_help_2.tga" if mouse else "ui/game_help.tga", 768, 486, 360, 360, (1, 1, 1, 0.75))
    hud(s, 1230)
    return s


def title(mouse, howto=False):
    s = Screen()
    background(s)
    s.sprite("ui/title.tga", 0, -108, 960, 540)
    s.sprite("ui/title_start_2.tga" if mouse else "ui/title_start.tga", 0, 324, 800, 800)
    s.sprite("ui/t_mode_keyboard.tga" if mouse else "ui/t_mode_mouse.tga", -768, 486, 420, 420, (1, 1, 1, 0.75))
    sfx = "_2" if mouse else ""
    if howto:
        s.rect(-1, -1, 1922, 1082, (-10, -10, -10, 0.8))
        s.sprite("ui/game_rule%s.tga" % sfx, -192, -108, 1000, 1000, (1, 1, 1, 0.9))
        s.sprite("ui/title_howtoplayend%s.tga" % sfx, 768, 486, 360, 360, (1, 1, 1, 0.75))
    else:
        s.sprite("ui/title_howtoplay%s.tga" % sfx, 768, 486, 360, 360, (1, 1, 1, 0.75))
    return s


def result(mouse):
    s = Screen()
    background(s)
    y0 = -100
    s.rect(-342.9, y0 + 40, 500, 10, (1.5, 1.5, 1.5, 0.5))
    s.sprite("ui/score_text.tga", -492.9, y0, 240, 240, (1.5, 1.5, 1.5, 0.75))
    s.number(4321, -155.4, y0, 75, 5, (1.2, 1.2, 1.2, 1), -20)
    s.sprite("ui/r_highscore.tga", 307.2, y0 - 270, 600, 600)
    cols = [(1.2, 1.2, 0), (0.8, 0.8, 0.9), (1.0, 0.5, 0.1), (1.2, 1.2, 1.2), (1.2, 1.2, 1.2)]
    for r, v in enumerate((9870, 4321, 2500, 800, 0)):
        s.number(v, 422.4, y0 - 151.2 + 80 * r, 75, 5, cols[r] + (1,), -20)
    s.sprite("ui/r_title_2.tga" if mouse else "ui/r_title.tga", 0, 324, 800, 800)
    return s


def main(out):
    os.makedirs(out, exist_ok=True)
    title(True).save(os.path.join(out, "title_mouse.png"))
    title(False).save(os.path.join(out, "title_keyboard.png"))
    title(True, True).save(os.path.join(out, "howto_mouse.png"))
    title(False, True).save(os.path.join(out, "howto_keyboard.png"))
    game(True).save(os.path.join(out, "game_mouse.png"))
    game(False).save(os.path.join(out, "game_keyboard.png"))
    game(True, True).save(os.path.join(out, "pause.png"))
    result(True).save(os.path.join(out, "result_mouse.png"))
    result(False).save(os.path.join(out, "result_keyboard.png"))


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "/tmp/velmora_preview")
