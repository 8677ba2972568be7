#!/usr/bin/env python3
"""Renders the product's icon files from the one mark drawn below.

    python3 scripts/render_icons.py

writes icons/32x32.png, icons/128x128.png, icons/256x256.png, icons/icon.icns
and icons/icon.ico, and the stand-in interface's favicon and touch icon. The
output is the same on every run, so the files only change when the mark does.

The mark: a speech bubble in the badge's red (#E05649) with a white "T". It is
drawn on a grid of 16 units whose straight edges lie on whole units, so that
every size that is a multiple of 16 renders those edges on pixel boundaries
and the 16 px icon stays sharp. Each size is drawn from the geometry itself,
never scaled down from a larger image.

Only the standard library is used (zlib for PNG).
"""

import math
import os
import struct
import zlib

RED = (0xE0, 0x56, 0x49)
WHITE = (0xFF, 0xFF, 0xFF)
GRID = 16.0

# The bubble: a rounded body and a tail at its lower left.
BODY = (1.0, 1.0, 15.0, 12.0)  # left, top, right, bottom
BODY_RADIUS = 3.5
TAIL = ((3.0, 10.0), (8.0, 10.0), (3.0, 15.0))
# The "T": a bar and a stem, two units thick.
T_BAR = (4.0, 3.0, 12.0, 5.0)
T_STEM = (7.0, 5.0, 9.0, 10.0)

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))


def sd_rounded_rect(x, y, rect, r):
    """Signed distance to a rounded rectangle (negative inside)."""
    left, top, right, bottom = rect
    cx, cy = (left + right) / 2, (top + bottom) / 2
    hx, hy = (right - left) / 2 - r, (bottom - top) / 2 - r
    qx, qy = abs(x - cx) - hx, abs(y - cy) - hy
    outside = math.hypot(max(qx, 0.0), max(qy, 0.0))
    return outside + min(max(qx, qy), 0.0) - r


def sd_rect(x, y, rect):
    return sd_rounded_rect(x, y, rect, 0.0)


def sd_polygon(x, y, points):
    """Signed distance to a simple polygon (negative inside)."""
    d = float("inf")
    inside = False
    n = len(points)
    for i in range(n):
        ax, ay = points[i]
        bx, by = points[(i + 1) % n]
        ex, ey = bx - ax, by - ay
        wx, wy = x - ax, y - ay
        t = max(0.0, min(1.0, (wx * ex + wy * ey) / (ex * ex + ey * ey)))
        d = min(d, math.hypot(wx - ex * t, wy - ey * t))
        if (ay > y) != (by > y) and x < ax + (y - ay) * ex / ey:
            inside = not inside
    return -d if inside else d


def coverage(distance_units, scale):
    """Share of a pixel that a shape covers, from the distance at its centre."""
    return max(0.0, min(1.0, 0.5 - distance_units * scale))


def render(size):
    """The mark at `size` x `size`, as RGBA rows from the top, straight alpha."""
    scale = size / GRID  # pixels per unit
    rows = []
    for py in range(size):
        row = bytearray()
        y = (py + 0.5) / scale
        for px in range(size):
            x = (px + 0.5) / scale
            bubble = min(sd_rounded_rect(x, y, BODY, BODY_RADIUS), sd_polygon(x, y, TAIL))
            alpha = coverage(bubble, scale)
            if alpha <= 0.0:
                row += b"\0\0\0\0"
                continue
            letter = coverage(min(sd_rect(x, y, T_BAR), sd_rect(x, y, T_STEM)), scale)
            colour = [round(r + (w - r) * letter) for r, w in zip(RED, WHITE)]
            row += bytes(colour) + bytes([round(alpha * 255)])
        rows.append(bytes(row))
    return rows


def png(rows, size):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    raw = bytearray()
    previous = bytes(len(rows[0]))
    for row in rows:
        # Each row with the filter that leaves the smallest sum, the usual
        # heuristic; 4 bytes per pixel.
        best = None
        for kind in range(5):
            out = bytearray(len(row))
            for i, v in enumerate(row):
                a = row[i - 4] if i >= 4 else 0
                b = previous[i]
                c = previous[i - 4] if i >= 4 else 0
                if kind == 0:
                    p = 0
                elif kind == 1:
                    p = a
                elif kind == 2:
                    p = b
                elif kind == 3:
                    p = (a + b) // 2
                else:
                    pa, pb, pc = abs(b - c), abs(a - c), abs(a + b - 2 * c)
                    p = a if pa <= pb and pa <= pc else (b if pb <= pc else c)
                out[i] = (v - p) & 0xFF
            score = sum(v if v < 128 else 256 - v for v in out)
            if best is None or score < best[0]:
                best = (score, kind, out)
        raw += bytes([best[1]]) + best[2]
        previous = row
    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(raw), 9))
            + chunk(b"IEND", b""))


def bmp_for_ico(rows, size):
    """A 32-bit icon bitmap: header, BGRA rows from the bottom, AND mask."""
    pixels = bytearray()
    for row in reversed(rows):
        for i in range(0, len(row), 4):
            r, g, b, a = row[i:i + 4]
            pixels += bytes((b, g, r, a))
    stride = (size + 31) // 32 * 4
    mask = bytearray()
    for row in reversed(rows):
        line = bytearray(stride)
        for x in range(size):
            if row[4 * x + 3] == 0:
                line[x // 8] |= 0x80 >> (x % 8)
        mask += line
    header = struct.pack("<IiiHHIIiiII", 40, size, 2 * size, 1, 32, 0, len(pixels) + len(mask), 0, 0, 0, 0)
    return header + bytes(pixels) + bytes(mask)


def ico(images):
    """An icon file of (size, bytes) images, in the order given."""
    directory = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    body = b""
    for size, data in images:
        dim = 0 if size >= 256 else size
        directory += struct.pack("<BBBBHHII", dim, dim, 0, 0, 1, 32, len(data), offset + len(body))
        body += data
    return directory + body


def icns(entries):
    body = b"".join(kind + struct.pack(">I", 8 + len(data)) + data for kind, data in entries)
    return b"icns" + struct.pack(">I", 8 + len(body)) + body


def write(path, data):
    path = os.path.join(ROOT, path)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)
    print(f"{os.path.relpath(path, ROOT)}: {len(data)} bytes")


def main():
    rendered = {size: render(size) for size in (16, 32, 48, 64, 128, 256, 512)}
    pngs = {size: png(rows, size) for size, rows in rendered.items()}

    write("icons/32x32.png", pngs[32])
    write("icons/128x128.png", pngs[128])
    write("icons/256x256.png", pngs[256])
    write("icons/icon.icns", icns([(b"icp4", pngs[16]), (b"icp5", pngs[32]), (b"icp6", pngs[64]),
                                   (b"ic07", pngs[128]), (b"ic08", pngs[256]), (b"ic09", pngs[512])]))
    # The executable's icon group: 256 as PNG, the rest as 32-bit bitmaps.
    write("icons/icon.ico", ico([(256, pngs[256])] + [(s, bmp_for_ico(rendered[s], s)) for s in (128, 64, 48, 32, 16)]))

    # The stand-in interface build's favicon and touch icon.
    write("ui/dist/assets/favicon-Tq3mW8dK.ico", ico([(s, bmp_for_ico(rendered[s], s)) for s in (48, 32, 16)]))
    write("ui/dist/assets/touch-icon-Hn5vR2pL.png", pngs[128])


if __name__ == "__main__":
    main()
