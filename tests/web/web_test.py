#!/usr/bin/env python3
# The browser build in headless Chromium against the Linux build: seeded runs give the same traces,
# snapshots and saved files; its pictures match within the Windows picture test's tolerance; its
# high scores outlive a reload; leaving the page pauses the game.
# web_test.py GROUP --web-dir build-web --linux-exe build/velmora --pngdiff build/pngdiff --source SRC
import argparse
import json
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import browser  # noqa: E402

SKIP = 77


class Context:
    def __init__(self, args):
        self.web_dir = os.path.abspath(args.web_dir)
        self.linux_exe = os.path.abspath(args.linux_exe)
        self.pngdiff = os.path.abspath(args.pngdiff)
        self.source = os.path.abspath(args.source)
        self.scratch = tempfile.mkdtemp(prefix="velmora-web-test-")
        self.server = browser.Server(self.web_dir)
        self.failures = []
        # The replays the cases name, served beside the page and copied beside the Linux game under
        # the same flat names, so that both command lines are word for word the same.
        self.replays = {}
        for folder in ("tests/e2e", "tests/windows", "tests/web"):
            for name in sorted(os.listdir(os.path.join(self.source, folder))):
                if name.endswith(".replay"):
                    self.replays[name] = os.path.join(self.source, folder, name)
                    self.server.add(name, self.replays[name])

    def fail(self, message):
        print("FAIL " + message, flush=True)
        self.failures.append(message)

    def close(self):
        self.server.close()
        shutil.rmtree(self.scratch, ignore_errors=True)

    def linux_run(self, name, words, folder=None):
        """Runs the Linux build headless with WORDS in a working folder like the page's (rom/, the
        shipped map sources, the replays); returns the folder and the exit status."""
        folder = folder or os.path.join(self.scratch, name, "linux")
        if not os.path.isdir(folder):
            os.makedirs(os.path.join(folder, "data"))
            os.symlink(os.path.join(self.source, "rom"), os.path.join(folder, "rom"))
            for source in ("gameMap_dataFile.h", "gameMap_dataFile.cpp"):
                shutil.copy(os.path.join(self.source, "data", source), os.path.join(folder, "data"))
            for replay, path in self.replays.items():
                shutil.copy(path, os.path.join(folder, replay))
        env = dict(os.environ, SDL_AUDIODRIVER="dummy", LANG="C.UTF-8")
        with open(os.path.join(folder, "out.txt"), "wb") as out:
            status = subprocess.run([self.linux_exe] + words, cwd=folder, stdout=out, stderr=subprocess.STDOUT,
                                    env=env, timeout=browser.RUN_SECONDS).returncode
        return folder, status

    def web_run(self, page, words, dialogs=(), seconds=browser.RUN_SECONDS, fresh=True):
        """Runs WORDS in the page; FRESH first forgets what earlier runs stored (IndexedDB), as each
        Linux run starts in a folder of its own."""
        if fresh:
            page.storage_clear(self.server.base)
        page.open(browser.page_url(self.server.base, words), dialogs)
        return page.wait_exit(seconds)


def read_bytes(path):
    try:
        with open(path, "rb") as f:
            return f.read()
    except FileNotFoundError:
        return None


def web_file(page, name):
    """An output file's bytes from the page (None when the page has none)."""
    data = page.file_bytes(name)
    if data is None:
        text = page.file(name)
        data = None if text is None else text.encode("utf-8")
    return data


def show_difference(a, b):
    if a is None or b is None:
        return "missing on the %s side" % ("Linux" if a is None else "browser")
    for i, (x, y) in enumerate(zip(a, b)):
        if x != y:
            line = a.count(b"\n", 0, i) + 1
            return "first difference at byte %d (line %d): Linux %r, browser %r" % (
                i, line, a[max(0, i - 40):i + 40], b[max(0, i - 40):i + 40])
    return "Linux %d bytes, browser %d bytes" % (len(a), len(b))


def compare_outputs(ctx, name, folder, status, page, web_status, files):
    if status != web_status:
        ctx.fail("%s: exit status %d in the browser, %d on Linux" % (name, web_status, status))
    same = True
    for f in files:
        linux = read_bytes(os.path.join(folder, f))
        web = web_file(page, f)
        if linux != web:
            ctx.fail("%s: %s differs between the Linux and the browser build: %s" % (name, f, show_difference(linux, web)))
            same = False
    if same:
        trace = read_bytes(os.path.join(folder, "trace.txt"))
        print("same %s%s" % (name, "" if trace is None else " (%d trace lines)" % trace.count(b"\n")), flush=True)


