#!/usr/bin/env python3
# The browser build's figures, all from one run: what a player's browser downloads (build-web/ as
# served, and gzipped as a web server would send it), and a full-well frame in headless Chromium
# (SwiftShader) against the same frame of the Linux build on llvmpipe (draw_bench under Xvfb).
# Machines are noisy: the ratio within the run is the figure, not the milliseconds.
#
#   bench/web_bench.py [--build build] [--web-build build-web]     (from the repository root,
#   after `make build` and `make web`; it builds the page's draw benchmark itself)
import argparse
import gzip
import json
import os
import shutil
import statistics
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tests", "web"))
import browser  # noqa: E402

# What the page loads: its own files, not the CMake tree around them.
SERVED = (".html", ".js", ".wasm", ".data", ".css", ".png", ".ico", ".json", ".webmanifest")
BENCH_TARGET = "web_draw_bench"


def transfer_sizes(web_dir):
    rows = []
    for name in sorted(os.listdir(web_dir)):
        path = os.path.join(web_dir, name)
        if not os.path.isfile(path) or not name.endswith(SERVED) or name.startswith(BENCH_TARGET):
            continue
        with open(path, "rb") as f:
            data = f.read()
        rows.append((name, len(data), len(gzip.compress(data, 9, mtime=0))))
    return rows


def linux_frames(build):
    exe = os.path.join(build, "draw_bench")
    command = [exe, "--benchmark_filter=^BM_Draw(FullWell|LateGame)(/|$)", "--benchmark_format=json"]
    if shutil.which("xvfb-run"):
        command = ["xvfb-run", "-a", "-s", "-screen 0 1920x1080x24 -noreset"] + command
    env = dict(os.environ, LANG="C.UTF-8", SDL_AUDIODRIVER="dummy")
    out = subprocess.run(command, cwd=ROOT, env=env, capture_output=True, text=True, check=True).stdout
    report = json.loads(out[out.index("{"):])
    times = {}
    for b in report["benchmarks"]:
        if "error_message" in b:
            raise SystemExit("draw_bench: %s: %s" % (b["name"], b["error_message"]))
        times[{"BM_DrawFullWell": "full_well", "BM_DrawLateGame": "late_game"}[b["name"].split("/")[0]]] = b["real_time"]
    return times


def web_frames(web_build, page_args=""):
    env = dict(os.environ, NODE_PATH="/usr/share/nodejs")
    subprocess.run(["cmake", "--build", web_build, "--target", BENCH_TARGET], check=True, env=env,
                   stdout=subprocess.DEVNULL)
    server = browser.Server(web_build)
    page = browser.Browser()
    try:
        page.open(server.base + BENCH_TARGET + ".html" + ("?" + page_args if page_args else ""))
        title = page.wait_for("the draw benchmark's result in the title",
                              "document.title.startsWith('velmora bench') && document.title", browser.RUN_SECONDS)
        for line in page.console:
            if "calls per frame" in line or "frames per second" in line:
                print("  " + line)
    finally:
        page.close()
        server.close()
    words = title.split()[2:]
    if words and words[0] == "failed:":
        raise SystemExit("the page's draw benchmark " + " ".join(words))
    return {words[i]: float(words[i + 1]) for i in range(0, len(words) - 1, 2)}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default=os.path.join(ROOT, "build"))
    parser.add_argument("--web-build", default=os.path.join(ROOT, "build-web"))
    parser.add_argument("--rounds", type=int, default=3)
    # To look into the page's frame: "count" (WebGL calls per frame), "layers=N" (the late game's
    # layers drawn), "effects=N", "blocks=0", "no-yield", "late-first", joined by "&".
    parser.add_argument("--page-args", default="")
    args = parser.parse_args()

    rows = transfer_sizes(args.web_build)
    print("transfer size of %s:" % os.path.relpath(args.web_build, ROOT))
    for name, size, packed in rows:
        print("  %-16s %10d bytes  %10d gzipped" % (name, size, packed))
    print("  %-16s %10d bytes  %10d gzipped" % ("total", sum(r[1] for r in rows), sum(r[2] for r in rows)))

    # The two sides take turns, and each figure is the median of its rounds: a load that comes and
    # goes on a shared machine then weighs on both alike.
    linux_rounds, web_rounds = [], []
    for _ in range(max(1, args.rounds)):
        linux_rounds.append(linux_frames(args.build))
        web_rounds.append(web_frames(args.web_build, args.page_args))
    print("frame, ms, median of %d rounds (Linux GL on llvmpipe | browser WebGL 2 on SwiftShader | "
          "browser / Linux):" % len(linux_rounds))
    for name in ("full_well", "late_game"):
        linux = [r[name] for r in linux_rounds if name in r]
        web = [r[name] for r in web_rounds if name in r]
        if linux and web:
            ratios = [w / l for w, l in zip(web, linux)]
            print("  %-10s %8.3f | %9.3f | %6.2f   (rounds: %s)" % (
                name, statistics.median(linux), statistics.median(web), statistics.median(ratios),
                " ".join("%.2f" % r for r in ratios)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
