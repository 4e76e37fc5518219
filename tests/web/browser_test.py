#!/usr/bin/env python3
"""The browser build played in headless Chromium with touch taps, as on a phone.

Usage: tests/web/browser_test.py BUILD_APP_FOLDER [--keep DIR]

The test level starts (--scene TestLevel --seed 8) on frames of 1/60 s that the test holds at
each moment of a tap script, so each tap reaches the frame the headless program would give it;
the taps go through the browser's touch events, SDL and the input state like a finger's.
First the level is played into the lava: screenshots show the start screen (just before the
launch), the flight and the fail screen. Then the first level is won, and the win moves the
progression on. Last the player's page is opened again and reloaded: the save files read
back from the browser's storage are the ones saved, and the game starts at the level the
progression names instead of starting afresh. A second tab opened beside it says that the game is
open elsewhere and neither plays nor touches the save files, with the browser's locks and again
without them (the heartbeat in local storage).

Around that, as a phone player meets it: the first visit is sent compressed (its bytes printed);
the sound stays suspended until the first tap, then plays, a kick's effect over the music, and the
music stops while the page is hidden; on a 390x844 screen at ratio 3 the scene is drawn at the
pixel budget's scale, and `?render-scale=` sets it; last, with the server gone, a reload starts
the game from the service worker's copy.
"""

import argparse
import base64
import json
import os
import re
import shutil
import sys
import tempfile
import urllib.request

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from page import Browser, PageError, Picture, Server  # noqa: E402

WIDTH, HEIGHT = 720, 1280
SOURCE = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
# The browser's maths library rounds a few functions differently in the last bit, and the ragdoll
# turns that into another flight within seconds: the browser plays the script that ends the same
# way on any such run (a launch into the lava), not the tuned win.
LAVA_TAPS = os.path.join(SOURCE, "content", "scripts", "TestLevel.lava.taps")
WIN_TAPS = os.path.join(SOURCE, "content", "scripts", "Level1.taps")
FRESH = "Main save data not found"
# Chromium's own rule for a page's sound (headless lets any page play unless told).
AUTOPLAY = "--autoplay-policy=document-user-activation-required"
# Records the peak of each buffer that the page's audio output plays, after SDL's callback filled it.
LISTEN = """(() => { const node = Module.SDL2.audio.scriptProcessorNode, fill = node.onaudioprocess;
  window.phPeaks = [];
  node.onaudioprocess = function (e) { fill(e); const d = e.outputBuffer.getChannelData(0); let p = 0;
    for (let i = 0; i < d.length; i++) p = Math.max(p, Math.abs(d[i])); phPeaks.push(p); }; return true; })()"""
# Tells the page it is hidden or shown again, as a switch to another app does.
VISIBILITY = """(() => { Object.defineProperty(document, 'hidden', {value: %s, configurable: true});
  Object.defineProperty(document, 'visibilityState', {value: '%s', configurable: true});
  document.dispatchEvent(new Event('visibilitychange')); return true; })()"""
# A browser without Web Locks, whose tabs fall back on the heartbeat in local storage.
NO_LOCKS = "Object.defineProperty(Navigator.prototype, 'locks', {get: () => undefined, configurable: true});"
PAGE_FILES = ("pillowhop.js", "pillowhop.wasm", "pillowhop.data")
PLATE = (40, 55, 88)  # the level plate's navy
# Dumps the persistent folder's game files as name -> bytes (a list of numbers).
READ_SAVES = """(() => { const d = '/persistent', out = {};
  for (const name of FS.readdir(d)) if (name.startsWith('Core.') && !name.endsWith('.tmp'))
    out[name] = Array.from(FS.readFile(d + '/' + name)); return JSON.stringify(out); })()"""

failures = []
passes = []


def check(ok, what):
    print(("ok    " if ok else "FAIL  ") + what)
    (passes if ok else failures).append(what)


def tap_moments(path):
    """The tap moments of a tap script: (seconds, x fraction, y fraction from the top)."""
    moments = []
    with open(path) as f:
        for line in f:
            words = line.split("#", 1)[0].split()
            if len(words) >= 4 and words[1] == "tap":
                # The script's y is from the bottom, as the engine's screen points.
                moments.append((float(words[0]), float(words[2].rstrip("%")) / 100,
                                1 - float(words[3].rstrip("%")) / 100))
    return moments


def near(pixel, want, tolerance=24):
    return all(abs(p - w) <= tolerance for p, w in zip(pixel, want))


