"""Writes every texture and sound of rom/ from our own generators; run from the repository root."""

import os
import re
import sys

try:
    import PIL  # noqa: F401
except ImportError:
    # A Python of its own (pyenv, a virtual environment) may lack Debian's python3-pil;
    # the system interpreter has it.
    if os.path.exists("/usr/bin/python3") and os.path.realpath(sys.executable) != os.path.realpath("/usr/bin/python3"):
        os.execv("/usr/bin/python3", ["/usr/bin/python3"] + sys.argv)
    sys.exit("make_assets: python3-pil is needed (apt-get install python3-pil fonts-noto-cjk)")

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import art  # noqa: E402
import icon  # noqa: E402
import sounds  # noqa: E402
import tga  # noqa: E402
import ui  # noqa: E402
import wav  # noqa: E402


def table_rows(header, table):
    """The rows of one of the game's X(...) tables in a C++ header: a tuple of argument texts per row."""
    with open(header, encoding="utf-8") as f:
        lines = f.read().splitlines()
    start = next(i for i, line in enumerate(lines) if line.startswith("#define %s(" % table))
    body = []
    for line in lines[start + 1:]:
        body.append(line.rstrip().rstrip("\\"))
        if not line.rstrip().endswith("\\"):
            break
    return [tuple(arg.strip() for arg in row.split(",")) for row in re.findall(r"X\(([^)]*)\)", " ".join(body))]


def block_textures():
    """One picture per row of the block kinds' table: a colour block for the colours the NEXT list
    deals, the kind's own drawing (art.<kind>_block) for the others."""
    textures = []
    for row in table_rows(os.path.join("objects", "objectKinds.h"), "BLOCK_KIND_TABLE"):
        kind, dealt = row[0].lower(), row[7] == "true"
        draw = (lambda k=kind: art.colour_block(k)) if dealt else getattr(art, kind + "_block")
        textures.append(("block/block_%s.tga" % kind, draw))
    return textures


TEXTURES = [
    ("gray.tga", art.gray),
    ("ui/pause_text.tga", ui.pause_caption),
    ("ui/number.tga", ui.number_sheet),
    ("ui/score_text.tga", ui.score_label_result),
    ("ui/score_text2.tga", ui.score_label_hud),
    ("ui/title.tga", ui.title_logo),
    ("ui/title_start.tga", lambda: ui.title_start(False)),
    ("ui/title_start_2.tga", lambda: ui.title_start(True)),
    ("ui/title_howtoplay.tga", lambda: ui.howto_open(False)),
    ("ui/title_howtoplay_2.tga", lambda: ui.howto_open(True)),
    ("ui/title_howtoplayend.tga", lambda: ui.howto_close(False)),
    ("ui/title_howtoplayend_2.tga", lambda: ui.howto_close(True)),
    ("ui/game_help.tga", lambda: ui.game_help(False)),
    ("ui/game_help_2.tga", lambda: ui.game_help(True)),
    ("ui/game_rule.tga", lambda: ui.rules_page(False)),
    ("ui/game_rule_2.tga", lambda: ui.rules_page(True)),
    ("ui/game_lv.tga", ui.level_label),
    ("ui/game_next.tga", ui.next_label),
    ("ui/r_highscore.tga", ui.highscore_heading),
    ("ui/r_title.tga", lambda: ui.result_back(False)),
    ("ui/r_title_2.tga", lambda: ui.result_back(True)),
    ("ui/notice.tga", art.notice),
    ("ui/t_mode_mouse.tga", lambda: ui.mode_indicator(True)),
    ("ui/t_mode_keyboard.tga", lambda: ui.mode_indicator(False)),
    ("ui/volume.tga", ui.volume_indicator),
    ("ui/system_notice.tga", ui.system_notice),
    ("player/cursor.tga", art.cursor),
    ("block/general.tga", art.general_atlas),
] + block_textures() + [
    ("bg/test_title.tga", lambda: art.background((30, 40, 96), (12, 14, 40), (120, 160, 255))),
    ("bg/test_n.tga", lambda: art.background((24, 28, 44), (10, 12, 20), (100, 110, 150))),
    ("bg/test_result.tga", lambda: art.background((60, 30, 90), (16, 10, 36), (255, 160, 220))),
    ("effect/flashGeneral.tga", lambda: art.flash_streak(False)),
    ("effect/flashRing.tga", lambda: art.flash_ring(False)),
    ("effect/flashGeneral_enem.tga", lambda: art.flash_streak(True)),
    ("effect/flashRing_enem.tga", lambda: art.flash_ring(True)),
    ("effect/twinkle.tga", art.twinkle),
    ("effect/spark.tga", art.spark),
]


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    # Only rewrite a file whose bytes changed, so an unchanged asset keeps its time stamp.
    if os.path.exists(path):
        with open(path, "rb") as f:
            if f.read() == data:
                return
    with open(path + ".tmp", "wb") as f:
        f.write(data)
    os.replace(path + ".tmp", path)


def main(argv):
    only = set(argv[1:])
    root = "rom"
    if not os.path.isdir(root):
        sys.exit("make_assets: run from the repository root (no rom/ folder here)")
    # Every sound of the game's sound table has its generator, in the table's order.
    wanted = [row[1].strip('"') for row in table_rows(os.path.join("audio", "audio.h"), "SOUND_TABLE")]
    made = [name for name, _ in sounds.SOUNDS]
    if wanted != made:
        sys.exit("make_assets: the sound generators %s do not match the game's sound table %s" % (made, wanted))
    for name, fn in TEXTURES:
        if only and name not in only and "textures" not in only:
            continue
        write(os.path.join(root, "texture", name), tga.encode(fn()))
        print("texture", name)
    for name, fn in sounds.SOUNDS:
        if only and name not in only and "sounds" not in only:
            continue
        write(os.path.join(root, name + ".wav"), wav.encode(fn()))
        print("sound", name)
    if not only or "icons" in only:
        # The desktop icon in the hicolor theme's layout, installed as it stands.
        for n, data in icon.icons():
            write(os.path.join("dist", "icons", "hicolor", "%dx%d" % (n, n), "apps", "velmora.png"), data)
            print("icon %dx%d" % (n, n))


if __name__ == "__main__":
    main(sys.argv)
