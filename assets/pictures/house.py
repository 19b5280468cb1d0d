#!/usr/bin/env python3
# Copyright (C) 2026 The Zarvo developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""house.py: writes house.svg, the opening screen's picture (391 x 343).

A grey, run-down two-storey wooden house at night: broken, boarded and shuttered
windows, a pink ZUZORURIDU sign across the front, a porch with the door in the middle
and steps before it, a bare brown tree at the right under the moon.

Layout that the window relies on (picture pixels):
- the door lies at x 174..211, y 237..299 (the door button is placed over it), the
  steps below it;
- red text is printed over the left part of the picture, so the sky and the house
  stay dark there: the moon lights the house from the right.
"""

import math
import os
import sys

sys.dont_write_bytecode = True  # keep the source folder free of caches

from svgkit import Svg, f, jitter, mix, pts, rng, shade

W, H = 391, 343
R = rng(20000901)
svg = Svg(W, H, "The house of Dr. Zarvo at night")

# Walls, x range, and the light that falls on them from the moon at the upper right.
WL, WR = 50, 335
WALL_TOP, FLOOR = 108, 300
DOOR = (174, 237, 211, 299)  # x0, y0, x1, y1


def lit(x):
    """0 at the dark left end of the house, 1 at its moonlit right end."""
    t = (x - WL) / (WR - WL)
    return max(0.0, min(1.0, t)) ** 1.4


def wall_colour(x, k=1.0):
    return shade(mix("#2a2b31", "#7a7c84", lit(x)), k)


def trim_colour(x, k=1.0):
    return shade(mix("#3d3e45", "#a7a9b0", lit(x)), k)


# ---------------------------------------------------------------- sky
svg.comment("sky: black, a little blue high up on the moon's side")
svg.rect(0, 0, W, H, "#000000")
svg.rect(0, 0, W, 240, svg.linear("skyglow", 0, 0, 0, 240, [(0, "#0b1020"), (1, "#000000")]))
svg.rect(0, 0, W, 240, svg.linear("skyleft", 0, 0, 260, 0, [(0, "#000000"), (0.55, "#000000", 0.85), (1, "#000000", 0)]))
svg.circle(322, 46, 70, svg.radial("moonglow", 322, 46, 70, [(0, "#8a93b8", 0.45), (0.35, "#3a4266", 0.25), (1, "#000000", 0)]))

svg.comment("stars: few and faint where the text runs")
for _ in range(70):
    x, y = R.uniform(0, W), R.uniform(0, 150)
    if (x - 322) ** 2 + (y - 46) ** 2 < 30 ** 2:
        continue
    left = x < 190
    if left and R.random() < 0.6:
        continue
    r = R.choice([0.45, 0.55, 0.7, 0.9]) * (0.8 if left else 1)
    c = R.choice(["#ffffff", "#dfe6ff", "#fff3d6", "#c8d2ff"])
    svg.circle(x, y, r, c, f'opacity="{f(R.uniform(0.25, 0.55) if left else R.uniform(0.5, 1))}"')
for x, y in [(246, 14), (362, 96), (214, 60), (384, 18)]:
    svg.path(f"M{x-2.5},{y}L{x+2.5},{y}M{x},{y-2.5}L{x},{y+2.5}", extra='stroke="#eef2ff" stroke-width="0.6" opacity="0.8"')
    svg.circle(x, y, 0.9, "#ffffff")

svg.comment("moon")
svg.circle(322, 46, 18, svg.radial("moon", 316, 40, 22, [(0, "#fffbea"), (0.7, "#efe6c4"), (1, "#cfc39c")]))
for cx, cy, r in [(314, 40, 3.2), (327, 52, 4.2), (330, 38, 2.2), (316, 54, 1.8), (322, 33, 1.4)]:
    svg.circle(cx, cy, r, "#d9cfa9", 'opacity="0.8"')

svg.comment("two bats out by the moon")
BAT = ("M0,-1.5 L1,-2.6 L1.6,-1 Q4,-3.6 8,-3 Q6.4,-1.5 7,0.6 Q5.5,-0.5 4,1 Q3,0 1.5,1.8 L0,3 "
       "L-1.5,1.8 Q-3,0 -4,1 Q-5.5,-0.5 -7,0.6 Q-6.4,-1.5 -8,-3 Q-4,-3.6 -1.6,-1 L-1,-2.6 Z")
for x, y, k, a in [(316, 40, 1.25, -10), (352, 26, 0.8, 12)]:
    svg.add(f'<g transform="translate({x},{y}) rotate({a}) scale({k})"><path d="{BAT}" fill="#050407"/></g>')

# ---------------------------------------------------------------- chimney (behind the roof)
svg.comment("chimney, leaning, a few bricks gone")
ch = [(279, 66), (280.5, 30), (297.5, 31.5), (296, 66)]
svg.poly(ch, svg.linear("brick", 279, 0, 297, 0, [(0, "#3a2620"), (1, "#6e4436")]))
for i, y in enumerate(range(34, 66, 4)):
    svg.line(279.5, y, 296.5, y + 0.4, "#24160f", 0.7)
    off = 0 if i % 2 else 4
    for x in range(281 + off, 296, 8):
        svg.line(x, y, x, y + 4, "#24160f", 0.6)
svg.poly([(278, 31), (299, 33), (299, 28), (278.5, 26.5)], "#4e3a34")
svg.poly([(291, 31), (297.5, 31.5), (297.3, 36), (292, 35)], "#000000")  # missing bricks
svg.rect(284, 22, 4.5, 6, "#2a2220", 'transform="rotate(8 286 28)"')  # stub of a pot

# ---------------------------------------------------------------- main roof
svg.comment("main roof: slate, sagging, shingles missing")
EAVE_Y, RIDGE_Y = 109, 52
roof = [(34, EAVE_Y), (64, RIDGE_Y), (321, RIDGE_Y + 1), (351, EAVE_Y)]
roof_fill = svg.linear("roof", 34, 0, 351, 0, [(0, "#18191d"), (0.5, "#24252b"), (1, "#3d3f47")])
svg.path(
    f"M34,{EAVE_Y} L64,{RIDGE_Y} Q192,{RIDGE_Y + 5} 321,{RIDGE_Y + 1} L351,{EAVE_Y} Z",
    roof_fill,
)
# shingle courses
y = RIDGE_Y + 6
row = 0
while y < EAVE_Y - 2:
    t = (y - RIDGE_Y) / (EAVE_Y - RIDGE_Y)
    x0 = 64 - 30 * t + 1
    x1 = 321 + 30 * t - 1
    svg.line(x0, y, x1, y + 0.3, "#0d0d10", 0.8)
    svg.line(x0, y + 0.9, x1, y + 1.2, "#5a5c66", 0.5, 'opacity="0.25"')
    step = 7
    x = x0 + (row % 2) * 3.5
    while x < x1:
        svg.line(x, y - 5.5, x, y, "#0d0d10", 0.5, 'opacity="0.7"')
        x += step + R.uniform(-1, 1)
    y += 6
    row += 1
# holes where shingles blew away
for cx, cy, w, h in [(96, 74, 12, 8), (300, 88, 14, 7), (242, 63, 9, 6), (140, 96, 10, 6), (318, 70, 7, 5)]:
    pts_ = jitter(R, [(cx, cy), (cx + w, cy + 1), (cx + w - 2, cy + h), (cx + 1, cy + h - 1)], 1.2)
    svg.poly(pts_, "#050506")
    svg.line(cx - 1, cy + h / 2, cx + w + 1, cy + h / 2 + 0.5, "#3a2a20", 1.0)  # batten
# ridge cap and eave edge
svg.path(f"M63,{RIDGE_Y} Q192,{RIDGE_Y + 5} 322,{RIDGE_Y + 1}", extra='stroke="#4a4c55" stroke-width="2"')
svg.line(33, EAVE_Y, 352, EAVE_Y, "#55575f", 2.2)
svg.line(33, EAVE_Y + 1.6, 352, EAVE_Y + 1.6, "#000000", 1.2, 'opacity="0.6"')

# ---------------------------------------------------------------- walls
svg.comment("walls: grey clapboard, dark on the left, moonlit on the right")
svg.rect(WL, WALL_TOP, WR - WL, FLOOR - WALL_TOP + 4,
         svg.linear("wall", WL, 0, WR, 0, [(i / 10, wall_colour(WL + (WR - WL) * i / 10)) for i in range(11)]))
for y in range(WALL_TOP + 6, FLOOR + 2, 6):
    svg.line(WL, y, WR, y, "#000000", 0.9, 'opacity="0.35"')
    svg.line(WL, y + 1, WR, y + 1, "#ffffff", 0.6, 'opacity="0.06"')
# boards that sag or are gone
for x0, x1, y in [(200, 262, 120), (60, 96, 186), (283, 330, 252), (236, 292, 168), (104, 140, 288)]:
    svg.poly([(x0, y), (x1, y + 1.5), (x1, y + 6.5), (x0, y + 5)], "#111114", 'opacity="0.75"')
    svg.line(x0, y + 5.5, x1, y + 6.8, wall_colour(x1, 1.25), 0.8)
# weathering: water streaks and rot
for _ in range(26):
    x = R.uniform(WL + 4, WR - 4)
    y = R.uniform(WALL_TOP + 2, FLOOR - 30)
    h = R.uniform(12, 40)
    svg.path(f"M{f(x)},{f(y)} q{f(R.uniform(-2, 2))},{f(h / 2)} {f(R.uniform(-1, 1))},{f(h)}",
             extra=f'stroke="#000000" stroke-width="{f(R.uniform(0.8, 2.2))}" opacity="{f(R.uniform(0.08, 0.2))}"')
# corner boards and the band between the storeys
for x in (WL, WR - 6):
    svg.rect(x, WALL_TOP + 2, 6, FLOOR - WALL_TOP, trim_colour(x + 3, 0.85))
    svg.line(x + 5.5, WALL_TOP + 2, x + 5.5, FLOOR, "#000000", 0.8, 'opacity="0.4"')
svg.rect(WL, 197, WR - WL, 5, svg.linear("band", WL, 0, WR, 0, [(0, trim_colour(WL, 0.8)), (1, trim_colour(WR, 0.8))]))
svg.rect(WL, WALL_TOP + 1, WR - WL, 4, "#000000", 'opacity="0.45"')  # shadow of the eaves


# ---------------------------------------------------------------- windows
def frame(x0, y0, x1, y1, k=1.0):
    """Window trim with a sill and a little head."""
    cx = (x0 + x1) / 2
    svg.rect(x0 - 3, y0 - 3, x1 - x0 + 6, y1 - y0 + 6, trim_colour(cx, 0.8 * k))
    svg.rect(x0 - 5, y0 - 6, x1 - x0 + 10, 4, trim_colour(cx, 0.95 * k))
    svg.rect(x0 - 5, y1 + 2, x1 - x0 + 10, 3.5, trim_colour(cx, 1.05 * k))
    svg.rect(x0 - 5, y1 + 5.5, x1 - x0 + 10, 1.5, "#000000", 'opacity="0.5"')


def glass(x0, y0, x1, y1, gid):
    cx = (x0 + x1) / 2
    svg.rect(x0, y0, x1 - x0, y1 - y0,
             svg.linear(gid, x0, y0, x1, y1, [(0, "#07090f"), (0.55, mix("#101626", "#2c3550", lit(cx))), (1, "#06070b")]))
    # a faint streak of moonlight on the panes
    svg.poly([(x0 + (x1 - x0) * 0.55, y0), (x0 + (x1 - x0) * 0.8, y0), (x0 + (x1 - x0) * 0.25, y1), (x0, y1)],
             "#9fb0d8", f'opacity="{f(0.05 + 0.12 * lit(cx))}"')


def muntins(x0, y0, x1, y1):
    cx = (x0 + x1) / 2
    c = trim_colour(cx, 0.75)
    svg.rect(cx - 1, y0, 2, y1 - y0, c)
    my = (y0 + y1) / 2
    svg.rect(x0, my - 1, x1 - x0, 2, c)


def boarded(x0, y0, x1, y1):
    svg.rect(x0, y0, x1 - x0, y1 - y0, "#030304")
    for (a, b, c, d) in [(y0 + 6, y0 + 13, 0.08, 1), (y0 + 19, y0 + 15, -0.06, 0.9), (y1 - 12, y1 - 7, 0.04, 0.8)]:
        top_l, top_r = a, b
        p = [(x0 - 5, top_l), (x1 + 5, top_r), (x1 + 5, top_r + 6), (x0 - 5, top_l + 6)]
        svg.poly(p, shade("#4a3d31", d))
        svg.line(x0 - 5, top_l + 5.6, x1 + 5, top_r + 5.6, "#000000", 0.8, 'opacity="0.5"')
        for nx in (x0 - 2, x1 + 2):
            ny = top_l + (top_r - top_l) * ((nx - x0 + 5) / (x1 - x0 + 10)) + 3
            svg.circle(nx, ny, 0.8, "#15110d")


def broken(x0, y0, x1, y1, gid, hole):
    glass(x0, y0, x1, y1, gid)
    svg.poly(hole, "#000000")
    cx, cy = sum(p[0] for p in hole) / len(hole), sum(p[1] for p in hole) / len(hole)
    for p in hole[::2]:
        ex = p[0] + (p[0] - cx) * 0.9
        ey = p[1] + (p[1] - cy) * 0.9
        ex = min(max(ex, x0), x1)
        ey = min(max(ey, y0), y1)
        svg.line(p[0], p[1], ex, ey, "#b8c4e0", 0.45, f'opacity="{f(0.25 + 0.4 * lit(cx))}"')
    muntins(x0, y0, x1, y1)


UPPER = (118, 162)
svg.comment("upper windows, left to right: boarded, broken, shuttered, lit by a candle")
# 1: boarded
frame(70, UPPER[0], 100, UPPER[1], 0.9)
boarded(70, UPPER[0], 100, UPPER[1])
# 2: broken
frame(130, UPPER[0], 160, UPPER[1], 0.9)
broken(130, UPPER[0], 160, UPPER[1], "g2",
       [(137, 124), (143, 121), (147, 128), (153, 126), (151, 136), (156, 142), (146, 145), (141, 139), (134, 141), (136, 132)])
# 3: one shutter shut, the other hanging from one hinge
frame(225, UPPER[0], 255, UPPER[1])
glass(225, UPPER[0], 255, UPPER[1], "g3")
muntins(225, UPPER[0], 255, UPPER[1])


def shutter(x0, y0, w, h, k, rot=None):
    c = mix("#3b4048", "#6d7480", lit(x0 + w / 2))
    tr = f' transform="rotate({f(rot[0])} {f(rot[1])} {f(rot[2])})"' if rot else ""
    svg.add(f"<g{tr}>")
    svg.rect(x0, y0, w, h, shade(c, k))
    for yy in range(int(y0 + 3), int(y0 + h - 2), 4):
        svg.line(x0 + 1.5, yy, x0 + w - 1.5, yy + 1.2, shade(c, 0.55 * k), 1.1)
        svg.line(x0 + 1.5, yy + 1.2, x0 + w - 1.5, yy + 2.2, shade(c, 1.3 * k), 0.5)
    svg.rect(x0, y0, w, h, "none", f'stroke="{shade(c, 0.5 * k)}" stroke-width="1"')
    svg.add("</g>")


shutter(211, UPPER[0] - 1, 13, 46, 0.95)
shutter(256, UPPER[0] - 1, 13, 46, 1.05, rot=(23, 256, UPPER[0] + 40))
svg.circle(256.5, UPPER[0] + 38, 1.1, "#1a1a1a")
# 4: candle light behind a torn curtain
frame(285, UPPER[0], 315, UPPER[1])
svg.rect(285, UPPER[0], 30, UPPER[1] - UPPER[0],
         svg.radial("candle", 305, 153, 30, [(0, "#ffd27a"), (0.25, "#d98a3a"), (0.6, "#6a3318"), (1, "#1c0d06")]))
# curtains drawn back to both sides, one torn
svg.path(f"M285,{UPPER[0]} H293 Q291,132 289,140 Q288,150 291,{UPPER[1]} H285 Z", "#2a1220")
svg.path(f"M315,{UPPER[0]} H306 Q309,130 310,138 L307,143 L311,147 Q312,155 309,{UPPER[1]} H315 Z", "#2a1220")
svg.path(f"M293,{UPPER[0]} Q292,130 289,140", extra='stroke="#5a2a3a" stroke-width="0.7" fill="none"')
# the candle on the sill, its flame and a halo
svg.circle(306, 150, 5, "#fff0b0", 'opacity="0.35"')
svg.rect(305, 152, 2.2, 8, "#f3ead0")
svg.path("M306.1,146.5 Q308.2,150 306.1,152 Q304,150 306.1,146.5 Z", "#fff7c0")
svg.rect(302, 159.5, 8.2, 1.5, "#3a2a20")
muntins(285, UPPER[0], 315, UPPER[1])
svg.path("M288,124 L296,131 L293,139 M296,131 L304,128", extra='stroke="#fff0c0" stroke-width="0.5" opacity="0.5"')

svg.comment("attic dormer: a round window under a small gable")
svg.poly([(166, 109), (192.5, 26), (219, 109)], "#000000", 'opacity="0.3"')
svg.poly([(170, 109), (192.5, 30), (215, 109)],
         svg.linear("gable", 170, 0, 215, 0, [(0, wall_colour(150)), (1, wall_colour(250))]))
for y in range(40, 109, 5):
    half = (y - 30) * (22.5 / 79)
    svg.line(192.5 - half, y, 192.5 + half, y, "#000000", 0.7, 'opacity="0.35"')
svg.polyline([(168, 111), (192.5, 27), (217, 111)], trim_colour(180, 0.9), 3.2)
svg.polyline([(217, 111), (192.5, 27)], trim_colour(300, 0.9), 3.2)
svg.circle(192.5, 78, 11, trim_colour(200, 0.85))
svg.circle(192.5, 78, 8.5, "#040508")
svg.path("M184,78 L187,74 L190,79 L194,71 L197,77 L201,78 A8.5,8.5 0 0 0 184,78 Z", "#1c2338")
svg.line(184, 78, 201, 78, trim_colour(200, 0.7), 1.2)
svg.line(192.5, 69.5, 192.5, 86.5, trim_colour(200, 0.7), 1.2)

# ---------------------------------------------------------------- lower windows
LOWER = (228, 280)
svg.comment("lower windows: left broken wide open, right shuttered and nailed")
frame(62, LOWER[0], 98, LOWER[1], 0.9)
broken(62, LOWER[0], 98, LOWER[1], "g5",
       [(66, 232), (79, 236), (88, 231), (95, 240), (91, 252), (96, 262), (86, 276), (74, 270), (65, 276), (68, 258), (64, 246)])
frame(287, LOWER[0], 323, LOWER[1])
glass(287, LOWER[0], 323, LOWER[1], "g6")
shutter(287, LOWER[0], 18, LOWER[1] - LOWER[0], 1.0)
shutter(305, LOWER[0], 18, LOWER[1] - LOWER[0], 1.08)
svg.poly([(283, 247), (327, 241), (327, 247), (283, 253)], "#4d3f33")
svg.line(283, 252.5, 327, 246.5, "#000000", 0.8, 'opacity="0.5"')
svg.poly([(298, LOWER[0] + 8), (304, LOWER[0] + 8), (304, LOWER[0] + 16), (298, LOWER[0] + 16)], "#000000")  # slat gone

# ---------------------------------------------------------------- porch
PL, PR = 110, 275
svg.comment("porch: shadow under its roof, door, posts, railing")
svg.rect(PL, 219, PR - PL, 81, svg.linear("porchshade", 0, 219, 0, 300, [(0, "#000000", 0.75), (0.35, "#000000", 0.45), (1, "#000000", 0.25)]))

svg.comment("the door, at x 174..211, y 237..299")
x0, y0, x1, y1 = DOOR
svg.rect(x0 - 5, y0 - 6, x1 - x0 + 10, y1 - y0 + 7, trim_colour(192, 0.8))
svg.rect(x0 - 7, y0 - 9, x1 - x0 + 14, 4, trim_colour(192, 0.95))
svg.rect(x0, y0, x1 - x0, y1 - y0, svg.linear("door", x0, 0, x1, 0, [(0, "#241812"), (0.6, "#3a2a1f"), (1, "#2a1d15")]))
for px0, py0, pw, ph in [(x0 + 5, y0 + 20, 11, 16), (x0 + 21, y0 + 20, 11, 16), (x0 + 5, y0 + 41, 11, 17), (x0 + 21, y0 + 41, 11, 17)]:
    svg.rect(px0, py0, pw, ph, "#1c120c")
    svg.rect(px0 + 1, py0 + 1, pw - 2, ph - 2, "#33251b")
# a small diamond window with a dim glow behind it
svg.poly([(192.5, y0 + 4), (199.5, y0 + 11), (192.5, y0 + 18), (185.5, y0 + 11)], "#1a0f08")
svg.poly([(192.5, y0 + 6), (197.5, y0 + 11), (192.5, y0 + 16), (187.5, y0 + 11)],
         svg.radial("doorglow", 192.5, y0 + 12, 6, [(0, "#a0582a"), (1, "#2a140a")]))
svg.circle(206, 270, 1.6, "#9a8a55")
svg.circle(205.6, 269.6, 0.6, "#e0d090")
svg.path(f"M{x0 + 3},{y0 + 2} l2,9 l-1,6", extra='stroke="#120b07" stroke-width="0.7"')  # crack

# porch floor
svg.rect(PL - 4, 296, PR - PL + 8, 5, svg.linear("floor", PL, 0, PR, 0, [(0, "#3a3530"), (1, "#6a625a")]))
svg.rect(PL - 4, 301, PR - PL + 8, 6, "#1d1a17")
for x in range(PL, PR, 9):
    svg.line(x, 307, x + 4.5, 301.5, "#000000", 0.8, 'opacity="0.8"')  # lattice below the floor
    svg.line(x + 4.5, 307, x, 301.5, "#000000", 0.8, 'opacity="0.8"')
svg.poly([(140, 301), (152, 301), (148, 307), (138, 307)], "#000000")  # lattice broken out

# posts
POSTS = [118, 158, 221, 261]
for i, px in enumerate(POSTS):
    lean = [0.0, 0.0, 0.0, 2.2][i]
    c = trim_colour(px + 3, 0.9)
    svg.poly([(px, 300), (px + 6, 300), (px + 6 + lean, 220), (px + lean, 220)], c)
    svg.line(px + 5.5, 300, px + 5.5 + lean, 220, "#000000", 0.8, 'opacity="0.45"')
    svg.line(px + 0.6, 300, px + 0.6 + lean, 220, "#ffffff", 0.5, f'opacity="{f(0.1 + 0.2 * lit(px))}"')
    # brackets under the porch roof
    svg.path(f"M{px - 6 + lean},220 Q{px + lean},221 {px + lean},228 L{px + 6 + lean},228 Q{px + 6 + lean},221 {px + 12 + lean},220 Z", c)
    svg.rect(px - 1.5, 297, 9, 3.5, shade(c, 0.8))

# railings
svg.comment("railings, some spindles gone, one dangling")
for (a, b, missing) in [(124, 158, {2, 5}), (227, 261, {3}), (106, 118, set()), (267, 279, set())]:
    c = trim_colour((a + b) / 2, 0.85)
    svg.rect(a, 261, b - a, 3.2, c)
    svg.rect(a, 291, b - a, 3, shade(c, 0.85))
    for j, x in enumerate(range(a + 3, b - 1, 5)):
        if j in missing:
            continue
        svg.rect(x, 264, 2, 27, shade(c, 0.9))
        svg.rect(x + 1.4, 264, 0.6, 27, "#000000", 'opacity="0.35"')
svg.poly([(140, 264), (142, 264), (146, 285), (144, 285.5)], trim_colour(140, 0.8))  # dangling spindle

# porch roof
svg.comment("porch roof with its fascia")
svg.poly([(PL - 8, 214), (PL + 2, 201), (PR - 2, 201), (PR + 8, 214)],
         svg.linear("proof", PL, 0, PR, 0, [(0, "#1b1c20"), (1, "#3b3c43")]))
for y in (205, 209):
    svg.line(PL - 2, y, PR + 2, y, "#0b0b0d", 0.7)
svg.poly([(236, 203), (246, 203), (247, 208), (235, 208)], "#050506")  # hole
svg.rect(PL - 8, 214, PR - PL + 16, 6, svg.linear("fascia", PL, 0, PR, 0, [(0, trim_colour(PL, 0.85)), (1, trim_colour(PR, 0.95))]))
svg.rect(PL - 8, 219.5, PR - PL + 16, 1.5, "#000000", 'opacity="0.6"')
svg.poly([(PR - 30, 214), (PR + 8, 214), (PR + 8, 220), (PR - 30, 218)], trim_colour(PR, 0.7))  # sagging end
# a cobweb in the porch's upper left corner
svg.path("M124,221 L140,221 M124,221 L124,236 M124,221 L137,233 M124,221 L132,236 M124,221 L140,228 "
         "M128,221 Q127,225 124,226 M133,221 Q131,229 124,231 M138,221 Q136,232 124,235",
         extra='stroke="#c8ccd8" stroke-width="0.35" opacity="0.45"')

# ---------------------------------------------------------------- steps
svg.comment("steps before the door, the middle one cracked")
for i, (sx0, sx1, sy) in enumerate([(166, 219, 307), (162, 223, 315), (158, 227, 323)]):
    tread = mix("#4a443e", "#6f675f", 0.3 + 0.2 * i)
    svg.rect(sx0, sy, sx1 - sx0, 2.5, tread)
    svg.rect(sx0, sy + 2.5, sx1 - sx0, 5.5, shade(tread, 0.5))
    svg.rect(sx1 - 4, sy, 4, 8, shade(tread, 0.75))
    svg.rect(sx0, sy, 3, 8, shade(tread, 0.4))
svg.poly([(200, 315), (211, 315), (208, 319), (203, 322), (199, 318)], "#0a0908")
svg.line(150, 331, 236, 331, "#1a1816", 1.5)

# foundation stones at both ends of the porch
for (a, b) in [(WL, PL - 4), (PR + 4, WR)]:
    svg.rect(a, 300, b - a, 9, "#1d1d20")
    x = a
    while x < b - 2:
        w = R.uniform(7, 12)
        svg.rect(x + 0.6, 300.8, min(w, b - x) - 1.2, 3.4, shade(wall_colour(x), 0.7))
        svg.rect(x + 0.6 + w / 3, 304.8, min(w, b - x - w / 3) - 1.2, 3.4, shade(wall_colour(x), 0.6))
        x += w

svg.comment("weeds at the foot of the house")
for _ in range(46):
    x = R.uniform(44, 352)
    if 150 < x < 236:
        continue
    base = R.uniform(308, 314)
    h = R.uniform(4, 11)
    lean = R.uniform(-3, 3)
    svg.path(f"M{f(x)},{f(base)} q{f(lean / 2)},{f(-h / 2)} {f(lean)},{f(-h)}",
             extra=f'stroke="{R.choice(["#1b2216", "#232a1b", "#151a12"])}" stroke-width="{f(R.uniform(0.6, 1.2))}"')

# ---------------------------------------------------------------- sign
svg.comment("the sign: pink boards, ZUZORURIDU in plum letters, one nail gone")
SX0, SY0, SX1, SY1 = 106, 168, 279, 194
svg.add(f'<g transform="rotate(1.6 {SX0 + 4} {SY0 + 4})">')
svg.rect(SX0 - 1, SY0 + 2, SX1 - SX0 + 2, SY1 - SY0, "#000000", 'opacity="0.55"')
svg.rect(SX0, SY0, SX1 - SX0, SY1 - SY0, svg.linear("sign", SX0, SY0, SX1, SY1, [(0, "#b86a8c"), (0.5, "#e58fb3"), (1, "#f0a8c4")]))
svg.line(SX0, (SY0 + SY1) / 2, SX1, (SY0 + SY1) / 2, "#8a3e60", 0.6, 'opacity="0.5"')  # the joint between two boards
svg.rect(SX0 + 1.5, SY0 + 1.5, SX1 - SX0 - 3, SY1 - SY0 - 3, "none", 'stroke="#7a2a52" stroke-width="1.4"')
for _ in range(14):  # flaking paint
    x = R.uniform(SX0 + 3, SX1 - 6)
    y = R.uniform(SY0 + 3, SY1 - 5)
    svg.ellipse(x, y, R.uniform(1, 3), R.uniform(0.5, 1.5), "#8a5a6e", 'opacity="0.5"')
svg.circle(SX0 + 4, SY0 + 4, 1, "#3a2a2a")


def letter_paths(ch, x, y, w, h):
    """Block capitals as stroked paths: x, y is the top-left corner of the letter."""
    r, b, m = x + w, y + h, y + h / 2
    cx = x + w / 2
    if ch == "Z":
        return f"M{f(x)},{f(y)} H{f(r)} L{f(x)},{f(b)} H{f(r)}"
    if ch == "U":
        return f"M{f(x)},{f(y)} V{f(b - w / 2)} A{f(w / 2)},{f(w / 2)} 0 0 0 {f(r)},{f(b - w / 2)} V{f(y)}"
    if ch == "O":
        return (f"M{f(x)},{f(y + w / 2)} A{f(w / 2)},{f(w / 2)} 0 0 1 {f(r)},{f(y + w / 2)} V{f(b - w / 2)} "
                f"A{f(w / 2)},{f(w / 2)} 0 0 1 {f(x)},{f(b - w / 2)} Z")
    if ch == "R":
        return (f"M{f(x)},{f(b)} V{f(y)} H{f(r - h / 4)} A{f(h / 4)},{f(h / 4)} 0 0 1 {f(r - h / 4)},{f(m)} "
                f"H{f(x)} M{f(cx)},{f(m)} L{f(r)},{f(b)}")
    if ch == "I":
        return f"M{f(cx)},{f(y)} V{f(b)} M{f(cx - w / 3)},{f(y)} H{f(cx + w / 3)} M{f(cx - w / 3)},{f(b)} H{f(cx + w / 3)}"
    if ch == "D":
        return (f"M{f(x)},{f(y)} V{f(b)} H{f(x + w / 3)} A{f(w * 2 / 3)},{f(h / 2)} 0 0 0 {f(x + w / 3)},{f(y)} Z")
    raise ValueError(ch)


text = "ZUZORURIDU"
lw, lh, pitch = 11, 14, 16.4
lx = (SX0 + SX1) / 2 - (pitch * (len(text) - 1) + lw) / 2
ly = (SY0 + SY1) / 2 - lh / 2
d = " ".join(letter_paths(c, lx + i * pitch, ly, lw, lh) for i, c in enumerate(text))
svg.path(d, extra='transform="translate(0.8,0.8)" stroke="#f8d0e0" stroke-width="2.6" stroke-linecap="round" stroke-linejoin="round" opacity="0.5"')
svg.path(d, extra='stroke="#4a1034" stroke-width="2.6" stroke-linecap="round" stroke-linejoin="round"')
svg.add("</g>")
svg.line(SX1 - 4, SY0 + 4, SX1 - 4, SY0 - 6, "#2a2a2e", 0.8)  # the wire on the right

# ---------------------------------------------------------------- tree
svg.comment("a bare brown tree at the right, its branches across the moon")


def limb(x, y, angle, length, w0, depth, out):
    """One tapering limb as a polygon, and the limbs that fork from it."""
    segs = 5
    pts_ = [(x, y)]
    a = angle
    for _ in range(segs):
        a += R.uniform(-0.25, 0.25)
        # limbs bend up towards the sky a little
        a += (-math.pi / 2 - a) * 0.06
        x += math.cos(a) * length / segs
        y += math.sin(a) * length / segs
        pts_.append((x, y))
    w1 = w0 * 0.72
    widths = [w0 + (w1 - w0) * i / segs for i in range(segs + 1)]
    out.append((pts_, widths))
    if depth == 0:
        return
    forks = [(segs, 1), (segs, -1)]
    if depth >= 2:
        forks.append((R.choice([2, 3]), R.choice([1, -1])))
    for i, side in forks:
        bx, by = pts_[i]
        spread = R.uniform(0.3, 0.75) * side
        limb(bx, by, a + spread, length * R.uniform(0.62, 0.8), max(0.7, widths[i] * R.uniform(0.68, 0.82)), depth - 1, out)


def outline(pts_, widths):
    left, right = [], []
    for i, (x, y) in enumerate(pts_):
        j0, j1 = max(0, i - 1), min(len(pts_) - 1, i + 1)
        dx, dy = pts_[j1][0] - pts_[j0][0], pts_[j1][1] - pts_[j0][1]
        n = math.hypot(dx, dy) or 1
        nx, ny = -dy / n, dx / n
        h = widths[i] / 2
        left.append((x + nx * h, y + ny * h))
        right.append((x - nx * h, y - ny * h))
    return left + right[::-1]


limbs = []
svg.poly([(358, 343), (363, 322), (362, 298), (361, 272), (358, 246), (357, 222), (356, 200), (359, 186),
          (366, 186), (368, 204), (369, 226), (372, 250), (375, 274), (377, 298), (381, 322), (389, 343)],
         svg.linear("trunk", 356, 0, 389, 0, [(0, "#23160c"), (0.5, "#553620"), (0.85, "#7c5434"), (1, "#4a3019")]))
svg.path("M367,340 q-2,-20 1,-40 q2,-20 -2,-40 q-1,-20 1,-40 M374,336 q1,-18 -1,-30 M362,300 q2,-12 0,-26",
         extra='stroke="#1c1109" stroke-width="0.8" fill="none"')
svg.ellipse(369, 286, 2.4, 3.6, "#140b05")  # a knot-hole
svg.path("M366.6,286 a2.4,3.6 0 0 1 4.8,0", extra='stroke="#8a623e" stroke-width="0.6" fill="none"')
limb(358, 192, -2.05, 56, 6.0, 5, limbs)   # up and left, over the roof
limb(362, 190, -1.5, 64, 6.5, 5, limbs)    # straight up, in front of the moon
limb(366, 196, -1.0, 36, 4.6, 4, limbs)    # up and out to the right
limb(359, 236, -2.75, 26, 3.6, 3, limbs)   # a low limb reaching for the house
limb(371, 250, -0.3, 16, 2.6, 2, limbs)    # a stub to the right
for pts_, widths in sorted(limbs, key=lambda l: -l[1][0]):
    t = min(1, max(0, (pts_[0][0] - 300) / 80))
    svg.poly(outline(pts_, widths), mix("#3a2414", "#66432a", t))
# moonlight on the upper side of the big limbs
for pts_, widths in limbs:
    if widths[0] > 2.5:
        svg.polyline([(x + widths[i] * 0.3, y - widths[i] * 0.1) for i, (x, y) in enumerate(pts_)],
                     "#9a7350", 0.5, 'opacity="0.5"')

# ---------------------------------------------------------------- vignette on the left for the text
svg.rect(0, 0, 200, H, svg.linear("textshade", 0, 0, 200, 0, [(0, "#000000", 0.35), (1, "#000000", 0)]))

svg.write(os.path.join(os.path.dirname(os.path.abspath(__file__)), "house.svg"), "house.py")
