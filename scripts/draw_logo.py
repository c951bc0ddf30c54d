#!/usr/bin/env python3
"""Draws the program's mark and writes assets/logo.png (512 px) and src/app/app.ico (16, 32, 48, 256 px).

The mark: a thick accent ring cut at the lower right by a square-ended tail (a "Q"), with a light diamond
at its centre. Every shape is a signed distance field, so each size is drawn directly and anti-aliased by
the pixel's distance to the edge. Only the Python standard library is used.
"""
import math
import os
import struct
import zlib

ACCENT = (70, 85, 255)
ACCENT_LIGHT = (129, 137, 255)
LIGHT = (237, 237, 237)


def ring(x, y, cx, cy, r_out, r_in):
    d = math.hypot(x - cx, y - cy)
    return max(d - r_out, r_in - d)


def box(x, y, cx, cy, half_w, half_h, angle):
    """Distance to a rectangle centred at (cx, cy), turned by angle (radians)."""
    c, s = math.cos(angle), math.sin(angle)
    dx, dy = x - cx, y - cy
    lx, ly = abs(dx * c + dy * s) - half_w, abs(-dx * s + dy * c) - half_h
    outside = math.hypot(max(lx, 0.0), max(ly, 0.0))
    return outside + min(max(lx, ly), 0.0)


def coverage(distance, unit):
    """Fraction of a pixel inside a shape, from its distance to the edge (in 512-unit space)."""
    return min(1.0, max(0.0, 0.5 - distance / unit))


def render(size):
    """Returns size x size straight-alpha RGBA rows (lists of bytes)."""
    unit = 512.0 / size  # the shapes are laid out on a 512 x 512 canvas
    quarter = math.pi / 4
    rows = []
    for j in range(size):
        row = bytearray()
        for i in range(size):
            x, y = (i + 0.5) * unit, (j + 0.5) * unit
            d_ring = ring(x, y, 250, 250, 196, 124)
            d_tail = box(x, y, 378, 378, 92, 36, quarter)
            d_gap = d_tail - 22  # a transparent margin where the tail crosses the ring
            d_dot = box(x, y, 250, 250, 40, 40, quarter)
            a_ring = coverage(d_ring, unit) * (1.0 - coverage(d_gap, unit))
            a_tail = coverage(d_tail, unit)
            a_dot = coverage(d_dot, unit)
            layers = ((ACCENT, a_ring), (ACCENT_LIGHT, a_tail), (LIGHT, a_dot))
            # "over" compositing of the three layers, in straight alpha
            r = g = b = a = 0.0
            for colour, alpha in layers:
                if alpha <= 0.0:
                    continue
                out_a = alpha + a * (1.0 - alpha)
                r = (colour[0] * alpha + r * a * (1.0 - alpha)) / out_a
                g = (colour[1] * alpha + g * a * (1.0 - alpha)) / out_a
                b = (colour[2] * alpha + b * a * (1.0 - alpha)) / out_a
                a = out_a
            row += bytes((round(r), round(g), round(b), round(a * 255)))
        rows.append(bytes(row))
    return rows


def png_bytes(rows):
    height, width = len(rows), len(rows[0]) // 4

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    raw = b"".join(b"\x00" + r for r in rows)
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)  # 8-bit RGBA
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) +
            chunk(b"IEND", b""))


def dib_bytes(rows):
    """An icon image as a 32-bit DIB: bottom-up BGRA rows, then an all-zero AND mask (the alpha rules)."""
    size = len(rows)
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, size * size * 4, 0, 0, 0, 0)
    pixels = bytearray()
    for r in reversed(rows):
        for k in range(0, len(r), 4):
            pixels += bytes((r[k + 2], r[k + 1], r[k], r[k + 3]))
    mask_row = ((size + 31) // 32) * 4
    return header + bytes(pixels) + bytes(mask_row * size)


def ico_bytes(images):
    """images: list of (size, payload). Sizes of 256 are written as 0 in the directory, as ICO wants."""
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    body = b""
    for size, payload in images:
        dim = 0 if size >= 256 else size
        out += struct.pack("<BBBBHHII", dim, dim, 0, 0, 1, 32, len(payload), offset)
        offset += len(payload)
        body += payload
    return out + body


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    with open(os.path.join(root, "assets", "logo.png"), "wb") as f:
        f.write(png_bytes(render(512)))
    images = [(s, dib_bytes(render(s))) for s in (16, 32, 48)]
    images.append((256, png_bytes(render(256))))
    with open(os.path.join(root, "src", "app", "app.ico"), "wb") as f:
        f.write(ico_bytes(images))


if __name__ == "__main__":
    main()