# NAME | command line (after --headless) | files the run writes besides the trace and snapshot
SEEDED_RUNS = [
    ("game_over", "--frames 11500 --seed 1 --replay game_seeded.replay", ["highscore.dat"]),
    ("overflow", "--frames 9000 --seed 1 --replay game_overflow.replay", ["highscore.dat"]),
    ("pause", "--frames 700 --seed 5 --replay game_pause.replay", []),
    ("quit_box", "--frames 40 --seed 2 --replay quit_cancel_accept.replay", []),
    ("editor_save", "--editor --frames 60 --seed 3 --replay editor_paint_save.replay",
     ["data/gameMap_dataFile.h", "data/gameMap_dataFile.cpp"]),
]


def group_replays(ctx, page):
    """Seeded headless runs in the page, byte for byte the Linux build's."""
    for name, options, files in SEEDED_RUNS:
        words = ["--headless"] + options.split() + ["--trace", "trace.txt", "--state-out", "state.json"]
        folder, status = ctx.linux_run(name, words)
        try:
            web_status = ctx.web_run(page, words)
        except browser.WebTestError as e:
            ctx.fail("%s: %s" % (name, e))
            continue
        if page.dialogs:
            ctx.fail("%s: a headless run showed the browser's boxes %r; they are answered and traced" % (name, page.dialogs))
        compare_outputs(ctx, name, folder, status, page, web_status, ["trace.txt", "state.json"] + files)


def group_quit_box(ctx, page):
    """The quit box in the windowed page, through the browser's own boxes: the close request is
    cancelled, Escape's box accepted. The run is the headless Linux one that answers the same."""
    words_tail = ["--frames", "40", "--seed", "2", "--trace", "trace.txt", "--state-out", "state.json"]
    folder, status = ctx.linux_run("quit_box_windowed", ["--headless", "--replay", "quit_cancel_accept.replay"] + words_tail)
    try:
        web_status = ctx.web_run(page, ["--replay", "quit_unanswered.replay"] + words_tail, dialogs=[False, True])
    except browser.WebTestError as e:
        ctx.fail("quit_box_windowed: %s" % e)
        return
    if len(page.dialogs) != 2 or page.dialog_unexpected:
        ctx.fail("quit_box_windowed: the page showed %d boxes %r, not the two quit questions" % (len(page.dialogs), page.dialogs))
    trace = (read_bytes(os.path.join(folder, "trace.txt")) or b"").decode("utf-8")
    question = "終了しますか？"
    if question not in trace:
        ctx.fail("quit_box_windowed: the Linux trace has no quit question: %r" % trace)
    for kind, message in page.dialogs:
        if kind != "confirm" or question not in (message or ""):
            ctx.fail("quit_box_windowed: the box was a %s saying %r, not a confirm asking %r" % (kind, message, question))
    compare_outputs(ctx, "quit_box_windowed", folder, status, page, web_status, ["trace.txt", "state.json"])


# NAME | command line | frame of the picture
PICTURES = [
    ("title", "--frames 270 --seed 2", 260),
    ("game", "--frames 290 --seed 5 --replay game_pause.replay", 280),
]


def group_pictures(ctx, page):
    """The windowed page's WebGL picture against the Linux build's GL picture of the same frame.
    Both are taken after the sound notice's frames, which only a run without sound shows."""
    for name, options, frame in PICTURES:
        words = options.split() + ["--screenshot", "%d:shot.png" % frame]
        folder, status = ctx.linux_run(name, ["--headless"] + words)
        linux_png = os.path.join(folder, "shot.png")
        if status != 0 or not os.path.exists(linux_png):
            ctx.fail("%s: the Linux build took no picture (status %d): %s" %
                     (name, status, (read_bytes(os.path.join(folder, "out.txt")) or b"").decode(errors="replace")[:300]))
            continue
        try:
            web_status = ctx.web_run(page, words)
        except browser.WebTestError as e:
            ctx.fail("%s: %s" % (name, e))
            continue
        # A program WebGL 2 refuses is drawn some other way, with a line on the console.
        refused = [line for line in page.console if "shader" in line]
        if refused:
            ctx.fail("%s: the page could not build a shader: %s" % (name, " | ".join(refused)))
        data = page.file_bytes("shot.png")
        if web_status != 0 or not data:
            ctx.fail("%s: the page took no picture (exit %d)%s" % (name, web_status, page.diagnosis()))
            continue
        web_png = os.path.join(folder, "web.png")
        with open(web_png, "wb") as f:
            f.write(data)
        # At most one pixel in a thousand may differ by more than 8 of 255 in a channel.
        result = subprocess.run([ctx.pngdiff, linux_png, web_png, "8", "1"], capture_output=True, text=True)
        said = (result.stdout + result.stderr).strip()
        if result.returncode == 0:
            print("same %s: %s" % (name, said), flush=True)
        else:
            keep = os.path.join(tempfile.gettempdir(), "velmora-web-%s.png" % name)
            shutil.copy(web_png, keep)
            ctx.fail("%s: the pictures differ: %s (the browser's kept as %s)" % (name, said, keep))


