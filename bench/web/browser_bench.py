#!/usr/bin/env python3
"""The browser build's speed and size: frame time of the test level in headless Chromium with
SwiftShader at 720x1280 beside a clear-only frame of the same WebGL2 context in the same page, and
the gzip-compressed size of the page's .wasm and preloaded data (goal: under 8 MB together).

Usage: bench/web/browser_bench.py BUILD_APP_FOLDER [--seconds N]

A frame is timed from the start of the page's frame callback to the end of a gl.finish() after
it, so the software rasteriser's work counts, not only the calls queued for it; the interval from
one frame's start to the next adds what the browser does between frames (compositing the canvas).
The game runs on the real clock here, as on a phone.
"""

import argparse
import gzip
import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests", "web"))
from page import Browser, Server  # noqa: E402
from browser_test import tap_moments  # noqa: E402

SOURCE = os.path.normpath(os.path.join(HERE, "..", ".."))
WIDTH, HEIGHT = 720, 1280

# Wraps the page's frame callback to time it with a gl.finish() after it.
TIME_GAME = """(() => { const run = Browser.mainLoop.runIter; window.phTimes = []; window.phStarts = [];
  Browser.mainLoop.runIter = function (func) { const t = performance.now(); run.call(this, func); GLctx.finish();
    phTimes.push(performance.now() - t); phStarts.push(t); }; return true; })()"""
# Stops the game's frames and clears the same context once per browser frame, timed the same way.
TIME_CLEAR = """(() => { Module.pauseMainLoop(); window.phClear = []; window.phClearStarts = [];
  const step = function () { const t = performance.now(); GLctx.clearColor(0.2, 0.3, 0.4, 1);
    GLctx.clear(GLctx.COLOR_BUFFER_BIT | GLctx.DEPTH_BUFFER_BIT); GLctx.finish();
    phClear.push(performance.now() - t); phClearStarts.push(t);
    if (phClear.length < %d) requestAnimationFrame(step); };
  requestAnimationFrame(step); return true; })()"""


def summary(times):
    times = sorted(times)
    if not times:
        return "no frames"
    mean = sum(times) / len(times)
    return "mean %.2f ms, median %.2f ms, 95th %.2f ms over %d frames" % (
        mean, times[len(times) // 2], times[int(len(times) * 0.95)], len(times))


def gzip_size(path):
    with open(path, "rb") as f:
        return len(gzip.compress(f.read(), 9))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("folder")
    parser.add_argument("--seconds", type=float, default=14.0, help="game time of the test level to time")
    args = parser.parse_args()

    sizes = {ext: gzip_size(os.path.join(args.folder, "pillowhop" + ext)) for ext in (".wasm", ".data", ".js")}
    total = sizes[".wasm"] + sizes[".data"]
    print("size (gzip -9): wasm %.2f MB, data %.2f MB, js %.2f MB; wasm + data %.2f MB (goal under 8 MB)" % (
        sizes[".wasm"] / 1e6, sizes[".data"] / 1e6, sizes[".js"] / 1e6, total / 1e6))

    server = Server(args.folder)
    browser = Browser(WIDTH, HEIGHT)
    try:
        browser.open("http://127.0.0.1:%d/pillowhop.html?scene=TestLevel&seed=8" % server.port)
        browser.wait_for_game_time(0.05, timeout=180)
        browser.evaluate(TIME_GAME)
        for moment, x, y in tap_moments(os.path.join(SOURCE, "content", "scripts", "TestLevel.taps")):
            if moment > args.seconds:
                break
            browser.wait_for_game_time(moment)
            browser.tap(x * WIDTH, y * HEIGHT)
        browser.wait_for_game_time(args.seconds)
        game = json.loads(browser.evaluate("JSON.stringify(phTimes)"))
        game_starts = json.loads(browser.evaluate("JSON.stringify(phStarts)"))
        frames = len(game)
        browser.evaluate(TIME_CLEAR % frames)
        browser.wait_for("phClear.length >= %d" % frames, 120, "the clear-only frames")
        clear = json.loads(browser.evaluate("JSON.stringify(phClear)"))
        clear_starts = json.loads(browser.evaluate("JSON.stringify(phClearStarts)"))
        print("test level frame:     " + summary(game[1:]))
        print("clear-only frame:     " + summary(clear[1:]))
        print("test level interval:  " + summary([b - a for a, b in zip(game_starts, game_starts[1:])]))
        print("clear-only interval:  " + summary([b - a for a, b in zip(clear_starts, clear_starts[1:])]))
    finally:
        browser.close()
        server.close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
