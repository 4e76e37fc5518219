"""The browser build's page in headless Chromium, driven through the DevTools protocol.

Chromium talks the protocol over a pipe (--remote-debugging-pipe: JSON messages ended by a NUL
byte on file descriptors 3 and 4), so nothing beyond Python and Chromium is needed. The page is
served from the build folder on a free port of 127.0.0.1 (IndexedDB needs a real origin).
"""

import base64
import importlib.machinery
import importlib.util
import json
import os
import shutil
import struct
import subprocess
import tempfile
import threading
import time
import zlib


class PageError(Exception):
    pass


def find_chromium():
    for name in ("chromium", "chromium-browser", "google-chrome"):
        path = shutil.which(name)
        if path:
            return path
    raise PageError("no Chromium found (scripts/setup web installs it)")


def _serve_web():
    """scripts/serve-web as a module: the page is served here as a player's browser gets it."""
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "serve-web")
    loader = importlib.machinery.SourceFileLoader("serve_web", path)
    module = importlib.util.module_from_spec(importlib.util.spec_from_loader("serve_web", loader))
    loader.exec_module(module)
    return module


class Server:
    """Serves `folder` on 127.0.0.1 at a free port (or `port`) until closed; bytes_sent counts
    what went out."""

    def __init__(self, folder, port=0):
        self._httpd = _serve_web().PageServer(("127.0.0.1", port), folder)
        self.port = self._httpd.server_address[1]
        self._thread = threading.Thread(target=self._httpd.serve_forever, daemon=True)
        self._thread.start()

    @property
    def bytes_sent(self):
        return self._httpd.bytes_sent

    @property
    def files_sent(self):
        return list(self._httpd.files_sent)

    def close(self):
        self._httpd.shutdown()
        self._httpd.server_close()


