#!/usr/bin/env python3
"""Draws the program icon, app/zorvik.ico: a sheet with a 2 x 2 grid of
cells, each with a label bar and a drawing in it. Run it from the source
folder to make the icon again: python3 app/zorvik-icon.py"""
import struct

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
                px0, py0, px1, py1 = x0 + 2, y0 + 2 * m + 2, x1 - 2, y1 - 2
                box(px0, py0, px1, py0 + 1, PLAN)
                box(px0, py1 - 1, px1, py1, PLAN)
                box(px0, py0, px0 + 1, py1, PLAN)
                box(px1 - 1, py0, px1, py1, PLAN)
                box((px0 + px1) // 2, py0, (px0 + px1) // 2 + 1, py1 - 3, PLAN)
    return px


def image(size):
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
    sizes = [32, 16]
    images = [image(s) for s in sizes]
    out = struct.pack('<HHH', 0, 1, len(sizes))
    offset = 6 + 16 * len(sizes)
    for s, data in zip(sizes, images):
        out += struct.pack('<BBBBHHII', s, s, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    with open('app/zorvik.ico', 'wb') as f:
        f.write(out + b''.join(images))


if __name__ == '__main__':
    main()
