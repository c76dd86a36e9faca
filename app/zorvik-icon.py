#!/usr/bin/env python3
"""Draws the program icon, app/zorvik.ico: a sheet with a 2 x 2 grid of
cells, each with a label bar and a drawing in it, at every size Windows
shows (16 to 64 pixels for lists, title bars and high-DPI screens, 256 for
Explorer's large views, stored as PNG as Windows expects at that size).
Run it from the source folder to make the icon again:
python3 app/zorvik-icon.py"""
import struct
import zlib

SIZES = [16, 20, 24, 32, 40, 48, 64, 256]

INK = (40, 48, 64, 255)
SHEET = (255, 255, 255, 255)
CELL = (214, 232, 250, 255)
LABEL = (20, 90, 170, 255)
PLAN = (90, 100, 110, 255)
NONE = (0, 0, 0, 0)


def draw(size):
    px = [[NONE] * size for _ in range(size)]

    def box(x0, y0, x1, y1, colour):
        for y in range(y0, y1):
            for x in range(x0, x1):
                px[y][x] = colour

    m = size // 16                # line width: 1 pixel at 16, 2 at 32
    top, bottom = m, size - m
    box(m, top, size - m, bottom, INK)                                  # sheet edge
    mid_x, mid_y = size // 2, size // 2
    for x0, x1 in ((2 * m, mid_x - m // 2), (mid_x + (m + 1) // 2, size - 2 * m)):
        for y0, y1 in ((top + m, mid_y - m // 2), (mid_y + (m + 1) // 2, bottom - m)):
            box(x0, y0, x1, y1, CELL)
            box(x0 + m, y0 + m, x1 - m, y0 + 2 * m, LABEL)               # file-name label
            if size >= 32:                                              # a little plan
                w = size // 32                                          # its line width
                px0, py0, px1, py1 = x0 + 2 * w, y0 + 2 * m + 2 * w, x1 - 2 * w, y1 - 2 * w
                box(px0, py0, px1, py0 + w, PLAN)
                box(px0, py1 - w, px1, py1, PLAN)
                box(px0, py0, px0 + w, py1, PLAN)
                box(px1 - w, py0, px1, py1, PLAN)
                cx = (px0 + px1) // 2
                box(cx, py0, cx + w, py1 - 3 * w, PLAN)
    return px


def png(size):
    def chunk(kind, data):
        return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data))

    rows = b''.join(b'\0' + bytes(c for pixel in row for c in pixel) for row in draw(size))
    header = struct.pack('>IIBBBBB', size, size, 8, 6, 0, 0, 0)                 # 8-bit RGBA
    return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', header) + chunk(b'IDAT', zlib.compress(rows, 9)) +
            chunk(b'IEND', b''))


def image(size):
    if size >= 256:
        return png(size)
    px = draw(size)
    header = struct.pack('<IiiHHIIiiII', 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    colour = b''.join(struct.pack('BBBB', b, g, r, a) for row in reversed(px) for (r, g, b, a) in row)
    stride = ((size + 31) // 32) * 4
    mask = b''
    for row in reversed(px):
        bits = bytearray(stride)
        for x, (_, _, _, a) in enumerate(row):
            if a == 0:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bytes(bits)
    return header + colour + mask


def main():
    images = [image(s) for s in SIZES]
    out = struct.pack('<HHH', 0, 1, len(SIZES))
    offset = 6 + 16 * len(SIZES)
    for s, data in zip(SIZES, images):
        side = s % 256                                                  # 0 stands for 256
        out += struct.pack('<BBBBHHII', side, side, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    with open('app/zorvik.ico', 'wb') as f:
        f.write(out + b''.join(images))


if __name__ == '__main__':
    main()
