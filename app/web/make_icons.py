#!/usr/bin/env python3
"""Makes the page's icons (icon-192.png, icon-512.png beside this file) from the game's own
picture: the test level's figure in flight, drawn by a built page in headless Chromium.

Usage: app/web/make_icons.py BUILD_APP_FOLDER   (then rebuild: the build copies them)
"""

import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests", "web"))
from page import Browser, Picture, Server  # noqa: E402

VIEW = 1024
FLIGHT = 1.0  # seconds: the figure just off the start pillow, against the sky
# The square of the view that holds the figure and its pillow (left, top, side).
CROP = (130, 300, 512)


def shrink(picture, size):
    """Each pixel the mean of the source pixels under it (an area filter)."""
    rows, scale = [], picture.width / size
    for y in range(size):
        y0, y1 = int(y * scale), max(int((y + 1) * scale), int(y * scale) + 1)
        row = bytearray()
        for x in range(size):
            x0, x1 = int(x * scale), max(int((x + 1) * scale), int(x * scale) + 1)
            for c in range(3):
                total = sum(picture.rows[yy][xx * 3 + c] for yy in range(y0, y1) for xx in range(x0, x1))
                row.append(total // ((y1 - y0) * (x1 - x0)))
        rows.append(row)
    return Picture(size, size, rows)


def main():
    server = Server(sys.argv[1])
    browser = Browser(VIEW, VIEW)
    try:
        browser.drive(1 / 60, 0.1)
        browser.open("http://127.0.0.1:%d/pillowhop.html?scene=TestLevel&seed=8" % server.port)
        browser.run_to_frame_before(0.5, timeout=180)
        browser.tap(VIEW / 2, VIEW / 2)  # the launch
        browser.run_to_frame(FLIGHT)
        picture = browser.screenshot()
    finally:
        browser.close()
        server.close()
    left, top, side = CROP
    picture = Picture(side, side, [row[left * 3:(left + side) * 3] for row in picture.rows[top:top + side]])
    picture.save(os.path.join(HERE, "icon-512.png"))
    shrink(picture, 192).save(os.path.join(HERE, "icon-192.png"))
    return 0


if __name__ == "__main__":
    sys.exit(main())