def a_scene(picture, name):
    """Many colours and none over most of the picture: a drawn scene, not a blank or a stuck canvas."""
    histogram = picture.histogram()
    check(picture.width == WIDTH and picture.height == HEIGHT,
          "%s: the screenshot is %dx%d" % (name, picture.width, picture.height))
    check(len(histogram) >= 40, "%s: %d distinct colours (40 or more)" % (name, len(histogram)))
    largest = max(histogram.values())
    check(largest < WIDTH * HEIGHT * 6 // 10, "%s: no colour covers most of it (largest %d%%)" %
          (name, 100 * largest // (WIDTH * HEIGHT)))


def play(browser, taps, shots, shoot):
    """Plays the test level on held frames of 1/60 s: each tap of the script `taps` is sent before
    the frame whose time reaches its moment, as the headless program plays a script, and each
    shot {seconds: name} is taken of the frame at that time. Frames run free afterwards."""
    pictures = {}
    pending = sorted([(t, 0, (x, y)) for t, x, y in tap_moments(taps)] + [(t, 1, n) for t, n in shots.items()])
    for moment, kind, what in pending:
        if kind == 0:
            browser.run_to_frame_before(moment)
            browser.tap(what[0] * WIDTH, what[1] * HEIGHT)
        else:
            browser.run_to_frame(moment)
            pictures[what] = shoot(what)
    browser.hold_before(1e9)
    return pictures


def levels_loaded(console):
    return [line.rsplit(" level ", 1)[1] for line in console if " loads environment " in line and " level " in line]


def saves(browser):
    browser.wait_for("Module.phStorage === 'ready'", 30, "the save files written back to the browser's storage")
    return json.loads(browser.evaluate(READ_SAVES) or "{}")


def same_saves(before, after, what):
    differing = sorted(name for name in set(before) | set(after) if before.get(name) != after.get(name))
    check(bool(before) and not differing, "%s: the save files read back are the ones saved%s" %
          (what, " (not: %s)" % ", ".join(differing) if differing else ""))


def audio_peaks(browser, seconds):
    """The output's buffer peaks over the next `seconds` of real time."""
    browser.evaluate("phPeaks = []; true")
    browser.pump(seconds)
    return browser.evaluate("phPeaks")


def luminance(pixel):
    return 0.3 * pixel[0] + 0.59 * pixel[1] + 0.11 * pixel[2]


def sharpest_step(picture):
    """The largest step between neighbouring pixels within the level's navy plate, as a share of
    the step from the plate to its white text (0 without a plate)."""
    plate = [(x, y) for y in range(0, picture.height, 2) for x in range(0, picture.width, 2)
             if near(picture.at(x, y), PLATE, 12)]
    if not plate:
        return 0
    left, right = min(x for x, _ in plate), max(x for x, _ in plate)
    top, bottom = min(y for _, y in plate), max(y for _, y in plate)
    best = 0
    for y in range(top, bottom + 1):
        row = [luminance(picture.at(x, y)) for x in range(left, right + 1)]
        best = max([best] + [abs(a - b) for a, b in zip(row, row[1:])])
    return best / (luminance((255, 255, 255)) - luminance(PLATE))


def no_errors(browser, what):
    errors = [line for line in browser.console if "exception" in line.lower() or "cannot" in line.lower()]
    check(not errors, "%s: no errors in the page's console%s" % (what, ": " + "; ".join(errors[:5]) if errors else ""))


def cache_names(browser):
    """The page's caches, by name, space-separated."""
    return browser.call("Runtime.evaluate", expression="navigator.serviceWorker.ready.then(() => caches.keys())"
                        ".then((names) => names.join(' '))", awaitPromise=True, returnByValue=True)["result"].get("value")


def second_tab(browser, page, saved, how, init_script=None):
    """A second tab of the game while this one plays: it says so and keeps off the saves."""
    target, tab = browser.open_tab(page, init_script)
    try:
        state = browser.wait_for("typeof Module !== 'undefined' && Module.phStorage === 'elsewhere' && "
                                 "document.getElementById('phNotice') && "
                                 "document.getElementById('phNotice').textContent", 60,
                                 "the second tab's notice (%s)" % how, tab=tab)
        check("another tab" in state, "%s: a second tab says the game is open in another: %r" % (how, state))
        check(not browser.evaluate("Module.phGameTime || 0", tab=tab), "%s: the second tab does not play" % how)
        check(browser.evaluate("!navigator.locks", tab=tab) == bool(init_script),
              "%s: the second tab has %s" % (how, "no locks" if init_script else "the browser's locks"))
    finally:
        browser.close_tab(target)
    played = browser.game_time()
    browser.pump(1.0)
    check(browser.game_time() > played, "%s: the first tab plays on" % how)
    same_saves(saved, saves(browser), "%s: beside a second tab" % how)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("folder", help="the folder with pillowhop.html")
    parser.add_argument("--keep", help="keep the screenshots in this folder")
    args = parser.parse_args()
    if not os.path.exists(os.path.join(args.folder, "pillowhop.html")):
        print("no pillowhop.html in %s: build the web preset first" % args.folder)
        return 1
    if args.keep:
        os.makedirs(args.keep, exist_ok=True)

    def shoot(name):
        picture = browser.screenshot()
        if args.keep:
            picture.save(os.path.join(args.keep, name + ".png"))
        return picture

    # The page is served from a copy, which a new build's service worker replaces in the end.
    served = tempfile.mkdtemp(prefix="pillowhop-page-")
    for name in os.listdir(args.folder):
        if os.path.isfile(os.path.join(args.folder, name)) and not name.endswith(".a"):
            shutil.copy2(os.path.join(args.folder, name), served)
    server = Server(served)
    browser = Browser(WIDTH, HEIGHT, extra_flags=(AUTOPLAY,))
    page = "http://127.0.0.1:%d/pillowhop.html" % server.port
    level = page + "?scene=TestLevel&seed=8"
    try:
        # 1. Into the spikes: the start screen, the flight, the fail screen.
        browser.drive(1 / 60, 0.1)
        browser.open(level)
        browser.run_to_frame(0.1, timeout=180)
        check(browser.evaluate("[Module.canvas.width, Module.canvas.height].join('x')") == "%dx%d" % (WIDTH, HEIGHT),
              "the canvas fills the 720x1280 screen at pixel ratio 1")
        check(any(FRESH in line for line in browser.console), "the first visit starts without save files")
        check(browser.evaluate("Module.SDL2.audioContext.state") == "suspended",
              "before the first tap the sound waits: %s" % browser.evaluate("Module.SDL2.audioContext.state"))
        browser.evaluate(LISTEN)
        pictures = play(browser, LAVA_TAPS, {0.45: "start", 1.2: "flight-12", 2.0: "flight-20", 2.8: "flight-28",
                                             6.0: "fail"}, shoot)
        start = pictures["start"]
        a_scene(start, "start screen")
        # The level's navy plate at the top, over the title, either side of its white text, and the
        # sky above it.
        for x, y, want, what in ((260, 96, PLATE, "the level plate's left end"),
                                 (460, 96, PLATE, "the level plate's right end"),
                                 (360, 92, (255, 255, 255), "the level text"),
                                 (360, 30, (177, 214, 250), "the sky above the level plate")):
            check(near(start.at(x, y), want), "start screen: %s at (%d, %d), %s" % (what, x, y, start.at(x, y)))
        for name in ("flight-12", "flight-20", "flight-28"):
            a_scene(pictures[name], name)
            check(pictures[name].rows != start.rows, "%s differs from the start screen" % name)
        fail = pictures["fail"]
        a_scene(fail, "fail screen")
        # The fail panel's pale face in the middle of the screen.
        check(near(fail.at(WIDTH / 2, HEIGHT / 2 - 200), (255, 248, 238)),
              "fail screen: the panel at the middle, %s" % (fail.at(WIDTH / 2, HEIGHT / 2 - 200),))
        # The launch is the first tap: it resumed the sound, and its kick rings out over the music
        # (the median buffer's peak, an effect lasting a few buffers).
        state = browser.evaluate("Module.SDL2.audioContext.state")
        peaks = sorted(browser.evaluate("phPeaks"))
        music = peaks[len(peaks) // 2] if peaks else 0
        check(state == "running" and peaks and music > 0.005, "after the first tap the sound plays: %s, %d buffers, "
              "music at %.3f" % (state, len(peaks), music))
        check(peaks and peaks[-1] > 3 * music, "a kick's sound is mixed in: peak %.3f over music at %.3f" %
              (peaks[-1] if peaks else 0, music))
        # The page's own downloads come first, then the service worker's copy of its files.
        sent_once = {}
        for name, size, encoding in server.files_sent:
            sent_once.setdefault(name, (size, encoding))
        once = sum(size for name, (size, _) in sent_once.items() if name.endswith(PAGE_FILES))
        raw = sum(os.path.getsize(os.path.join(args.folder, name)) for name in PAGE_FILES)
        print("first visit: %d bytes sent (the page's .js, .wasm and .data %d, %d raw)" %
              (server.bytes_sent, once, raw))
        check(all(sent_once.get("/" + name, (0, None))[1] for name in PAGE_FILES) and once < raw // 2,
              "the page is sent compressed: %d bytes for %d raw (%s)" % (once, raw, ", ".join(
                  "%s %s" % (name, sent_once.get("/" + name, (0, "missing"))[1]) for name in PAGE_FILES)))
        # The service worker keeps the files just downloaded: its requests are answered "unchanged".
        browser.call("Runtime.evaluate", expression="navigator.serviceWorker.ready", awaitPromise=True)
        check(server.bytes_sent < once * 1.1, "the service worker's copy costs no second download: %d bytes "
              "in all, files sent %s" % (server.bytes_sent, ", ".join(n for n, _, _ in server.files_sent)))
        # Chromium takes brotli from this address (see the first visit); a browser that takes gzip
        # alone gets the gzip copies, one that takes neither the files themselves.
        for name in PAGE_FILES:
            for accept, suffix, encoding in (("gzip, deflate", ".gz", "gzip"), ("identity", "", None)):
                request = urllib.request.Request("http://127.0.0.1:%d/%s" % (server.port, name),
                                                 headers={"Accept-Encoding": accept})
                with urllib.request.urlopen(request) as answer, open(os.path.join(args.folder, name + suffix),
                                                                     "rb") as f:
                    check(answer.headers.get("Content-Encoding") == encoding and answer.read() == f.read(),
                          "%s goes as %s to a browser that takes %s" % (name, encoding or "itself", accept))
        with urllib.request.urlopen("http://127.0.0.1:%d/favicon.ico" % server.port) as answer:
            check(answer.headers.get("Content-Type") == "image/png" and answer.read()[:4] == b"\x89PNG",
                  "the favicon is the page's icon")
        errors = browser.call("Page.getInstallabilityErrors").get("installabilityErrors", [])
        check(not errors, "the page installs as an app%s" % (": %s" % errors if errors else ""))
        # Hidden, the page gets no frames but its sound would play on: the music waits.
        browser.evaluate(VISIBILITY % ("true", "hidden"))
        browser.pump(0.5)
        hidden = audio_peaks(browser, 0.6)
        browser.evaluate(VISIBILITY % ("false", "visible"))
        browser.pump(0.3)
        shown = audio_peaks(browser, 0.6)
        check(hidden and max(hidden) == 0 and shown and max(shown) > 0.005,
              "the music stops while the page is hidden and comes back: peaks %.3f hidden, %.3f shown" %
              (max(hidden or [0]), max(shown or [0])))

        # 2. A level won: the first level's script wins in the browser too (its flight settles
        # before the last bits matter), the win screen's button leads on, the progression moves on
        # to the next level, which comes up.
        browser.console.clear()
        browser.open(page + "?scene=Level1&seed=8")
        browser.run_to_frame(0.1, timeout=180)
        play(browser, WIN_TAPS, {}, shoot)
        browser.run_to_frame(23.0)
        browser.hold_before(1e9)
        loaded = levels_loaded(browser.console)
        # (Lines of the page before may come first.)
        after = loaded[len(loaded) - loaded[::-1].index("Level1"):] if "Level1" in loaded else []
        check(any("Game win state" in line for line in browser.console) and after == ["Level2"],
              "after the win the next level comes: %s" % loaded)
        saved = saves(browser)
        check({"Core.MainProgressionSaveData.save", "Core.CoreProgressionsSaveData.save"} <= set(saved),
              "the progression is saved: %s" % ", ".join(sorted(saved)))

        # 3. The player's page again, without options: the game starts where the progression says.
        browser.stop_driving()
        for visit in ("the page opened again", "the page reloaded"):
            browser.console.clear()
            if visit == "the page reloaded":
                browser.reload()
            else:
                browser.open(page)
            browser.wait_for_game_time(1.0, timeout=180)
            browser.wait_for_console(lambda: levels_loaded(browser.console), 60, "a level loaded")
            same_saves(saved, saves(browser), visit)
            check(not any(FRESH in line or "Save version is different" in line for line in browser.console),
                  "%s: the game keeps its save files" % visit)
            check(levels_loaded(browser.console)[-1:] == loaded[-1:], "%s: the game starts at the saved level %s (%s)" %
                  (visit, loaded[-1:], levels_loaded(browser.console)))
        a_scene(shoot("reloaded"), "after the reload")

        # 4. A second tab of the game while this one plays, with the browser's locks and without.
        second_tab(browser, page, saved, "with locks")
        browser.add_init_script(NO_LOCKS)
        browser.reload()
        browser.wait_for_game_time(1.0, timeout=180)
        check(browser.evaluate("!navigator.locks && !!localStorage.getItem('pillowhop-playing')"),
              "without locks the playing tab keeps a heartbeat in local storage")
        second_tab(browser, page, saved, "without locks", NO_LOCKS)

        # 5. A phone's screen at ratio 3: the scene at the pixel budget's scale, the canvas at every
        # device pixel (the UI is drawn there); the address's render scale wins over the budget.
        browser.send("Emulation.setDeviceMetricsOverride", width=390, height=844, deviceScaleFactor=3, mobile=True)
        scale = browser.wait_for("Module.canvas.width === 1170 && Module.phRenderScale < 1 && Module.phRenderScale",
                                 30, "the scale for 390x844 at ratio 3")
        check(0.6 <= scale <= 0.75 and 1170 * 2532 * scale * scale <= 1.5e6,
              "390x844 at ratio 3: the scene drawn at %.2f (%.2f Mpx of 2.96)" % (scale, 1170 * 2532 * scale ** 2 / 1e6))
        # The UI at every device pixel: the level text's edges step from plate to text within one
        # pixel, where a UI scaled up like the scene would step at most the scale's share.
        browser.pump(0.5)
        top = Picture.from_png(base64.b64decode(browser.call("Page.captureScreenshot", format="png", clip={
            "x": 0, "y": 0, "width": 390, "height": 120, "scale": 1})["data"]))
        step = sharpest_step(top)
        check(top.width == 1170 and step > 0.8, "390x844 at ratio 3: the UI is sharp at %d device pixels across, its "
              "level text's sharpest edge %.2f of the way from plate to text in one pixel" % (top.width, step))
        browser.open(page + "?render-scale=0.5")
        browser.wait_for_game_time(0.5, timeout=180)
        check(abs(browser.evaluate("Module.phRenderScale") - 0.5) < 1e-6 and
              browser.evaluate("Module.canvas.width") == 1170,
              "?render-scale=0.5 draws the scene at %s, the canvas at %s" %
              (browser.evaluate("Module.phRenderScale"), browser.evaluate("Module.canvas.width")))
        browser.send("Emulation.setDeviceMetricsOverride", width=WIDTH, height=HEIGHT, deviceScaleFactor=1,
                     mobile=True)

        # 6. A new build: its service worker fills a cache of its own and drops the one before.
        before = cache_names(browser)
        with open(os.path.join(served, "sw.js")) as f:
            worker = f.read()
        old_name = re.search(r'"(pillowhop-[0-9a-f]+)"', worker).group(1)
        new_name = "pillowhop-" + old_name.split("-")[1][::-1]
        with open(os.path.join(served, "sw.js"), "w") as f:
            f.write(worker.replace(old_name, new_name))
        browser.call("Runtime.evaluate", expression="navigator.serviceWorker.getRegistration().then((r) => "
                     "r.update())", awaitPromise=True)
        browser.wait_for("caches.keys().then((names) => window.phCaches = names.join(' ')) && "
                         "window.phCaches === %r" % new_name, 60, "the new build's cache alone")
        check(before == old_name, "the first visit kept this build's cache alone: %s" % before)
        check(cache_names(browser) == new_name, "a new build's worker replaces the cache: %s" % cache_names(browser))

        no_errors(browser, "since the page was opened again")

        # 7. The network gone: a reload starts the game from the service worker's copy.
        server.close()
        server = None
        browser.console.clear()
        browser.open(page)
        browser.wait_for_game_time(1.0, timeout=120)
        browser.wait_for_console(lambda: levels_loaded(browser.console), 60, "a level loaded offline")
        check(levels_loaded(browser.console)[-1:] == loaded[-1:],
              "without the network the page starts the game at the saved level")
        no_errors(browser, "offline")
    except PageError as e:
        check(False, str(e))
    finally:
        browser.close()
        if server:
            server.close()
        shutil.rmtree(served, ignore_errors=True)
    print("%d passed, %d failed" % (len(passes), len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