def group_highscores(ctx, page):
    """Two games to their result in the page, loaded afresh between them: the second result reads
    the table the first one stored in IndexedDB and files its score beside the first, as the Linux
    build does with its folder."""
    words = ["--headless", "--frames", "11500", "--seed", "1", "--replay", "game_seeded.replay",
             "--state-out", "state.json"]
    folder, status = ctx.linux_run("highscores", words)
    folder, status = ctx.linux_run("highscores", words, folder)
    try:
        table = json.loads(read_bytes(os.path.join(folder, "state.json")))["highscores"]
    except (TypeError, ValueError, KeyError):
        table = []
    # Without two scores in the table a lost first score would go unseen.
    if len([score for score in table if score > 0]) < 2:
        ctx.fail("highscores: the Linux runs filed fewer than two scores (%r): the check would prove nothing" % table)
        return
    try:
        ctx.web_run(page, words)
        web_status = ctx.web_run(page, words, fresh=False)
    except browser.WebTestError as e:
        ctx.fail("highscores: %s" % e)
        return
    compare_outputs(ctx, "highscores", folder, status, page, web_status, ["state.json", "highscore.dat"])


# How the page is left and come back to: the window's focus goes elsewhere, or the tab is hidden.
LEAVINGS = [
    ("focus_lost", "window.dispatchEvent(new FocusEvent('blur'))", "window.dispatchEvent(new FocusEvent('focus'))"),
    ("tab_hidden",
     "Object.defineProperty(document, 'hidden', {configurable: true, get: () => true});"
     "Object.defineProperty(document, 'visibilityState', {configurable: true, get: () => 'hidden'});"
     "document.dispatchEvent(new Event('visibilitychange'))",
     "delete document.hidden; delete document.visibilityState;"
     "document.dispatchEvent(new Event('visibilitychange'))"),
]


def group_focus(ctx, page):
    """Live play in the windowed page, left during the game and come back to: the game pauses as
    the pause button does and stays paused, and quitting from there keeps the paused state.
    The trace goes to the game's standard output, which the page shows on its console, so the test
    follows the run as it goes (a replay would stand in for live input, leaving changes included)."""
    # Headless Chromium gives no page the focus; the page starts focused as a player's does.
    page.call("Emulation.setFocusEmulationEnabled", {"enabled": True})
    words = ["--frames", "100000", "--seed", "3", "--trace", "/dev/stdout", "--state-out", "state.json"]
    for name, leave, come_back in LEAVINGS:
        try:
            page.storage_clear(ctx.server.base)
            page.open(browser.page_url(ctx.server.base, words), dialogs=[True])
            page.wait_console("the title scene", r"^\d+ scene 0$")
            # A right click on the title starts the game; clicked until the start sound says so.
            for _ in range(100):
                page.click("#canvas", "right")
                if any(" sound play SE/start " in line for line in page.console):
                    break
            entered = int(page.wait_console("the game scene", r"^(\d+) scene 1$").group(1))
            page.evaluate(leave)
            paused = int(page.wait_console("the pause sound after leaving the page",
                                           r"^(\d+) sound play SE/spiral 0.4 0$").group(1))
            page.evaluate(come_back)
            page.key("Escape", "Escape", 27)
            web_status = page.wait_exit()
        except browser.WebTestError as e:
            ctx.fail("%s: %s" % (name, e))
            continue
        state = (web_file(page, "state.json") or b"").decode("utf-8", "replace")
        resumes = [line for line in page.console if " sound play SE/spiralCancel " in line]
        if web_status != 0 or paused <= entered or resumes or '"game_paused": true' not in state:
            ctx.fail("%s: the game entered at frame %d, paused at %d, resumed %r, exit %d, snapshot %s" %
                     (name, entered, paused, resumes, web_status, state[:240]))
        else:
            print("paused %s: the game entered at frame %d, paused at %d" % (name, entered, paused), flush=True)


