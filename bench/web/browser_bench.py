#!/usr/bin/env python3
"""The browser build's speed and size: the test level's frames in headless Chromium with
SwiftShader on two phone screens (360x800 at ratio 2, 390x844 at ratio 3, each at the scene scale
the page picks, printed; the second again at full scale) beside a clear-only frame of the same WebGL2 context in the same page,
and the compressed size of the page's files (goal: wasm + data under 8 MB with gzip).

Usage: bench/web/browser_bench.py BUILD_APP_FOLDER [--seconds N]

Each frame is split in two: the page's frame callback (the game's work and its GL calls queued)
and a one-pixel read back after it, which waits for the GPU process to carry those calls out (the
software rasteriser's share). The interval from one frame's start to the next adds what the
browser does between frames (compositing the canvas): its inverse is the frame rate a player sees.
The game runs on the real clock here, as on a phone.
"""

import argparse
import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests", "web"))
from page import Browser, Server  # noqa: E402
from browser_test import tap_moments  # noqa: E402

SOURCE = os.path.normpath(os.path.join(HERE, "..", ".."))

# (width, height, ratio, options): the last one without the pixel budget, for comparison.
SCREENS = ((360, 800, 2, ""), (390, 844, 3, ""), (390, 844, 3, "&render-scale=1"))

# Waits for the GL work queued so far: a pixel read back has to come from the GPU process once
# all the calls before it are carried out (a gl.finish() returns at once in Chromium).
SYNC = """window.phPixel = new Uint8Array(4); window.phSync = function () {
  GLctx.readPixels(0, 0, 1, 1, GLctx.RGBA, GLctx.UNSIGNED_BYTE, phPixel); };"""
# Wraps the page's frame callback: its own time, then the wait for its GL work.
TIME_GAME = SYNC + """(() => { const run = Browser.mainLoop.runIter; window.phFrames = [];
  Browser.mainLoop.runIter = function (func) { const t = performance.now(); run.call(this, func);
    const queued = performance.now(); phSync(); phFrames.push([t, queued - t, performance.now() - queued]); };
  return true; })()"""
# Stops the game's frames and clears the same context once per browser frame, timed the same way.
TIME_CLEAR = SYNC + """(() => { Module.pauseMainLoop(); window.phClear = [];
  const step = function () { const t = performance.now(); GLctx.clearColor(0.2, 0.3, 0.4, 1);
    GLctx.clear(GLctx.COLOR_BUFFER_BIT | GLctx.DEPTH_BUFFER_BIT); const queued = performance.now(); phSync();
    phClear.push([t, queued - t, performance.now() - queued]);
    if (phClear.length < %d) requestAnimationFrame(step); };
  requestAnimationFrame(step); return true; })()"""


def summary(times):
    times = sorted(times)
    if not times:
        return "no frames"
    mean = sum(times) / len(times)
    return "mean %.2f ms, median %.2f ms, 95th %.2f ms over %d frames" % (
        mean, times[len(times) // 2], times[int(len(times) * 0.95)], len(times))


def report(name, frames):
    """Lines for [start, callback, GL wait] frames, the first left out (it warms up)."""
    starts = [f[0] for f in frames]
    frames = frames[1:]
    return ["  %-11s callback  %s" % (name, summary([f[1] for f in frames])),
            "  %-11s GL wait   %s" % (name, summary([f[2] for f in frames])),
            "  %-11s whole     %s" % (name, summary([f[1] + f[2] for f in frames])),
            "  %-11s interval  %s" % (name, summary([b - a for a, b in zip(starts, starts[1:])]))]


def file_size(path, suffix):
    return os.path.getsize(path + suffix) if os.path.exists(path + suffix) else 0


def bench_screen(folder, width, height, ratio, options, seconds):
    server = Server(folder)
    browser = Browser(width, height, ratio=ratio)
    try:
        browser.open("http://127.0.0.1:%d/pillowhop.html?scene=TestLevel&seed=8%s" % (server.port, options))
        browser.wait_for_game_time(0.05, timeout=180)
        browser.evaluate(TIME_GAME)
        for moment, x, y in tap_moments(os.path.join(SOURCE, "content", "scripts", "TestLevel.taps")):
            if moment > seconds:
                break
            browser.wait_for_game_time(moment)
            browser.tap(x * width, y * height)
        browser.wait_for_game_time(seconds)
        game = json.loads(browser.evaluate("JSON.stringify(phFrames)"))
        scale = browser.evaluate("Module.phRenderScale")
        canvas = browser.evaluate("[Module.canvas.width, Module.canvas.height]")
        browser.evaluate(TIME_CLEAR % len(game))
        browser.wait_for("phClear.length >= %d" % len(game), 120, "the clear-only frames")
        clear = json.loads(browser.evaluate("JSON.stringify(phClear)"))
    finally:
        browser.close()
        server.close()
    pixels = canvas[0] * canvas[1]
    print("%dx%d at ratio %d%s: canvas %dx%d (%.2f Mpx), scene scale %.2f (%.2f Mpx drawn)" % (
        width, height, ratio, " " + options.lstrip("&") if options else "", canvas[0], canvas[1], pixels / 1e6, scale,
        pixels * scale * scale / 1e6))
    print("\n".join(report("test level", game) + report("clear-only", clear)))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("folder")
    parser.add_argument("--seconds", type=float, default=14.0, help="game time of the test level to time")
    args = parser.parse_args()

    base = {ext: os.path.join(args.folder, "pillowhop" + ext) for ext in (".wasm", ".data", ".js")}
    for suffix, what in (("", "raw"), (".gz", "gzip"), (".br", "brotli")):
        sizes = {ext: file_size(path, suffix) for ext, path in base.items()}
        print("size (%s): wasm %.2f MB, data %.2f MB, js %.2f MB; wasm + data %.2f MB%s" % (
            what, sizes[".wasm"] / 1e6, sizes[".data"] / 1e6, sizes[".js"] / 1e6,
            (sizes[".wasm"] + sizes[".data"]) / 1e6, " (goal under 8 MB)" if suffix == ".gz" else ""))
    for width, height, ratio, options in SCREENS:
        bench_screen(args.folder, width, height, ratio, options, args.seconds)
    return 0


if __name__ == "__main__":
    sys.exit(main())
