#!/usr/bin/env python3
"""Writes the BMP seed corpus: one small picture per header variant and pixel layout."""
import os
import struct
import sys

out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "corpus", "bmp")
os.makedirs(out, exist_ok=True)
W, H = 3, 2


def rows(bits):
    stride = (W * bits + 31) // 32 * 4
    data = b""
    for y in range(H):
        row = bytearray(stride)
        for x in range(W):
            v = (x + y) & ((1 << bits) - 1 if bits < 8 else 0xFF)
            if bits == 1:
                row[x // 8] |= (v & 1) << (7 - x % 8)
            elif bits == 4:
                row[x // 2] |= (v & 0xF) << (4 if x % 2 == 0 else 0)
            else:
                for b in range(bits // 8):
                    row[x * bits // 8 + b] = (v * 37 + b * 50) & 0xFF
        data += bytes(row)
    return data


def palette(bits, core):
    n = 1 << bits
    entry = 3 if core else 4
    return b"".join(bytes([i * 7 & 255, i * 13 & 255, i * 29 & 255] + ([0] if entry == 4 else [])) for i in range(n))


def write(name, header, pal, pixels):
    offset = 14 + len(header) + len(pal)
    size = offset + len(pixels)
    data = b"BM" + struct.pack("<IHHI", size, 0, 0, offset) + header + pal + pixels
    with open(os.path.join(out, name), "wb") as f:
        f.write(data)


def info(size, bits, compression=0, height=H, masks=b"", colors=0):
    base = struct.pack("<IiiHHIIiiII", size, W, height, 1, bits, compression, 0, 2835, 2835, colors, 0)
    extra = masks + b"\0" * (size - 40 - len(masks)) if size > 40 else b""
    return base + extra


# Core header (12 bytes): 1, 4, 8 and 24 bits.
for bits in (1, 4, 8, 24):
    header = struct.pack("<IHHHH", 12, W, H, 1, bits)
    write(f"core_{bits}.bmp", header, palette(bits, True) if bits <= 8 else b"", rows(bits))

# Info-style headers of every size, every plain depth, bottom-up and top-down.
for size in (40, 52, 56, 108, 124):
    for bits in (1, 4, 8, 16, 24, 32):
        pal = palette(bits, False) if bits <= 8 else b""
        write(f"h{size}_{bits}.bmp", info(size, bits), pal, rows(bits))
    write(f"h{size}_24_topdown.bmp", info(size, 24, height=-H), b"", rows(24))
    # Bit fields: in the header from 52 bytes on, after a 40-byte header otherwise.
    m565 = struct.pack("<III", 0xF800, 0x07E0, 0x001F)
    m888a = struct.pack("<IIII", 0xFF0000, 0x00FF00, 0x0000FF, 0xFF000000)
    if size == 40:
        write("h40_16_bitfields.bmp", info(40, 16, 3), m565, rows(16))
        write("h40_32_alphabitfields.bmp", info(40, 32, 6), m888a, rows(32))
    else:
        write(f"h{size}_16_bitfields.bmp", info(size, 16, 3, masks=m565), b"", rows(16))
        write(f"h{size}_32_bitfields.bmp", info(size, 32, 3, masks=m888a if size >= 56 else m888a[:12]), b"", rows(32))

# Run-length encoded: 8 bits (one run, one absolute run, end of line, delta, end of picture).
rle8 = bytes([3, 1, 0, 0, 0, 3, 2, 3, 4, 0, 0, 0, 0, 2, 1, 0, 0, 1])
write("h40_rle8.bmp", info(40, 8, 1, colors=16), palette(4, False), rle8)
rle4 = bytes([3, 0x12, 0, 0, 0, 3, 0x34, 0x50, 0, 0, 0, 1])
write("h40_rle4.bmp", info(40, 4, 2), palette(4, False), rle4)
