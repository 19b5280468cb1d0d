# Copyright (C) 2026 The Zarvo developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""svgkit: small helpers shared by the scripts that write the larger SVG pictures.

The scripts (house.py, office.py) write their SVG beside themselves; the build reads
only the SVG, so Python is needed only to change a picture, never to build the game.
Every script seeds its own random generator, so running it again gives the same file.
"""

import random


def f(v):
    """A number as SVG text: at most two decimals, no trailing zeros."""
    s = f"{v:.2f}".rstrip("0").rstrip(".")
    return "0" if s in ("-0", "") else s


def pts(points):
    return " ".join(f"{f(x)},{f(y)}" for x, y in points)


class Svg:
    def __init__(self, width, height, title):
        self.width = width
        self.height = height
        self.title = title
        self.defs = []
        self.body = []

    def add(self, text):
        self.body.append(text)

    def define(self, text):
        self.defs.append(text)

    def linear(self, gid, x1, y1, x2, y2, stops, units="userSpaceOnUse"):
        s = "".join(
            f'<stop offset="{f(o)}" stop-color="{c}"'
            + (f' stop-opacity="{f(a)}"' if a != 1 else "")
            + "/>"
            for o, c, a in _stops(stops)
        )
        self.define(
            f'<linearGradient id="{gid}" gradientUnits="{units}" x1="{f(x1)}" y1="{f(y1)}" '
            f'x2="{f(x2)}" y2="{f(y2)}">{s}</linearGradient>'
        )
        return f"url(#{gid})"

    def radial(self, gid, cx, cy, r, stops, fx=None, fy=None, units="userSpaceOnUse"):
        s = "".join(
            f'<stop offset="{f(o)}" stop-color="{c}"'
            + (f' stop-opacity="{f(a)}"' if a != 1 else "")
            + "/>"
            for o, c, a in _stops(stops)
        )
        focus = ""
        if fx is not None:
            focus = f' fx="{f(fx)}" fy="{f(fy)}"'
        self.define(
            f'<radialGradient id="{gid}" gradientUnits="{units}" cx="{f(cx)}" cy="{f(cy)}" '
            f'r="{f(r)}"{focus}>{s}</radialGradient>'
        )
        return f"url(#{gid})"

    def rect(self, x, y, w, h, fill, extra=""):
        self.add(f'<rect x="{f(x)}" y="{f(y)}" width="{f(w)}" height="{f(h)}" fill="{fill}"{_x(extra)}/>')

    def poly(self, points, fill, extra=""):
        self.add(f'<polygon points="{pts(points)}" fill="{fill}"{_x(extra)}/>')

    def line(self, x1, y1, x2, y2, stroke, width, extra=""):
        self.add(
            f'<line x1="{f(x1)}" y1="{f(y1)}" x2="{f(x2)}" y2="{f(y2)}" stroke="{stroke}" '
            f'stroke-width="{f(width)}"{_x(extra)}/>'
        )

    def polyline(self, points, stroke, width, extra=""):
        self.add(
            f'<polyline points="{pts(points)}" fill="none" stroke="{stroke}" stroke-width="{f(width)}"'
            f' stroke-linecap="round" stroke-linejoin="round"{_x(extra)}/>'
        )

    def path(self, d, fill="none", extra=""):
        if "fill=" in extra:
            self.add(f'<path d="{d}"{_x(extra)}/>')
        else:
            self.add(f'<path d="{d}" fill="{fill}"{_x(extra)}/>')

    def circle(self, cx, cy, r, fill, extra=""):
        self.add(f'<circle cx="{f(cx)}" cy="{f(cy)}" r="{f(r)}" fill="{fill}"{_x(extra)}/>')

    def ellipse(self, cx, cy, rx, ry, fill, extra=""):
        self.add(f'<ellipse cx="{f(cx)}" cy="{f(cy)}" rx="{f(rx)}" ry="{f(ry)}" fill="{fill}"{_x(extra)}/>')

    def comment(self, text):
        self.add(f"<!-- {text} -->")

    def write(self, path, generator):
        out = [
            '<?xml version="1.0" encoding="UTF-8"?>',
            f"<!-- {self.title}. Written by {generator}: change that script, not this file. -->",
            f'<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" version="1.2" baseProfile="tiny" '
            f'width="{self.width}" height="{self.height}" viewBox="0 0 {self.width} {self.height}">',
            "<defs>",
            *self.defs,
            "</defs>",
            *self.body,
            "</svg>",
            "",
        ]
        with open(path, "w", encoding="utf-8") as fh:
            fh.write("\n".join(out))


def _stops(stops):
    for s in stops:
        if len(s) == 2:
            yield s[0], s[1], 1
        else:
            yield s


def _x(extra):
    return (" " + extra) if extra else ""


def jitter(rng, points, amount):
    return [(x + rng.uniform(-amount, amount), y + rng.uniform(-amount, amount)) for x, y in points]


def mix(c1, c2, t):
    """Blend two #rrggbb colours; t = 0 gives c1."""
    a = [int(c1[i : i + 2], 16) for i in (1, 3, 5)]
    b = [int(c2[i : i + 2], 16) for i in (1, 3, 5)]
    return "#" + "".join(f"{round(x + (y - x) * t):02x}" for x, y in zip(a, b))


def shade(c, k):
    """Scale a #rrggbb colour's brightness by k (clamped)."""
    a = [int(c[i : i + 2], 16) for i in (1, 3, 5)]
    return "#" + "".join(f"{max(0, min(255, round(x * k))):02x}" for x in a)


def rng(seed):
    return random.Random(seed)
