#!/usr/bin/env python3
# Copyright (C) 2026 The Zarvo developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""office.py: writes office.svg, the game screen's background (632 x 453).

Dr. Zarvo's study at night: a curtained window with the moon on the left, a lamp on the
desk, bookshelves with a crystal ball on the right. The window's controls and pictures
stand on calm parts of the room (client pixels):
- the hat picture (272,72) 190x136 fills a pink board in a gold frame, with the brain
  list (312,120) on it; the board is painted with the hat picture's own ground, so
  showing or hiding the hat changes only the hat;
- the face picture (245,229) 122x183 appears in a standing mirror whose pale glass
  shows while the face blinks off;
- the No and Yes buttons (80,400) and (144,400) 57x57 lie on the desk's front;
- the speaking character floats at about (380..510, 170..430), in a soft spotlight.
"""

import math
import os
import sys

sys.dont_write_bytecode = True  # keep the source folder free of caches

from svgkit import Svg, f, jitter, mix, pts, rng, shade

W, H = 632, 453
R = rng(8320)
svg = Svg(W, H, "Dr. Zarvo's study at night")

BOARD = (272, 72, 190, 136)     # the hat picture
FACE = (245, 229, 122, 183)     # the face picture
DESK_TOP = 424                  # the desk's top surface starts here

GOLD = [(0, "#7a5a1e"), (0.35, "#e8c66a"), (0.5, "#fff0b0"), (0.65, "#c8a048"), (1, "#6a4a14")]


def gold_frame(gid, x0, y0, x1, y1, bw):
    """A gilded rectangular frame whose inner edge is x0,y0..x1,y1, bw wide."""
    ox0, oy0, ox1, oy1 = x0 - bw, y0 - bw, x1 + bw, y1 + bw
    g_h = svg.linear(gid + "h", 0, oy0, 0, oy0 + bw, GOLD)
    g_v = svg.linear(gid + "v", ox0, 0, ox0 + bw, 0, GOLD)
    g_hb = svg.linear(gid + "hb", 0, y1, 0, oy1, GOLD)
    g_vr = svg.linear(gid + "vr", x1, 0, ox1, 0, GOLD)
    svg.rect(ox0 + 2, oy0 + 4, ox1 - ox0, oy1 - oy0, "#000000", 'opacity="0.45"')  # shadow on the wall
    svg.poly([(ox0, oy0), (ox1, oy0), (x1, y0), (x0, y0)], g_h)
    svg.poly([(ox0, oy1), (ox1, oy1), (x1, y1), (x0, y1)], g_hb)
    svg.poly([(ox0, oy0), (x0, y0), (x0, y1), (ox0, oy1)], g_v)
    svg.poly([(ox1, oy0), (x1, y0), (x1, y1), (ox1, oy1)], g_vr)
    svg.rect(ox0 + 0.5, oy0 + 0.5, ox1 - ox0 - 1, oy1 - oy0 - 1, "none", 'stroke="#3a2808" stroke-width="1"')
    svg.rect(x0 - 0.5, y0 - 0.5, x1 - x0 + 1, y1 - y0 + 1, "none", 'stroke="#3a2808" stroke-width="1"')
    # beads along the middle of the moulding
    mid = bw / 2
    for x in range(int(ox0 + 6), int(ox1 - 4), 6):
        svg.circle(x, oy0 + mid, 0.9, "#fff6cc", 'opacity="0.7"')
        svg.circle(x, oy1 - mid, 0.9, "#fff6cc", 'opacity="0.5"')
    for y in range(int(oy0 + 6), int(oy1 - 4), 6):
        svg.circle(ox0 + mid, y, 0.9, "#fff6cc", 'opacity="0.6"')
        svg.circle(ox1 - mid, y, 0.9, "#fff6cc", 'opacity="0.5"')
    # corner rosettes
    for cx, cy in [(ox0 + mid, oy0 + mid), (ox1 - mid, oy0 + mid), (ox0 + mid, oy1 - mid), (ox1 - mid, oy1 - mid)]:
        svg.circle(cx, cy, bw * 0.42, "#a07a2a")
        svg.circle(cx, cy, bw * 0.26, "#f2d88a")


# ---------------------------------------------------------------- wall
svg.comment("the wall: plum damask wallpaper")
svg.rect(0, 0, W, H, "#2c1328")
svg.define(
    '<path id="damask" d="M0,-9 C3,-5 6,-3 6,1 C6,5 2,6 0,9 C-2,6 -6,5 -6,1 C-6,-3 -3,-5 0,-9 Z '
    'M0,-4 C1.5,-2 2.5,0 0,3 C-2.5,0 -1.5,-2 0,-4 Z M-9,0 C-7,-2 -5,-1 -4,0 C-5,1 -7,2 -9,0 Z '
    'M9,0 C7,-2 5,-1 4,0 C5,1 7,2 9,0 Z" fill="#3a1a36" fill-rule="evenodd"/>'
)
for row, y in enumerate(range(28, 345, 30)):
    for x in range(0 if row % 2 else 18, W + 20, 36):
        svg.add(f'<use xlink:href="#damask" x="{x}" y="{y}"/>')
for x in range(9, W, 18):
    svg.line(x, 14, x, 336, "#000000", 0.6, 'opacity="0.18"')

svg.comment("light: the lamp at the lower left, a soft spotlight where the genie floats, shade at the edges")
svg.rect(0, 0, W, H, svg.radial("lampglow", 40, 330, 300, [(0, "#ffb060", 0.32), (0.45, "#c06020", 0.1), (1, "#000000", 0)]))
svg.rect(0, 0, W, H, svg.radial("spot", 446, 280, 120, [(0, "#ffe6c0", 0.16), (0.6, "#ffd0a0", 0.07), (1, "#000000", 0)]))
svg.rect(0, 0, W, H, svg.linear("topshade", 0, 0, 0, 200, [(0, "#000000", 0.55), (1, "#000000", 0)]))

svg.comment("ceiling moulding")
svg.rect(0, 0, W, 12, svg.linear("ceil", 0, 0, 0, 12, [(0, "#140a08"), (1, "#3a2214")]))
svg.rect(0, 12, W, 3, "#5a3a20")
svg.rect(0, 15, W, 2, "#000000", 'opacity="0.5"')
for x in range(4, W, 10):
    svg.rect(x, 3, 5, 6, "#4a2c18")

svg.comment("wainscot below the chair rail")
svg.rect(0, 336, W, DESK_TOP - 336, svg.linear("wains", 0, 336, 0, DESK_TOP, [(0, "#2a160c"), (1, "#160a05")]))
for x in range(6, W, 58):
    svg.rect(x, 348, 48, 80, "none", 'stroke="#3e2414" stroke-width="2"')
    svg.rect(x + 2, 350, 44, 76, "none", 'stroke="#0c0603" stroke-width="1"')
svg.rect(0, 330, W, 7, svg.linear("rail", 0, 330, 0, 337, [(0, "#6a4426"), (0.5, "#8a5c34"), (1, "#2e1a0c")]))

# ---------------------------------------------------------------- window
svg.comment("the window: night sky, the moon, hills")
WX0, WX1, WY0, WY1 = 46, 186, 56, 308
WCX = (WX0 + WX1) / 2
arc_r = (WX1 - WX0) / 2
arch_y = WY0 + arc_r
window_shape = (f"M{WX0},{WY1} L{WX0},{arch_y} A{arc_r},{arc_r} 0 0 1 {WX1},{arch_y} L{WX1},{WY1} Z")
# outer frame
svg.path(f"M{WX0 - 10},{WY1 + 10} L{WX0 - 10},{arch_y} A{arc_r + 10},{arc_r + 10} 0 0 1 {WX1 + 10},{arch_y} "
         f"L{WX1 + 10},{WY1 + 10} Z", svg.linear("wframe", WX0 - 10, 0, WX1 + 10, 0, [(0, "#2a1a10"), (0.5, "#4a3020"), (1, "#24160c")]))
svg.path(window_shape, svg.linear("night", 0, WY0, 0, WY1, [(0, "#060a1c"), (0.6, "#121d3e"), (1, "#2a3560")]))
for _ in range(40):
    x, y = R.uniform(WX0 + 3, WX1 - 3), R.uniform(WY0 + 6, 250)
    if (x - WCX) ** 2 + (y - arch_y) ** 2 > (arc_r - 3) ** 2 and y < arch_y:
        continue
    svg.circle(x, y, R.choice([0.5, 0.6, 0.8, 1.0]), "#ffffff", f'opacity="{f(R.uniform(0.4, 1))}"')
svg.circle(150, 108, 40, svg.radial("mglow", 150, 108, 40, [(0, "#c0c8f0", 0.5), (1, "#c0c8f0", 0)]))
svg.circle(150, 108, 15, svg.radial("moon", 145, 103, 18, [(0, "#fffbea"), (0.7, "#efe6c4"), (1, "#cfc39c")]))
for cx, cy, r in [(145, 104, 2.6), (155, 113, 3.2), (156, 101, 1.8), (146, 114, 1.4)]:
    svg.circle(cx, cy, r, "#d9cfa9", 'opacity="0.8"')
# hills and a far-off tree
svg.path(f"M{WX0},262 Q80,238 112,252 Q150,228 {WX1},248 L{WX1},{WY1} L{WX0},{WY1} Z", "#0a0e1c")
svg.path(f"M{WX0},282 Q100,262 140,276 Q166,270 {WX1},272 L{WX1},{WY1} L{WX0},{WY1} Z", "#05070e")
svg.path("M74,254 l1,-16 l-6,-8 M75,241 l7,-9 l1,-6 M82,232 l5,-2", extra='stroke="#0a0e1c" stroke-width="1.4" stroke-linecap="round" fill="none"')
# moonlight on the glass
svg.poly([(WX0, 200), (WX0 + 60, WY0 + 10), (WX0 + 90, WY0 + 10), (WX0, 250)], "#c8d4ff", 'opacity="0.06"')
# glazing bars
bar = "#3a2616"
svg.rect(WCX - 2, WY0, 4, WY1 - WY0, bar)
svg.rect(WX0, 186, WX1 - WX0, 4, bar)
svg.rect(WX0, arch_y - 2, WX1 - WX0, 4, bar)
svg.path(f"M{WX0},{WY1} L{WX0},{arch_y} A{arc_r},{arc_r} 0 0 1 {WX1},{arch_y} L{WX1},{WY1}", extra=f'stroke="{bar}" stroke-width="3" fill="none"')
# sill
svg.rect(WX0 - 16, WY1 + 8, WX1 - WX0 + 32, 8, svg.linear("sill", 0, WY1 + 8, 0, WY1 + 16, [(0, "#7a5030"), (1, "#2e1a0c")]))
svg.rect(WX0 - 16, WY1 + 16, WX1 - WX0 + 32, 3, "#000000", 'opacity="0.5"')
# a potted plant gone dry on the sill, and a small skull-shaped candle? no: a cat
svg.comment("a black cat on the sill, watching the moon")
svg.path("M150,324 C146,312 148,300 154,294 L152,285 L157,290 C159,289 161,289 163,290 L168,285 L166,295 "
         "C171,302 172,314 168,324 Z", "#07060a")
svg.path("M168,322 C178,322 182,316 180,308", extra='stroke="#07060a" stroke-width="3" stroke-linecap="round" fill="none"')
svg.ellipse(156.5, 296, 1.3, 1, "#c8e060")
svg.ellipse(163.5, 296, 1.3, 1, "#c8e060")

svg.comment("velvet curtains, tied back with gold cords")


def curtain(cx_top, w_top, tie_x, tie_y, w_tie, bottom_x0, bottom_x1, side, gid):
    left_top, right_top = cx_top - w_top / 2, cx_top + w_top / 2
    tie_l, tie_r = tie_x - w_tie / 2, tie_x + w_tie / 2
    d = (f"M{f(left_top)},24 L{f(right_top)},24 "
         f"C{f(right_top)},120 {f(tie_r + 4)},{f(tie_y - 40)} {f(tie_r)},{f(tie_y)} "
         f"C{f(tie_r + 8)},{f(tie_y + 40)} {f(bottom_x1)},{f(tie_y + 80)} {f(bottom_x1)},340 "
         f"L{f(bottom_x0)},340 "
         f"C{f(bottom_x0)},{f(tie_y + 80)} {f(tie_l - 8)},{f(tie_y + 40)} {f(tie_l)},{f(tie_y)} "
         f"C{f(tie_l - 4)},{f(tie_y - 40)} {f(left_top)},120 {f(left_top)},24 Z")
    folds = [(0, "#3a0610"), (0.12, "#7a1424"), (0.22, "#4a0a16"), (0.38, "#8e1c2e"), (0.5, "#560c1a"),
             (0.66, "#86182a"), (0.8, "#440814"), (0.92, "#701222"), (1, "#30040c")]
    svg.path(d, svg.linear(gid, left_top, 0, right_top, 0, folds))
    svg.path(d, svg.linear(gid + "s", 0, 24, 0, 340, [(0, "#000000", 0.35), (0.5, "#000000", 0), (1, "#000000", 0.45)]))
    # the gold cord and tassel
    svg.path(f"M{f(tie_l - 2)},{f(tie_y - 3)} Q{f(tie_x)},{f(tie_y + 5)} {f(tie_r + 2)},{f(tie_y - 3)}",
             extra='stroke="#d8b050" stroke-width="3" fill="none"')
    tx = tie_r + 2 if side > 0 else tie_l - 2
    svg.line(tx, tie_y - 2, tx, tie_y + 10, "#d8b050", 1.5)
    svg.path(f"M{f(tx - 3)},{f(tie_y + 10)} L{f(tx + 3)},{f(tie_y + 10)} L{f(tx + 4)},{f(tie_y + 22)} L{f(tx - 4)},{f(tie_y + 22)} Z",
             svg.linear(gid + "t", tx - 4, 0, tx + 4, 0, GOLD))
    svg.circle(tx, tie_y + 9, 2.6, "#e8c66a")


curtain(30, 52, 22, 214, 16, 2, 46, -1, "curtL")
curtain(202, 52, 210, 214, 16, 186, 230, 1, "curtR")
# rod and finials
svg.rect(2, 20, 228, 5, svg.linear("rod", 0, 20, 0, 25, GOLD))
for x in (4, 228):
    svg.circle(x, 22.5, 5, svg.radial(f"fin{x}", x - 1, 21, 6, [(0, "#fff0b0"), (1, "#8a6420")]))
svg.path("M8,25 Q30,34 56,25 Q80,36 116,25 Q150,36 176,25 Q200,34 224,25 L224,31 Q200,42 176,31 Q150,42 116,31 "
         "Q80,42 56,31 Q30,40 8,31 Z", svg.linear("valance", 0, 25, 0, 42, [(0, "#8e1c2e"), (1, "#3a0610")]))
for x in range(12, 224, 8):
    svg.line(x, 33 + 4 * abs(math.sin((x - 8) / 216 * math.pi * 4)), x, 37 + 4 * abs(math.sin((x - 8) / 216 * math.pi * 4)), "#d8b050", 1.2)

# ---------------------------------------------------------------- the board behind the hat
svg.comment("the pink board that the hat picture covers, framed in gold")
bx, by, bw, bh = BOARD
gold_frame("bframe", bx, by, bx + bw, by + bh, 8)
# the hat picture's own ground, so that the board and the hat match
svg.rect(bx, by, bw, bh, svg.radial("boardground", bx + 95, by + 60, 120, [(0, "#d8b0aa"), (1, "#b98c88")]))
svg.add(f'<g transform="translate({bx},{by})" fill="#f3dcd6" opacity="0.7">'
        '<path d="M12,14 L13.2,18 L17,19 L13.2,20 L12,24 L10.8,20 L7,19 L10.8,18 Z"/>'
        '<path d="M176,20 L177,23 L180,24 L177,25 L176,28 L175,25 L172,24 L175,23 Z"/>'
        '<path d="M182,64 L182.8,66.2 L185,67 L182.8,67.8 L182,70 L181.2,67.8 L179,67 L181.2,66.2 Z"/>'
        '<path d="M8,60 L8.8,62.2 L11,63 L8.8,63.8 L8,66 L7.2,63.8 L5,63 L7.2,62.2 Z"/>'
        "</g>")
# a small plaque on the top of the frame
svg.rect(bx + bw / 2 - 22, by - 14, 44, 10, svg.linear("plaque", 0, by - 14, 0, by - 4, GOLD))
svg.rect(bx + bw / 2 - 22, by - 14, 44, 10, "none", 'stroke="#3a2808" stroke-width="0.8"')
svg.path(f"M{bx + bw / 2 - 14},{by - 9} H{bx + bw / 2 + 14}", extra='stroke="#5a3c10" stroke-width="1.2" stroke-dasharray="2,1.5"')

# ---------------------------------------------------------------- mirror
svg.comment("the standing mirror where the face appears")
fx, fy, fw, fh = FACE
# stand behind the frame, on the desk
svg.poly([(fx + 18, fy + fh + 8), (fx + 8, DESK_TOP + 6), (fx + 20, DESK_TOP + 6), (fx + 30, fy + fh + 8)], "#6a4a18")
svg.poly([(fx + fw - 18, fy + fh + 8), (fx + fw - 8, DESK_TOP + 6), (fx + fw - 20, DESK_TOP + 6), (fx + fw - 30, fy + fh + 8)], "#6a4a18")
gold_frame("mframe", fx, fy, fx + fw, fy + fh, 9)
# pale, misty glass
svg.rect(fx, fy, fw, fh, svg.radial("glass", fx + fw / 2, fy + fh * 0.45, fh * 0.7,
                                    [(0, "#fbf8ff"), (0.6, "#ebe4f4"), (1, "#cfc4de")]))
svg.path(f"M{fx + 20},{fy + 60} C{fx + 40},{fy + 30} {fx + 90},{fy + 40} {fx + 80},{fy + 80} "
         f"C{fx + 72},{fy + 110} {fx + 30},{fy + 100} {fx + 44},{fy + 74} C{fx + 52},{fy + 60} {fx + 66},{fy + 70} {fx + 60},{fy + 80}",
         extra='stroke="#c8b8e0" stroke-width="5" fill="none" opacity="0.35" stroke-linecap="round"')
svg.path(f"M{fx + 14},{fy + 150} C{fx + 40},{fy + 130} {fx + 80},{fy + 170} {fx + 108},{fy + 140}",
         extra='stroke="#c8b8e0" stroke-width="4" fill="none" opacity="0.3" stroke-linecap="round"')
svg.poly([(fx + 8, fy + 40), (fx + 34, fy + 8), (fx + 46, fy + 8), (fx + 8, fy + 56)], "#ffffff", 'opacity="0.5"')
# ---------------------------------------------------------------- bookshelf
svg.comment("the bookshelf at the right: books, a crystal ball, an hourglass, bottles")
SX0, SX1 = 522, 640
svg.rect(SX0 - 6, 18, SX1 - SX0 + 6, DESK_TOP - 18 + 6, svg.linear("case", SX0 - 6, 0, SX1, 0, [(0, "#3a2212"), (0.1, "#5a3620"), (1, "#2a180c")]))
svg.rect(SX0, 30, SX1 - SX0, DESK_TOP - 36, "#120904")
SHELVES = [30, 100, 170, 240, 310, 380]
book_cols = ["#5a1a1a", "#1f3a2a", "#2a2a55", "#6a4a1a", "#3d1f45", "#7a2a1a", "#1a3a40", "#4a3a2a", "#604020", "#2a4a1e"]


def books(x0, x1, base, hmin=42, hmax=58, lean_last=True):
    x = x0
    while x < x1 - 4:
        w = R.uniform(5, 9)
        h = R.uniform(hmin, hmax)
        c = R.choice(book_cols)
        svg.rect(x, base - h, w, h, svg.linear(f"bk{int(x)}_{int(base)}", x, 0, x + w, 0,
                                                 [(0, shade(c, 0.6)), (0.4, shade(c, 1.25)), (1, shade(c, 0.7))]))
        for band in (base - h + 5, base - 8):
            svg.rect(x + 0.5, band, w - 1, 1.3, "#c8a048", 'opacity="0.7"')
        x += w + 0.6


for i, y in enumerate(SHELVES[1:]):
    svg.rect(SX0 - 2, y, SX1 - SX0 + 2, 6, svg.linear(f"shelf{i}", 0, y, 0, y + 6, [(0, "#7a5030"), (1, "#2e1a0c")]))
    svg.rect(SX0, y + 6, SX1 - SX0, 4, "#000000", 'opacity="0.5"')

books(SX0 + 2, SX1, SHELVES[1])
# shelf 2: crystal ball on a brass stand, a few books lying down
cb_x, cb_y = 552, SHELVES[2] - 26
svg.path(f"M{cb_x - 13},{SHELVES[2]} L{cb_x - 9},{cb_y + 12} L{cb_x + 9},{cb_y + 12} L{cb_x + 13},{SHELVES[2]} Z",
         svg.linear("cbstand", cb_x - 13, 0, cb_x + 13, 0, GOLD))
svg.circle(cb_x, cb_y, 26, svg.radial("cbglow", cb_x, cb_y, 26, [(0, "#c890ff", 0.4), (1, "#c890ff", 0)]))
svg.circle(cb_x, cb_y, 15, svg.radial("cball", cb_x - 4, cb_y - 5, 18, [(0, "#f4e8ff"), (0.35, "#b48ce0"), (0.8, "#5a3a8a"), (1, "#2a1a4a")]))
svg.path(f"M{cb_x - 8},{cb_y + 2} C{cb_x - 4},{cb_y - 6} {cb_x + 4},{cb_y + 6} {cb_x + 8},{cb_y - 2}",
         extra='stroke="#ffffff" stroke-width="1.2" fill="none" opacity="0.5"')
svg.ellipse(cb_x - 5, cb_y - 7, 3.5, 2, "#ffffff", 'opacity="0.8"')
for k in range(4):
    y = SHELVES[2] - 5 * (k + 1)
    c = book_cols[k + 3]
    svg.rect(574 + k, y, 50 - 2 * k, 5, shade(c, 1.1))
    svg.rect(574 + k, y + 4, 50 - 2 * k, 1, "#000000", 'opacity="0.4"')
# shelf 3: hourglass and books
hx, hb = 536, SHELVES[3]
svg.rect(hx - 9, hb - 4, 18, 4, "#6a4a24")
svg.rect(hx - 9, hb - 44, 18, 4, "#6a4a24")
svg.path(f"M{hx - 7},{hb - 40} L{hx + 7},{hb - 40} Q{hx + 7},{hb - 28} {hx + 1.2},{hb - 22} Q{hx + 7},{hb - 16} {hx + 7},{hb - 4} "
         f"L{hx - 7},{hb - 4} Q{hx - 7},{hb - 16} {hx - 1.2},{hb - 22} Q{hx - 7},{hb - 28} {hx - 7},{hb - 40} Z",
         "#c8d8f0", 'opacity="0.35"')
svg.path(f"M{hx - 4},{hb - 33} L{hx + 4},{hb - 33} L{hx},{hb - 24} Z", "#e0b860")
svg.path(f"M{hx - 6},{hb - 4} Q{hx},{hb - 14} {hx + 6},{hb - 4} Z", "#e0b860")
svg.line(hx, hb - 24, hx, hb - 8, "#e0b860", 0.6)
for x in (hx - 8, hx + 7):
    svg.rect(x, hb - 40, 1.4, 36, "#6a4a24")
books(552, SX1, SHELVES[3], 40, 56)
# shelf 4: bottles
books(SX0 + 2, 560, SHELVES[4], 44, 58)
for (bxx, bhh, col) in [(572, 30, "#3aa070"), (590, 22, "#c04060"), (606, 34, "#5a70d0")]:
    base = SHELVES[4]
    svg.path(f"M{bxx - 6},{base} L{bxx - 6},{base - bhh + 10} Q{bxx - 6},{base - bhh + 4} {bxx - 2},{base - bhh + 3} "
             f"L{bxx - 2},{base - bhh} L{bxx + 2},{base - bhh} L{bxx + 2},{base - bhh + 3} Q{bxx + 6},{base - bhh + 4} {bxx + 6},{base - bhh + 10} "
             f"L{bxx + 6},{base} Z", col, 'opacity="0.85"')
    svg.rect(bxx - 6, base - bhh * 0.45, 12, bhh * 0.45, shade(col, 0.6), 'opacity="0.8"')
    svg.rect(bxx - 2.5, base - bhh - 3, 5, 4, "#8a6a40")
    svg.line(bxx - 4, base - bhh + 10, bxx - 4, base - 3, "#ffffff", 1, 'opacity="0.35"')
# shelf 5: books
books(SX0 + 2, SX1, SHELVES[5], 40, 60)
svg.rect(SX0 - 6, 18, SX1 - SX0 + 6, 12, svg.linear("cornice", 0, 18, 0, 30, [(0, "#8a5c34"), (1, "#3a2212")]))
svg.rect(SX0 - 6, 18, 8, DESK_TOP - 18, svg.linear("upright", SX0 - 6, 0, SX0 + 2, 0, [(0, "#7a5030"), (1, "#3a2212")]))
# the shelf sits in shadow away from the lamp
svg.rect(SX0 - 6, 18, SX1 - SX0 + 6, DESK_TOP - 18, svg.linear("caseshade", SX0, 0, W, 0, [(0, "#000000", 0.1), (1, "#000000", 0.5)]))

# ---------------------------------------------------------------- desk
svg.comment("the desk across the front")
svg.rect(0, DESK_TOP, W, 10, svg.linear("desktop", 0, DESK_TOP, 0, DESK_TOP + 10, [(0, "#8a5a34"), (1, "#5a361c")]))
svg.rect(0, DESK_TOP + 10, W, 3, "#2a160a")
svg.rect(0, DESK_TOP + 13, W, H - DESK_TOP - 13, svg.linear("deskfront", 0, DESK_TOP + 13, 0, H, [(0, "#4a2a14"), (1, "#2a160a")]))
for x in range(-20, W, 160):
    svg.rect(x + 20, DESK_TOP + 18, 140, 30, "none", 'stroke="#2a160a" stroke-width="2"')
    svg.rect(x + 22, DESK_TOP + 20, 136, 26, "none", 'stroke="#6a4428" stroke-width="0.8" opacity="0.6"')
for _ in range(18):  # wood grain on the top
    y = DESK_TOP + R.uniform(1.5, 8.5)
    x = R.uniform(0, W - 60)
    svg.line(x, y, x + R.uniform(30, 90), y + R.uniform(-0.4, 0.4), "#3a200e", 0.5, 'opacity="0.6"')
svg.rect(0, DESK_TOP, W, H - DESK_TOP, svg.linear("desklamp", 0, 0, W, 0, [(0, "#ffa040", 0.18), (0.4, "#ffa040", 0.0), (1, "#000000", 0.3)]))

svg.comment("the oil lamp on the left of the desk")
lx = 40
svg.ellipse(lx, DESK_TOP + 3, 20, 3.5, "#000000", 'opacity="0.5"')
svg.path(f"M{lx - 16},{DESK_TOP + 2} Q{lx},{DESK_TOP - 6} {lx + 16},{DESK_TOP + 2} Z", svg.linear("lbase", lx - 16, 0, lx + 16, 0, GOLD))
svg.rect(lx - 3, DESK_TOP - 22, 6, 20, svg.linear("lstem", lx - 3, 0, lx + 3, 0, GOLD))
svg.ellipse(lx, DESK_TOP - 32, 15, 12, svg.radial("lfont", lx - 4, DESK_TOP - 36, 16, [(0, "#fff0b0"), (0.4, "#d8a848"), (1, "#6a4a14")]))
svg.rect(lx - 6, DESK_TOP - 46, 12, 5, "#8a6424")
# glass chimney with the flame
svg.path(f"M{lx - 6},{DESK_TOP - 46} C{lx - 13},{DESK_TOP - 58} {lx - 12},{DESK_TOP - 70} {lx - 5},{DESK_TOP - 78} "
         f"L{lx - 5},{DESK_TOP - 92} L{lx + 5},{DESK_TOP - 92} L{lx + 5},{DESK_TOP - 78} "
         f"C{lx + 12},{DESK_TOP - 70} {lx + 13},{DESK_TOP - 58} {lx + 6},{DESK_TOP - 46} Z",
         svg.radial("lglass", lx, DESK_TOP - 62, 18, [(0, "#fff4c0", 0.95), (0.5, "#ffc870", 0.6), (1, "#ffb050", 0.25)]))
svg.path(f"M{lx},{DESK_TOP - 72} Q{lx + 4},{DESK_TOP - 60} {lx},{DESK_TOP - 52} Q{lx - 4},{DESK_TOP - 60} {lx},{DESK_TOP - 72} Z", "#ffffff")
svg.circle(lx, DESK_TOP - 60, 60, svg.radial("lhalo", lx, DESK_TOP - 60, 60, [(0, "#ffd080", 0.35), (1, "#ffd080", 0)]))

svg.comment("books and an inkwell with a quill between the buttons and the mirror")
for k, (w, c) in enumerate([(30, "#5a1a1a"), (26, "#1f3a2a"), (28, "#3d1f45")]):
    y = DESK_TOP - 7 * (k + 1)
    x = 206 + k * 2
    svg.rect(x, y + 1, w, 6, shade(c, 1.1))
    svg.rect(x + w - 3, y + 1, 3, 6, "#e8dcc0")
    svg.rect(x, y + 6, w, 1, "#000000", 'opacity="0.5"')
svg.rect(214, DESK_TOP - 31, 12, 10, "#101018")
svg.rect(216, DESK_TOP - 34, 8, 3, "#2a2a34")
svg.path(f"M220,{DESK_TOP - 33} Q226,{DESK_TOP - 60} 238,{DESK_TOP - 78} Q234,{DESK_TOP - 58} 221,{DESK_TOP - 33} Z", "#e8e4dc")
svg.path(f"M221,{DESK_TOP - 34} Q228,{DESK_TOP - 58} 237,{DESK_TOP - 76}", extra='stroke="#9a9488" stroke-width="0.6" fill="none"')

svg.comment("a candle at the right end of the desk")
cx = 600
svg.ellipse(cx, DESK_TOP + 3, 14, 3, "#000000", 'opacity="0.5"')
svg.ellipse(cx, DESK_TOP + 1, 12, 3, svg.linear("cdish", cx - 12, 0, cx + 12, 0, GOLD))
svg.rect(cx - 5, DESK_TOP - 34, 10, 34, svg.linear("cwax", cx - 5, 0, cx + 5, 0, [(0, "#c8b898"), (0.4, "#f4ead2"), (1, "#a89878")]))
svg.path(f"M{cx - 5},{DESK_TOP - 34} q2,6 3,2 q1,-3 2,0 q1,8 3,1 L{cx + 5},{DESK_TOP - 34} Z", "#f4ead2")
svg.line(cx, DESK_TOP - 34, cx, DESK_TOP - 38, "#2a1a10", 1)
svg.path(f"M{cx},{DESK_TOP - 50} Q{cx + 4},{DESK_TOP - 41} {cx},{DESK_TOP - 37} Q{cx - 4},{DESK_TOP - 41} {cx},{DESK_TOP - 50} Z", "#ffe080")
svg.path(f"M{cx},{DESK_TOP - 46} Q{cx + 2},{DESK_TOP - 41} {cx},{DESK_TOP - 38.5} Q{cx - 2},{DESK_TOP - 41} {cx},{DESK_TOP - 46} Z", "#ffffff")
svg.circle(cx, DESK_TOP - 42, 30, svg.radial("chalo", cx, DESK_TOP - 42, 30, [(0, "#ffd080", 0.3), (1, "#ffd080", 0)]))

svg.write(os.path.join(os.path.dirname(os.path.abspath(__file__)), "office.svg"), "office.py")
