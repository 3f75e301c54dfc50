"""Pictures with text: the digit sheet, labels, prompts, help panels, how-to-play pages and the logo."""

from PIL import Image, ImageDraw, ImageFilter

import art
from canvas import Quad, bleed, draw_text, fit_font, font, rounded_panel, supersample, text_size

GOLD = ((255, 240, 130), (255, 156, 40))
WHITE = (255, 255, 255)
EN = (186, 228, 255)
INK = (16, 20, 52)
PANEL = (12, 18, 52, 200)
PANEL_EDGE = (120, 190, 255, 230)


def number_sheet():
    """5 x 5 cells: digits 0-4, digits 5-9, then the plus and minus signs.

    Callers pack digits at about two thirds of the cell width, so each glyph stays
    narrower than that."""
    cell = 80
    img = Image.new("RGBA", (cell * 5, cell * 5), (0, 0, 0, 0))
    f = font(76)
    glyphs = [str(d) for d in range(10)] + ["+", "\u2212"]
    for i, g in enumerate(glyphs):
        cx = (i % 5) * cell + cell / 2
        cy = (i // 5) * cell + cell / 2
        layer = Image.new("RGBA", (cell * 5, cell * 5), (0, 0, 0, 0))
        draw_text(layer, (cx, cy - 2), g, f, fill=WHITE, stroke=5, stroke_fill=(28, 30, 44))
        img.alpha_composite(layer)
    return bleed(img)


def _text(img, q, x, y, text, size, max_w=None, fill=WHITE, fill2=None, anchor="mm", bold=True):
    """Text at a screen point of the quad, shrunk to fit max_w screen units."""
    px = q.size(size)
    f = fit_font(text, px, q.size(max_w), bold) if max_w else font(px, bold)
    draw_text(img, q.px(x, y), text, f, fill=fill, fill2=fill2, stroke_fill=INK,
              stroke=max(2, int(round(f.size * 0.1))), anchor=anchor)


def _panel(img, q, x0, y0, x1, y1, radius=18, fill=PANEL, edge=PANEL_EDGE):
    a, b = q.px(x0, y0)
    c, d = q.px(x1, y1)
    rounded_panel(img, (a, b, c, d), q.size(radius), fill, outline=edge, width=max(2, int(q.size(3))))


def _paste(img, q, picture, x, y, size):
    """A picture scaled to size screen units, centred on (x, y)."""
    s = max(1, int(round(q.size(size))))
    pic = picture.resize((s, int(round(s * picture.size[1] / picture.size[0]))), Image.LANCZOS)
    px, py = q.px(x, y)
    img.alpha_composite(pic, (int(round(px - pic.size[0] / 2)), int(round(py - pic.size[1] / 2))))


# --- heads-up labels -------------------------------------------------------------------

def score_label_hud():
    q = Quad(-874.4, -482.8, 180, 180, 192)
    img = q.new()
    _text(img, q, -884, -510, "スコア", 34, 140, *GOLD)
    _text(img, q, -884, -477, "SCORE", 18, 140, fill=EN)
    return bleed(img)


def score_label_result():
    q = Quad(-492.9, -100, 240, 240, 256)
    img = q.new()
    _text(img, q, -520, -118, "スコア", 46, 185, *GOLD)
    _text(img, q, -520, -80, "SCORE", 22, 185, fill=EN)
    return bleed(img)


def level_label():
    q = Quad(-844.8, 437.4, 280, 280, 288)
    img = q.new()
    _text(img, q, -878, 418, "レベル", 38, 150, *GOLD)
    _text(img, q, -878, 455, "LEVEL", 22, 150, fill=EN)
    return bleed(img)


def next_label():
    q = Quad(768, -486, 240, 240, 256)
    img = q.new()
    _text(img, q, 735, -506, "つぎ", 42, 200, *GOLD)
    _text(img, q, 735, -466, "NEXT", 24, 200, fill=EN)
    return bleed(img)


def highscore_heading():
    q = Quad(307.2, -370, 600, 600, 512)
    img = q.new()
    _text(img, q, 312, -372, "ハイスコア", 58, 420, *GOLD)
    _text(img, q, 312, -326, "HIGH SCORES", 26, 420, fill=EN)
    crown = _crown()
    _paste(img, q, crown, 312 - 200, -372, 56)
    _paste(img, q, crown, 312 + 200, -372, 56)
    return bleed(img)


def _crown():
    def draw(d, s, big):
        pts = [(6, 54), (6, 18), (20, 34), (32, 8), (44, 34), (58, 18), (58, 54)]
        p = [(x * s, y * s) for x, y in pts]
        d.polygon(p, fill=INK + (255,))
        d.line(p + [p[0]], fill=INK + (255,), width=int(7 * s), joint="curve")
        d.polygon(p, fill=(255, 208, 60, 255))
        for x in (18, 32, 46):
            d.ellipse(((x - 4) * s, 40 * s, (x + 4) * s, 48 * s), fill=(230, 60, 80, 255))
    return supersample((64, 64), draw)


# --- pause caption and help panels ------------------------------------------------------

def pause_caption():
    q = Quad(768, 432, 400, 400, 512)
    img = q.new()
    _panel(img, q, 582, 246, 948, 510)
    _text(img, q, 765, 292, "ポーズ", 66, 340, *GOLD)
    _text(img, q, 765, 338, "PAUSED", 26, 340, fill=EN)
    _text(img, q, 765, 384, "つづける：Enter・右クリック・START", 22, 350)
    _text(img, q, 765, 410, "RESUME: ENTER / BACKSPACE / R-CLICK / START", 16, 350, fill=EN)
    _text(img, q, 765, 452, "やめる：Delete でタイトルへ", 22, 350)
    _text(img, q, 765, 478, "QUIT TO TITLE: DELETE", 16, 350, fill=EN)
    return bleed(img)


def _corner_quad():
    return Quad(768, 486, 360, 360, 384)


def game_help(mouse):
    q = _corner_quad()
    img = q.new()
    _panel(img, q, 596, 314, 946, 532)
    if mouse:
        rows = [("いどう", "マウス", "MOVE: MOUSE"),
                ("こうげき", "左クリック", "ATTACK: LEFT CLICK"),
                ("ポーズ", "右クリック", "PAUSE: RIGHT CLICK"),
                ("やめる", "Delete", "QUIT: DELETE")]
    else:
        rows = [("いどう", "WASD・十字・スティック", "MOVE: WASD / D-PAD / STICK"),
                ("こうげき", "Space・A B X Y", "ATTACK: SPACE / A B X Y"),
                ("ポーズ", "Enter・START", "PAUSE: ENTER / BACKSPACE / START"),
                ("やめる", "Delete", "QUIT: DELETE")]
    for i, (jp, key, en) in enumerate(rows):
        y = 334 + 54 * i
        _text(img, q, 610, y, jp, 23, 110, *GOLD, anchor="lm")
        _text(img, q, 934, y, key, 22, 215, anchor="rm")
        _text(img, q, 771, y + 23, en, 16, 330, fill=EN)
    return bleed(img)


def _hint(title, keys, en):
    q = _corner_quad()
    img = q.new()
    _panel(img, q, 596, 330, 946, 532)
    _text(img, q, 771, 380, title, 46, 320, *GOLD)
    _text(img, q, 771, 436, keys, 24, 320)
    _text(img, q, 771, 478, en, 17, 320, fill=EN)
    return bleed(img)


def howto_open(mouse):
    if mouse:
        return _hint("あそびかた", "中クリック（ホイール）", "MIDDLE CLICK: HOW TO PLAY")
    return _hint("あそびかた", "Shift・スティック押しこみ", "SHIFT / STICK CLICK: HOW TO PLAY")


def howto_close(mouse):
    if mouse:
        return _hint("とじる", "中クリック（ホイール）", "MIDDLE CLICK: CLOSE")
    return _hint("とじる", "Shift・スティック押しこみ", "SHIFT / STICK CLICK: CLOSE")


def _keyboard_icon():
    def draw(d, s, big):
        d.rounded_rectangle((4 * s, 18 * s, 92 * s, 70 * s), 8 * s, fill=INK + (255,))
        d.rounded_rectangle((8 * s, 22 * s, 88 * s, 66 * s), 6 * s, fill=(220, 228, 240, 255))
        for r in range(3):
            for c in range(6):
                x, y = 13 + c * 12.5, 27 + r * 12
                d.rounded_rectangle((x * s, y * s, (x + 9) * s, (y + 8) * s), 2 * s, fill=(80, 90, 120, 255))
        d.rounded_rectangle((30 * s, 63 * s, 66 * s, 66 * s), 1 * s, fill=(80, 90, 120, 255))
        # A pad beside the keyboard.
        d.rounded_rectangle((52 * s, 60 * s, 124 * s, 100 * s), 18 * s, fill=INK + (255,))
        d.rounded_rectangle((56 * s, 64 * s, 120 * s, 96 * s), 15 * s, fill=(240, 244, 250, 255))
        d.rectangle((66 * s, 77 * s, 80 * s, 82 * s), fill=(80, 90, 120, 255))
        d.rectangle((70.5 * s, 72 * s, 75.5 * s, 87 * s), fill=(80, 90, 120, 255))
        for (x, y, col) in ((104, 74, (230, 60, 70)), (112, 80, (60, 200, 90)), (96, 80, (60, 130, 240)), (104, 86, (250, 200, 40))):
            d.ellipse(((x - 3.5) * s, (y - 3.5) * s, (x + 3.5) * s, (y + 3.5) * s), fill=col + (255,))
    return supersample((128, 110), draw)


def _mouse_icon():
    def draw(d, s, big):
        d.rounded_rectangle((30 * s, 6 * s, 98 * s, 122 * s), 34 * s, fill=INK + (255,))
        d.rounded_rectangle((35 * s, 11 * s, 93 * s, 117 * s), 29 * s, fill=(240, 244, 250, 255))
        d.line((64 * s, 11 * s, 64 * s, 52 * s), fill=INK + (255,), width=int(4 * s))
        d.line((35 * s, 52 * s, 93 * s, 52 * s), fill=INK + (255,), width=int(4 * s))
        d.rounded_rectangle((59 * s, 20 * s, 69 * s, 40 * s), 5 * s, fill=(80, 90, 120, 255))
    return supersample((128, 128), draw)


def mode_indicator(target_mouse):
    """Names the scheme a press switches to: shown in the other mode."""
    q = Quad(-768, 486, 420, 420, 448)
    img = q.new()
    _panel(img, q, -946, 318, -566, 532)
    _text(img, q, -756, 344, "そうさ切りかえ  SWITCH CONTROLS", 18, 350, fill=EN)
    if target_mouse:
        _paste(img, q, _mouse_icon(), -892, 430, 84)
        _text(img, q, -720, 404, "マウスにする", 32, 240, *GOLD)
        _text(img, q, -720, 448, "左クリック", 26, 240)
        _text(img, q, -756, 498, "LEFT CLICK: MOUSE CONTROLS", 17, 350, fill=EN)
    else:
        _paste(img, q, _keyboard_icon(), -880, 430, 100)
        _text(img, q, -710, 404, "キーボード・パッド", 30, 250, *GOLD)
        _text(img, q, -710, 448, "Space・Bボタン", 26, 250)
        _text(img, q, -756, 498, "SPACE / PAD B: KEYBOARD & PAD", 17, 350, fill=EN)
    return bleed(img)


# --- prompts ------------------------------------------------------------------------------

def _prompt(jp, en, y=262):
    q = Quad(0, 324, 800, 800, 512)
    img = q.new()
    f = fit_font(jp, q.size(50), q.size(700))
    w = text_size(jp, f)[0] / q.k
    half = max(w / 2 + 40, 230)
    _panel(img, q, -half, y - 54, half, y + 66, radius=30, fill=(12, 18, 52, 170), edge=(255, 220, 120, 230))
    _text(img, q, 0, y - 12, jp, 50, 700, *GOLD)
    _text(img, q, 0, y + 38, en, 26, 700, fill=WHITE)
    return bleed(img)


def title_start(mouse):
    if mouse:
        return _prompt("右クリックでスタート！", "RIGHT CLICK TO START")
    return _prompt("Enter・STARTボタンでスタート！", "PRESS ENTER OR START")


def result_back(mouse):
    if mouse:
        return _prompt("右クリックでタイトルへ", "RIGHT CLICK: BACK TO TITLE", y=236)
    return _prompt("Enter・Space・Aボタンでタイトルへ", "ENTER / SPACE / PAD A: BACK TO TITLE", y=236)


# --- how-to-play page -----------------------------------------------------------------------

def _icon_connect():
    red = art.colour_block("red").resize((40, 40), Image.LANCZOS)
    img = Image.new("RGBA", (96, 96), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    pos = [(22, 72), (50, 72), (74, 46)]
    d.line(pos, fill=(255, 255, 255, 255), width=5)
    for x, y in pos:
        img.alpha_composite(red, (x - 20, y - 20))
    return img


def _icon_attack():
    """The cursor's ring hitting a falling block and knocking it aside."""
    img = Image.new("RGBA", (96, 96), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    ring = art.flash_ring(False).resize((70, 70), Image.LANCZOS)
    img.alpha_composite(ring, (2, 24))
    cur = art.cursor().resize((44, 44), Image.LANCZOS)
    img.alpha_composite(cur, (15, 37))
    for k in range(3):
        d.line((50 + 6 * k, 40 - 4 * k, 62 + 6 * k, 28 - 4 * k), fill=(255, 255, 255, 200), width=3)
    blk = art.colour_block("blue").resize((40, 40), Image.LANCZOS).rotate(-25, resample=Image.BICUBIC, expand=True)
    img.alpha_composite(blk, (96 - blk.size[0], 0))
    return img


def _icon_overflow():
    img = Image.new("RGBA", (96, 96), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    names = ["green", "yellow", "purple", "red"]
    for i, n in enumerate(names):
        b = art.colour_block(n).resize((34, 34), Image.LANCZOS)
        x = 14 + (i % 2) * 34 if i < 2 else 30
        y = 62 if i < 2 else (30 if i == 2 else 0)
        img.alpha_composite(b, (x, y))
    for x in range(0, 96, 14):
        d.line((x, 26, x + 8, 26), fill=(255, 70, 70, 255), width=4)
    return img


def _icon_pause():
    img = Image.new("RGBA", (96, 96), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    d.ellipse((8, 8, 88, 88), fill=INK + (255,), outline=(255, 220, 120, 255), width=5)
    d.rounded_rectangle((32, 28, 42, 68), 3, fill=(255, 255, 255, 255))
    d.rounded_rectangle((54, 28, 64, 68), 3, fill=(255, 255, 255, 255))
    return img


def rules_page(mouse):
    q = Quad(-192, -108, 1000, 1000, 1024)
    img = q.new()
    _panel(img, q, -676, -532, 292, 388, radius=28, fill=(10, 16, 46, 225))
    _text(img, q, -192, -486, "あそびかた", 54, 600, *GOLD)
    _text(img, q, -192, -444, "HOW TO PLAY", 22, 600, fill=EN)
    if mouse:
        move = ("カーソルを動かす", "マウスを動かすとカーソルがついてくる", "MOVE: THE CURSOR FOLLOWS THE MOUSE")
        attack = ("こうげき：左クリック", "落ちてくるブロックを止めて、はじき飛ばそう",
                  "ATTACK FALLING BLOCKS TO STOP THEM AND KNOCK THEM ASIDE")
        pause = ("ポーズ：右クリック", "Delete キーでタイトルにもどる", "PAUSE: RIGHT CLICK  -  QUIT: DELETE")
    else:
        move = ("カーソルを動かす", "WASD・十字キー・左スティック", "MOVE: WASD, D-PAD OR LEFT STICK")
        attack = ("こうげき：Space・A B X Y ボタン", "落ちてくるブロックを止めて、はじき飛ばそう",
                  "ATTACK FALLING BLOCKS TO STOP THEM AND KNOCK THEM ASIDE")
        pause = ("ポーズ：Enter・Backspace・START・BACK", "Delete キーでタイトルにもどる",
                 "PAUSE: ENTER, BACKSPACE, START OR BACK  -  QUIT: DELETE")
    rows = [
        (art.cursor(), move),
        (_icon_attack(), attack),
        (_icon_connect(), ("同じ色を3つ以上つなげて消す", "ななめにくっついてもつながる！",
                           "CONNECT 3 OR MORE OF ONE COLOUR  -  DIAGONALS COUNT")),
        (art.super_block(), ("にじ色のスーパーブロック", "どの色のブロックともつながる",
                             "RAINBOW SUPER BLOCKS JOIN ANY COLOUR")),
        (art.bomb_block(), ("ボム", "着地すると爆発して、まわりのブロックをこわす",
                            "BOMBS EXPLODE WHEN THEY LAND AND BREAK NEARBY BLOCKS")),
        (art.wall_block(), ("かべブロック", "下のブロックをつぶしながら落ちる。つながらない",
                            "WALLS CRUSH WHAT THEY LAND ON AND NEVER CONNECT")),
        (_icon_overflow(), ("積みすぎるとゲームオーバー", "ブロックが画面のいちばん上まで積もると終わり",
                            "GAME OVER WHEN THE STACK REACHES THE TOP OF THE SCREEN")),
        (_icon_pause(), pause),
    ]
    for i, (icon, (jp1, jp2, en)) in enumerate(rows):
        y = -368 + 91 * i
        _paste(img, q, icon, -610, y + 4, 72)
        _text(img, q, -550, y - 24, jp1, 28, 820, *GOLD, anchor="lm")
        _text(img, q, -550, y + 8, jp2, 24, 820, anchor="lm")
        _text(img, q, -550, y + 36, en, 18, 820, fill=EN, anchor="lm")
    # The volume keys work in every scene and either control mode.
    _paste(img, q, _speaker_icon(False), -610, 352, 48)
    _text(img, q, -550, 350, VOLUME_KEYS_JP, 24, 420, *GOLD, anchor="lm")
    _text(img, q, -150, 352, VOLUME_KEYS_EN, 18, 420, fill=EN, anchor="lm")
    return bleed(img)


# --- volume indicator -----------------------------------------------------------------------

VOLUME_KEYS_JP = "音量：－ ＋　ミュート：M"
VOLUME_KEYS_EN = "VOLUME: - / +   MUTE: M"


def _speaker_icon(muted):
    def draw(d, s, big):
        body = [(14, 38), (34, 38), (58, 16), (58, 80), (34, 58), (14, 58)]
        p = [(x * s, y * s) for x, y in body]
        d.line(p + [p[0]], fill=INK + (255,), width=int(8 * s), joint="curve")
        d.polygon(p, fill=(240, 244, 250, 255))
        if muted:
            for a, b in (((66, 34), (90, 62)), ((90, 34), (66, 62))):
                d.line((a[0] * s, a[1] * s, b[0] * s, b[1] * s), fill=INK + (255,), width=int(13 * s))
                d.line((a[0] * s, a[1] * s, b[0] * s, b[1] * s), fill=(255, 90, 90, 255), width=int(7 * s))
        else:
            for r in (14, 26):
                box = ((58 - r) * s, (48 - r) * s, (58 + r) * s, (48 + r) * s)
                d.arc(box, -50, 50, fill=INK + (255,), width=int(11 * s))
                d.arc(box, -50, 50, fill=(255, 220, 120, 255), width=int(6 * s))
    return supersample((96, 96), draw)


# Where the indicator's parts sit on its 600 x 150 quad (centre origin); the game draws the level
# bars and the percentage over the empty middle and right.
VOLUME_PANEL_W, VOLUME_PANEL_H = 600, 150


def _volume_panel(muted):
    q = Quad(0, 0, VOLUME_PANEL_W, VOLUME_PANEL_H, 512, 128)
    img = q.new()
    _panel(img, q, -294, -71, 294, 71, radius=20, fill=(10, 16, 46, 250),
           edge=(255, 120, 120, 230) if muted else PANEL_EDGE)
    _paste(img, q, _speaker_icon(muted), -246, -12, 78)
    if muted:
        _text(img, q, -128, -30, "ミュート", 34, 130, *GOLD)
        _text(img, q, -128, 6, "MUTE", 18, 130, fill=EN)
    else:
        _text(img, q, -128, -30, "音量", 34, 130, *GOLD)
        _text(img, q, -128, 6, "VOLUME", 18, 130, fill=EN)
    _text(img, q, 270, -10, "%", 26, 40, anchor="mm")
    _text(img, q, 0, 50, VOLUME_KEYS_JP + "    " + VOLUME_KEYS_EN, 16, 560, fill=EN)
    return img


def volume_indicator():
    """Two panels one above the other: the level (top) and muted (bottom)."""
    img = Image.new("RGBA", (512, 256), (0, 0, 0, 0))
    img.alpha_composite(_volume_panel(False), (0, 0))
    img.alpha_composite(_volume_panel(True), (0, 128))
    return bleed(img)


# --- system notices -------------------------------------------------------------------------

# The short notices drawn in the volume panel's style below it, one per 128-pixel row of the
# picture, in the order of the game's HUD_NOTICE ids.
NOTICES = [
    ("サウンドなし", "NO SOUND DEVICE", "音は出ません　THE GAME PLAYS SILENT", False),
    ("スクリーンショット失敗", "SCREENSHOT NOT SAVED", "ディスクを確認してください　CHECK THE DISK", True),
]


def _camera_icon():
    def draw(d, s, big):
        d.rounded_rectangle((10 * s, 28 * s, 86 * s, 78 * s), radius=int(10 * s), fill=(240, 244, 250, 255),
                            outline=INK + (255,), width=int(6 * s))
        d.rectangle((32 * s, 18 * s, 56 * s, 30 * s), fill=INK + (255,))
        d.ellipse((32 * s, 36 * s, 64 * s, 68 * s), fill=(120, 190, 255, 255), outline=INK + (255,), width=int(6 * s))
        for a, b in (((58, 10), (90, 42)), ((90, 10), (58, 42))):
            d.line((a[0] * s, a[1] * s, b[0] * s, b[1] * s), fill=INK + (255,), width=int(13 * s))
            d.line((a[0] * s, a[1] * s, b[0] * s, b[1] * s), fill=(255, 90, 90, 255), width=int(7 * s))
    return supersample((96, 96), draw)


def _notice_panel(jp, en, note, warning):
    q = Quad(0, 0, VOLUME_PANEL_W, VOLUME_PANEL_H, 512, 128)
    img = q.new()
    _panel(img, q, -294, -71, 294, 71, radius=20, fill=(10, 16, 46, 250),
           edge=(255, 120, 120, 230) if warning else PANEL_EDGE)
    _paste(img, q, _camera_icon() if warning else _speaker_icon(True), -246, -12, 78)
    _text(img, q, 40, -30, jp, 34, 400, *GOLD)
    _text(img, q, 40, 8, en, 22, 400, fill=EN)
    _text(img, q, 0, 50, note, 16, 560, fill=EN)
    return img


def system_notice():
    """The notices one above the other, 512 x 128 pixels each."""
    img = Image.new("RGBA", (512, 128 * len(NOTICES)), (0, 0, 0, 0))
    for i, notice in enumerate(NOTICES):
        img.alpha_composite(_notice_panel(*notice), (0, 128 * i))
    return bleed(img)


# --- title logo ------------------------------------------------------------------------------

def title_logo():
    q = Quad(0, -108, 960, 540, 960, 540)
    img = q.new()
    # Blocks tumbling behind the name.
    scatter = [("red", -380, -250, 100, -12), ("yellow", -250, -300, 80, 18), ("green", 330, -270, 96, 10),
               ("blue", 400, -160, 78, -20), ("purple", -420, -120, 84, 24), ("super", 230, -330, 70, -8),
               ("bomb", -130, -330, 66, 14)]
    for name, x, y, size, rot in scatter:
        if name == "super":
            pic = art.super_block()
        elif name == "bomb":
            pic = art.bomb_block()
        else:
            pic = art.colour_block(name)
        s = int(size)
        pic = pic.resize((s, s), Image.LANCZOS).rotate(rot, resample=Image.BICUBIC, expand=True)
        px, py = q.px(x, y)
        img.alpha_composite(pic, (int(px - pic.size[0] / 2), int(py - pic.size[1] / 2)))
    f = font(q.size(190))
    layer = q.new()
    cx, cy = q.px(0, -168)
    # A thick white rim outside a dark outline makes the name pop off any background.
    rim = Image.new("L", img.size, 0)
    ImageDraw.Draw(rim).text((cx, cy), "Velmora", font=f, fill=255, anchor="mm", stroke_width=22, stroke_fill=255)
    rimc = Image.new("RGBA", img.size, (255, 255, 255, 255))
    rimc.putalpha(rim)
    glow = Image.new("RGBA", img.size, (120, 200, 255, 255))
    glow.putalpha(rim.filter(ImageFilter.GaussianBlur(14)))
    layer.alpha_composite(glow)
    layer.alpha_composite(rimc)
    draw_text(layer, (cx, cy), "Velmora", f, fill=(255, 236, 110), fill2=(255, 110, 50), stroke=12,
              stroke_fill=INK)
    img.alpha_composite(layer)
    _text(img, q, 0, -30, "ヴェルモラ  〜 おちものパズル 〜", 44, 800, fill=WHITE)
    _text(img, q, 0, 22, "FALLING BLOCK PUZZLE", 26, 800, fill=EN)
    return bleed(img)