class Browser:
    """One headless Chromium with one page (a tab) of `width` x `height` CSS pixels at device pixel
    ratio `ratio`."""

    def __init__(self, width=720, height=1280, extra_flags=(), ratio=1):
        self._profile = tempfile.mkdtemp(prefix="pillowhop-chromium-")
        to_browser_r, self._to_browser = os.pipe()
        self._from_browser, from_browser_w = os.pipe()
        flags = [
            "--headless", "--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--disable-gpu",
            "--remote-debugging-pipe", "--user-data-dir=" + self._profile, "--no-first-run",
            "--window-size=%d,%d" % (width, height), "--mute-audio", *extra_flags,
        ]
        if os.geteuid() == 0:
            flags.append("--no-sandbox")  # Chromium refuses its sandbox as root
        # The pipe ends must be descriptors 3 (commands in) and 4 (answers out) in the child; the
        # child's descriptors are closed after this runs, all but those two.
        def child_fds():
            inn, out = os.dup(to_browser_r), os.dup(from_browser_w)
            os.dup2(inn, 3)
            os.dup2(out, 4)
        self._process = subprocess.Popen([find_chromium(), *flags, "about:blank"], preexec_fn=child_fds,
                                         pass_fds=(3, 4),
                                         stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(to_browser_r)
        os.close(from_browser_w)
        self._buffer = b""
        self._next_id = 0
        self.events = []
        self.console = []
        targets = self.call("Target.getTargets")["targetInfos"]
        page = next(t for t in targets if t["type"] == "page")
        self._session = self.call("Target.attachToTarget", targetId=page["targetId"], flatten=True)["sessionId"]
        self.send("Page.enable")
        self.send("Runtime.enable")
        self.send("Emulation.setDeviceMetricsOverride", width=width, height=height, deviceScaleFactor=ratio, mobile=True)
        self.send("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=5)

    def close(self):
        try:
            self.call("Browser.close")
        except Exception:
            pass
        try:
            self._process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self._process.kill()
            self._process.wait()
        os.close(self._to_browser)
        os.close(self._from_browser)
        shutil.rmtree(self._profile, ignore_errors=True)

    # -- the protocol
    def _read_message(self, timeout):
        deadline = time.monotonic() + timeout
        while b"\0" not in self._buffer:
            import select
            left = deadline - time.monotonic()
            if left <= 0:
                raise PageError("Chromium did not answer within %.0f s" % timeout)
            ready, _, _ = select.select([self._from_browser], [], [], left)
            if ready:
                chunk = os.read(self._from_browser, 1 << 20)
                if not chunk:
                    raise PageError("Chromium closed the protocol pipe (it ended)")
                self._buffer += chunk
        message, self._buffer = self._buffer.split(b"\0", 1)
        return json.loads(message)

    def _note(self, message):
        if message.get("method") == "Runtime.consoleAPICalled":
            args = message["params"]["args"]
            self.console.append(" ".join(str(a.get("value", a.get("description", ""))) for a in args))
        elif message.get("method") == "Runtime.exceptionThrown":
            self.console.append("exception: " + json.dumps(message["params"]["exceptionDetails"])[:2000])
        self.events.append(message.get("method"))

    def call(self, method, timeout=60, session=True, tab=None, **params):
        """`tab`: the session of another tab (see open_tab) instead of the page's own."""
        self._next_id += 1
        message = {"id": self._next_id, "method": method, "params": params}
        if tab:
            message["sessionId"] = tab
        elif session and getattr(self, "_session", None) and not method.startswith(("Target.", "Browser.")):
            message["sessionId"] = self._session
        os.write(self._to_browser, json.dumps(message).encode() + b"\0")
        while True:
            answer = self._read_message(timeout)
            if answer.get("id") == self._next_id:
                if "error" in answer:
                    raise PageError("%s: %s" % (method, answer["error"].get("message")))
                return answer.get("result", {})
            self._note(answer)

    send = call

    def pump(self, seconds):
        """Takes in the browser's events for `seconds`."""
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            try:
                self._note(self._read_message(max(0.001, deadline - time.monotonic())))
            except PageError as e:
                if "did not answer" not in str(e):
                    raise

    # -- the page
    # What is evaluated after open or reload runs in the new document, never in the one before.
    def open(self, url):
        self.evaluate("window.phOldDocument = true")
        self.call("Page.navigate", url=url)
        self.wait_for("!window.phOldDocument && document.readyState !== 'loading'", 60, "opening " + url)

    def reload(self):
        self.evaluate("window.phOldDocument = true")
        self.call("Page.reload", ignoreCache=False)
        self.wait_for("!window.phOldDocument && document.readyState !== 'loading'", 60, "the reload")

    def open_tab(self, url, init_script=None):
        """A second tab of the same browser (the same origin's storage) at `url`: (target, session).
        `init_script` runs in it before the page's own scripts."""
        target = self.call("Target.createTarget", url="about:blank")["targetId"]
        session = self.call("Target.attachToTarget", targetId=target, flatten=True)["sessionId"]
        self.call("Page.enable", tab=session)
        if init_script:
            self.call("Page.addScriptToEvaluateOnNewDocument", tab=session, source=init_script)
        self.call("Page.navigate", tab=session, url=url)
        return target, session

    def add_init_script(self, source):
        """`source` runs in this tab's every next document before the page's own scripts."""
        self.call("Page.addScriptToEvaluateOnNewDocument", source=source)

    def close_tab(self, target):
        self.call("Target.closeTarget", targetId=target)

    def evaluate(self, expression, tab=None):
        result = self.call("Runtime.evaluate", tab=tab, expression=expression, returnByValue=True)
        if "exceptionDetails" in result:
            details = result["exceptionDetails"]
            raise PageError("%s: %s %s" % (expression, details.get("text"),
                                           details.get("exception", {}).get("description", "")))
        return result["result"].get("value")

    def wait_for(self, expression, timeout, what, tab=None):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            try:
                value = self.evaluate(expression, tab=tab)
            except PageError:
                value = None
            if value:
                return value
            self.pump(0.005)
        raise PageError("%s did not happen within %.0f s; the page said:\n  %s" %
                        (what, timeout, "\n  ".join(self.console[-30:])))

    def wait_for_console(self, predicate, timeout, what):
        deadline = time.monotonic() + timeout
        while not predicate():
            if time.monotonic() > deadline:
                raise PageError("%s did not happen within %.0f s; the page said:\n  %s" %
                                (what, timeout, "\n  ".join(self.console[-30:])))
            self.pump(0.05)

    def game_time(self):
        return self.evaluate("(typeof Module !== 'undefined' && Module.phGameTime) || 0") or 0

    def wait_for_game_time(self, seconds, timeout=120):
        self.wait_for("(typeof Module !== 'undefined' && Module.phGameTime || 0) >= %f" % seconds, timeout,
                      "game time %.2f s" % seconds)

    # -- frames held by the driver (see engine/platform/browser.h)
    def drive(self, frame_seconds, first_hold):
        """From the next page load on, frames of exactly `frame_seconds`, held before `first_hold`."""
        self.frame_seconds = frame_seconds
        script = "window.phDriver = {frameSeconds: %r, holdBefore: %r};" % (frame_seconds, first_hold)
        self._driver_script = self.call("Page.addScriptToEvaluateOnNewDocument", source=script)["identifier"]

    def stop_driving(self):
        """Free-running frames on the real clock from the next page load on."""
        self.call("Page.removeScriptToEvaluateOnNewDocument", identifier=self._driver_script)
        self.evaluate("delete window.phDriver; true")

    def hold_before(self, seconds):
        self.evaluate("phDriver.holdBefore = %r; true" % seconds)

    def run_to_frame_before(self, seconds, timeout=120):
        """Holds the frames before the one whose game time reaches `seconds` and waits for that."""
        self.hold_before(seconds)
        self.wait_for("(Module.phGameTime || 0) + %r >= %r - 1e-6" % (self.frame_seconds, seconds), timeout,
                      "the frame before game time %.3f s" % seconds)

    def run_to_frame(self, seconds, timeout=120):
        """Runs the frame whose game time reaches `seconds` and holds the ones after it."""
        self.hold_before(seconds + self.frame_seconds)
        self.wait_for("(Module.phGameTime || 0) >= %r - 1e-6" % seconds, timeout,
                      "the frame at game time %.3f s" % seconds)

    def tap(self, x, y):
        """A finger down and up at (x, y) CSS pixels from the top left."""
        point = [{"x": x, "y": y, "id": 1, "radiusX": 4, "radiusY": 4, "force": 1}]
        self.call("Input.dispatchTouchEvent", type="touchStart", touchPoints=point)
        self.call("Input.dispatchTouchEvent", type="touchEnd", touchPoints=[])

    def screenshot(self):
        data = self.call("Page.captureScreenshot", format="png")["data"]
        return Picture.from_png(base64.b64decode(data))


class Picture:
    """RGB pixels, top row first."""

    def __init__(self, width, height, rows):
        self.width, self.height, self.rows = width, height, rows

    def at(self, x, y):
        """The pixel at (x, y) from the top left, clamped into the picture."""
        x = min(max(int(x), 0), self.width - 1)
        y = min(max(int(y), 0), self.height - 1)
        row = self.rows[y]
        return tuple(row[x * 3:x * 3 + 3])

    def histogram(self):
        """Colours counted at 4 bits a channel."""
        counts = {}
        for row in self.rows:
            for i in range(0, len(row), 3):
                key = (row[i] >> 4, row[i + 1] >> 4, row[i + 2] >> 4)
                counts[key] = counts.get(key, 0) + 1
        return counts

    def save(self, path):
        raw = b"".join(b"\0" + bytes(r) for r in self.rows)
        def chunk(kind, body):
            return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
        with open(path, "wb") as f:
            f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", self.width, self.height, 8, 2, 0, 0, 0))
                    + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))

    @staticmethod
    def from_png(data):
        if data[:8] != b"\x89PNG\r\n\x1a\n":
            raise PageError("the screenshot is not a PNG")
        pos, idat, header = 8, b"", None
        while pos < len(data):
            length, kind = struct.unpack(">I4s", data[pos:pos + 8])
            body = data[pos + 8:pos + 8 + length]
            if kind == b"IHDR":
                header = struct.unpack(">IIBBBBB", body)
            elif kind == b"IDAT":
                idat += body
            pos += 12 + length
        width, height, depth, colour, _, _, interlace = header
        if depth != 8 or colour not in (2, 6) or interlace:
            raise PageError("unexpected PNG format (depth %d, colour type %d)" % (depth, colour))
        channels = 3 if colour == 2 else 4
        stride = width * channels
        raw = zlib.decompress(idat)
        rows, previous = [], bytearray(stride)
        for y in range(height):
            kind = raw[y * (stride + 1)]
            line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
            for i in range(stride):
                left = line[i - channels] if i >= channels else 0
                up = previous[i]
                corner = previous[i - channels] if i >= channels else 0
                if kind == 1:
                    line[i] = (line[i] + left) & 255
                elif kind == 2:
                    line[i] = (line[i] + up) & 255
                elif kind == 3:
                    line[i] = (line[i] + ((left + up) >> 1)) & 255
                elif kind == 4:
                    p = left + up - corner
                    pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                    line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 255
            rows.append(line)
            previous = line
        if channels == 4:
            rows = [bytearray(b for i in range(0, len(r), 4) for b in r[i:i + 3]) for r in rows]
        return Picture(width, height, rows)
