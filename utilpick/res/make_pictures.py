#!/usr/bin/env python3
"""Draws utilpick's pictures: product.bmp (the main form's picture) and
utilpick.ico (the program icon, 32 and 16 pixels): a small process diagram of a
vessel, a pipe with a valve and a tank. Run it here to make the files anew."""
import struct

WHITE, FRAME, STEEL, DARK, VALVE, TANK = (
    (255, 255, 255), (0, 40, 110), (70, 120, 180), (30, 30, 30), (200, 30, 30), (120, 170, 90))


def diagram(n):
    s = n / 32.0
    px = [[WHITE] * n for _ in range(n)]

    def rect(x0, y0, x1, y1, c):
        for y in range(int(y0 * s), max(int(y0 * s) + 1, int(y1 * s))):
            for x in range(int(x0 * s), max(int(x0 * s) + 1, int(x1 * s))):
                if 0 <= x < n and 0 <= y < n:
                    px[y][x] = c

    rect(0, 0, 32, 1, FRAME); rect(0, 31, 32, 32, FRAME)
    rect(0, 0, 1, 32, FRAME); rect(31, 0, 32, 32, FRAME)
    rect(5, 7, 12, 26, STEEL); rect(6, 6, 11, 7, STEEL); rect(6, 26, 11, 27, STEEL)  # vessel
    rect(12, 15, 23, 17, DARK)                                                      # pipe
    for i in range(5):                                                              # valve
        rect(15 + i, 13 + i * 0.5, 16 + i, 19 - i * 0.5, VALVE)
        rect(23 - i, 13 + i * 0.5, 24 - i, 19 - i * 0.5, VALVE)
    rect(24, 11, 29, 23, TANK)                                                      # tank
    return px


def bmp_rows(px):
    """24-bit rows, bottom-up, padded to four bytes."""
    n = len(px)
    pad = (4 - (n * 3) % 4) % 4
    return b"".join(b"".join(bytes((b, g, r)) for r, g, b in row) + b"\0" * pad for row in reversed(px))


def write_bmp(path, px):
    n = len(px)
    data = bmp_rows(px)
    header = struct.pack("<2sIHHI", b"BM", 14 + 40 + len(data), 0, 0, 14 + 40)
    info = struct.pack("<IiiHHIIiiII", 40, n, n, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    with open(path, "wb") as f:
        f.write(header + info + data)


def icon_image(px):
    n = len(px)
    xor = bmp_rows(px)
    mask_row = ((n + 31) // 32) * 4
    and_mask = b"\0" * (mask_row * n)  # every pixel opaque
    info = struct.pack("<IiiHHIIiiII", 40, n, n * 2, 1, 24, 0, len(xor) + len(and_mask), 0, 0, 0, 0)
    return info + xor + and_mask


def write_ico(path, sizes):
    images = [icon_image(diagram(n)) for n in sizes]
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for n, img in zip(sizes, images):
        out += struct.pack("<BBBBHHII", n, n, 0, 0, 1, 24, len(img), offset)
        offset += len(img)
    with open(path, "wb") as f:
        f.write(out + b"".join(images))


if __name__ == "__main__":
    write_bmp("product.bmp", diagram(32))
    write_ico("utilpick.ico", [32, 16])