MAP_SOURCES = ["data/gameMap_dataFile.h", "data/gameMap_dataFile.cpp"]


def group_editor_downloads(ctx, page):
    """The editor in the windowed page, with its HTML panel: the replayed session's save writes the
    two map sources into the page's working folder and offers both as downloads, each byte for byte
    what the Linux editor writes for the same session."""
    if not os.path.isdir(os.path.join(ctx.source, "editor", "web")):
        print("skipped: this tree has no editor panel for the page (editor/web/)")
        return SKIP
    downloads = os.path.join(ctx.scratch, "downloads")
    os.makedirs(downloads)
    page.browser_call("Browser.setDownloadBehavior", {"behavior": "allow", "downloadPath": downloads})
    words = ["--editor", "--frames", "60", "--seed", "3", "--replay", "editor_paint_save.replay",
             "--trace", "trace.txt", "--state-out", "state.json"]
    folder, status = ctx.linux_run("editor_downloads", ["--headless"] + words)
    try:
        web_status = ctx.web_run(page, words)
    except browser.WebTestError as e:
        ctx.fail("editor_downloads: %s" % e)
        return None
    compare_outputs(ctx, "editor_downloads", folder, status, page, web_status, ["trace.txt", "state.json"] + MAP_SOURCES)
    names = [os.path.basename(f) for f in MAP_SOURCES]
    try:
        page.wait_until("the two map sources among the downloads",
                        lambda: all(os.path.exists(os.path.join(downloads, n)) for n in names) and
                        not any(n.endswith(".crdownload") for n in os.listdir(downloads)))
    except browser.WebTestError as e:
        ctx.fail("editor_downloads: %s (downloaded: %r)" % (e, sorted(os.listdir(downloads))))
        return None
    for source, name in zip(MAP_SOURCES, names):
        linux = read_bytes(os.path.join(folder, source))
        offered = read_bytes(os.path.join(downloads, name))
        if linux != offered:
            ctx.fail("editor_downloads: the downloaded %s differs from the Linux editor's: %s" %
                     (name, show_difference(linux, offered)))
        else:
            print("same download %s (%d bytes)" % (name, len(offered)), flush=True)
    return None


GROUPS = {
    "replays": group_replays,
    "quit_box": group_quit_box,
    "pictures": group_pictures,
    "highscores": group_highscores,
    "focus": group_focus,
    "editor_downloads": group_editor_downloads,
}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("group", choices=sorted(GROUPS))
    parser.add_argument("--web-dir", required=True)
    parser.add_argument("--linux-exe", required=True)
    parser.add_argument("--pngdiff", required=True)
    parser.add_argument("--source", required=True)
    args = parser.parse_args()
    # The page is built by `make web`, apart from this build: only `make web-test`, which has just
    # built it, says to run against it.
    if os.environ.get("VELMORA_WEB_TEST") != "1":
        print("skipped: the browser tests run in `make web-test`, which builds build-web/ first")
        return SKIP
    args.web_dir = os.environ.get("VELMORA_WEB_DIR") or args.web_dir
    for what, path in (("the browser build", os.path.join(args.web_dir, "index.html")),
                       ("the Linux build", args.linux_exe)):
        if not os.path.exists(path):
            print("FAIL %s is missing: %s (make web builds it, make build the Linux one)" % (what, path))
            return 1
    if not browser.chromium_path():
        print("FAIL chromium is not installed (make web-deps)")
        return 1
    ctx = Context(args)
    page = None
    outcome = None
    try:
        page = browser.Browser()
        outcome = GROUPS[args.group](ctx, page)
    except browser.WebTestError as e:
        ctx.fail(str(e))
    finally:
        if page:
            page.close()
        ctx.close()
    if ctx.failures:
        return 1
    return SKIP if outcome == SKIP else 0


if __name__ == "__main__":
    sys.exit(main())
