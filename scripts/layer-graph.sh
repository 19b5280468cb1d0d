#!/usr/bin/env bash
# Copyright (C) 2026 The Zarvo developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Draws the layers as the build links them: docs/layers.svg.
#   bash scripts/layer-graph.sh [BUILD_DIR] [OUT.svg]
# Runs `cmake --graphviz` on BUILD_DIR (default build-graph/, configured here if
# it is not yet), keeps the project's libraries and programs (no Qt or system
# libraries, no tests, benchmarks, fuzzers or end-to-end helpers) and renders
# the graph with Graphviz's `dot`. A solid arrow is a PUBLIC link, a dotted one
# PRIVATE, a dashed one INTERFACE. An arrow that cmake/ZarvoLayers.cmake does not
# allow between two layers is drawn red and named on standard error (exit status 1).
# Graphviz is needed only to draw the picture again, never to build or test.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$(pwd)
BUILD=${1:-build-graph}
OUT=${2:-docs/layers.svg}

command -v dot >/dev/null || { echo "layer-graph: needs Graphviz (bash scripts/setup.sh)" >&2; exit 2; }

mkdir -p "$BUILD"
BUILD=$(readlink -f "$BUILD")
# Only the link graph of the targets: one file, no per-target files.
cat >"$BUILD/CMakeGraphVizOptions.cmake" <<'EOF'
set(GRAPHVIZ_GENERATE_PER_TARGET FALSE)
set(GRAPHVIZ_GENERATE_DEPENDERS FALSE)
set(GRAPHVIZ_CUSTOM_TARGETS FALSE)
EOF
generator=()
[ -f "$BUILD/CMakeCache.txt" ] || generator=(-G Ninja)
cmake -S "$ROOT" -B "$BUILD" "${generator[@]}" --graphviz="$BUILD/graphviz/targets.dot" >/dev/null

status=0
python3 - "$BUILD/graphviz/targets.dot" "$BUILD/graphviz/layers.dot" "$ROOT/cmake/ZarvoLayers.cmake" <<'EOF' || status=$?
import re, sys

src, dst, layers = sys.argv[1], sys.argv[2], sys.argv[3]
text = open(src).read()

# The arrows allowed between layers: the table the include check holds the
# sources to (cmake/ZarvoLayers.cmake); the "std" layer needs no arrow.
ALLOWED = {
    m.group(1): set(m.group(2).replace('"', "").split())
    for m in re.finditer(r"^set\(ZARVO_MAY_INCLUDE_([\w-]+)\s+(.*?)\)\s*$", open(layers).read(), re.M)
}
# Programs and the layer they belong to.
PROGRAMS = {
    "zarvo": "app",
    "zarvo-brain": "tools",
    "acspack": "speech",
    "character_stage": "speech",
    "svgrender": "assets",
    "make_hitch": "assets",
}
# Rows of the picture, top to bottom.
RANKS = [["zarvo"], ["screens", "zarvo-brain"], ["speech", "tools"], ["platform", "conversation"], ["knowledge", "timing", "assets"]]
DROP = re.compile(r"::|^/|(^|_)(q?test|bench|fuzz)|test(s|support)?$|_resources_|^(xhelper|minimal_window|stage_check|platform_late_headers)$")

nodes = {}  # id -> (label, shape)
for m in re.finditer(r'"(node\d+)" \[ label = "([^"]*)", shape = (\w+) \]', text):
    nodes[m.group(1)] = (m.group(2), m.group(3))
edges = []  # (from label, to label, style)
for m in re.finditer(r'"(node\d+)" -> "(node\d+)"(?: \[ style = (\w+) \])?', text):
    a, b = nodes.get(m.group(1)), nodes.get(m.group(2))
    if a and b:
        edges.append((a[0], b[0], m.group(3) or "solid"))

def kept(label, shape):
    if DROP.search(label):
        return False
    if shape == "egg":
        return label in PROGRAMS
    return shape in ("octagon", "doubleoctagon", "hexagon", "pentagon")

keep = {label: shape for label, shape in nodes.values() if kept(label, shape)}
edges = [(a, b, s) for a, b, s in edges if a in keep and b in keep]
linked = {a for a, _, _ in edges} | {b for _, b, _ in edges}
keep = {label: shape for label, shape in keep.items() if shape != "egg" or label in linked}

def layer(label):
    return PROGRAMS.get(label, label)

bad = []
out = ["digraph layers {", '  rankdir=TB; nodesep=0.4; ranksep=0.5;',
       '  node [fontname="DejaVu Sans", fontsize=11, style=filled, fillcolor="#f2f2f2"];',
       '  edge [color="#404040", arrowsize=0.7];',
       '  label="libraries (rounded) and programs; an arrow links a target to what it uses:\\n'
       'solid PUBLIC, dotted PRIVATE, dashed INTERFACE; red: not allowed between layers";',
       '  fontname="DejaVu Sans"; fontsize=10;']
for label, shape in sorted(keep.items()):
    box = "box" if shape == "egg" else "box, style=\"filled,rounded\", fillcolor=\"#dde8f5\""
    out.append('  "%s" [shape=%s];' % (label, box))
for row in RANKS:
    present = [n for n in row if n in keep]
    if present:
        out.append("  { rank=same; %s }" % " ".join('"%s";' % n for n in present))
for a, b, style in sorted(edges):
    la, lb = layer(a), layer(b)
    ok = la == lb or lb in ALLOWED.get(la, set())
    attrs = ["style=%s" % style]
    if not ok:
        attrs.append('color="#d00000"')
        bad.append("%s -> %s" % (a, b))
    out.append('  "%s" -> "%s" [%s];' % (a, b, ", ".join(attrs)))
out.append("}")
open(dst, "w").write("\n".join(out) + "\n")
for e in bad:
    print("layer-graph: arrow not allowed between layers: " + e, file=sys.stderr)
sys.exit(1 if bad else 0)
EOF
dot -Tsvg "$BUILD/graphviz/layers.dot" -o "$OUT"
echo "layer-graph: wrote $OUT"
exit $status
