#!/usr/bin/env python3
"""Writes the EXIF seed corpus: one small block (from its TIFF header on) per form of the
orientation tag, with a camera name in IFD0, a date in the Exif directory and, in some, a
thumbnail directory."""
import os
import struct
import sys

out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "corpus", "exifwriteback")
os.makedirs(out, exist_ok=True)

SIZES = {1: 1, 2: 1, 3: 2, 4: 4}


def directory(order, entries, offset):
    """The directory at `offset`: (tag, type, values or bytes) entries, their values that do not
    fit inline right behind it."""
    head = struct.pack(order + "H", len(entries))
    tail = b""
    values_at = offset + 2 + 12 * len(entries) + 4
    for tag, kind, values in entries:
        if isinstance(values, bytes):
            data, count = values, len(values)
        else:
            data = b"".join(struct.pack(order + {3: "H", 4: "I"}.get(kind, "B"), v) for v in values)
            count = len(values)
        head += struct.pack(order + "HHI", tag, kind, count)
        if len(data) <= 4:
            head += data.ljust(4, b"\0")
        else:
            head += struct.pack(order + "I", values_at + len(tail))
            tail += data
    return head + struct.pack(order + "I", 0) + tail


def block(order, orientations, in_exif=False, thumbnail=False):
    ifd0 = [(0x010F, 2, b"Canon\0")] + [(0x0112, kind, values) for kind, values in orientations]
    ifd0.append((0x8769, 4, [0]))
    size0 = len(directory(order, ifd0, 8))
    ifd0[-1] = (0x8769, 4, [8 + size0])
    exif = ([(0x0112, 3, [6])] if in_exif else []) + [(0x9003, 2, b"2024:07:14 10:30:05\0")]
    exif_bytes = directory(order, exif, 8 + size0)
    ifd0_bytes = directory(order, ifd0, 8)
    data = (b"II*\0" if order == "<" else b"MM\0*") + struct.pack(order + "I", 8) + ifd0_bytes + exif_bytes
    if thumbnail:
        # IFD0's next-directory offset, the four bytes before its out-of-line values.
        ifd1_at = len(data)
        next_at = 8 + 2 + 12 * len(ifd0)
        data = data[:next_at] + struct.pack(order + "I", ifd1_at) + data[next_at + 4:]
        data += directory(order, [(0x0112, 3, [8]), (0x0201, 4, [0]), (0x0202, 4, [0])], ifd1_at)
    return data


seeds = {
    "short-one": ("<", [(3, [6])]),
    "short-two": ("<", [(3, [6, 6])]),
    "short-three-big": (">", [(3, [6, 6, 6])]),
    "long-one": ("<", [(4, [6])]),
    "long-three-big": (">", [(4, [8, 8, 8])]),
    "byte-one": ("<", [(1, [6])]),
    "twice": ("<", [(3, [6, 6]), (3, [6])]),
}
for name, (order, orientations) in seeds.items():
    with open(os.path.join(out, name), "wb") as f:
        f.write(block(order, orientations))
with open(os.path.join(out, "in-exif-and-thumbnail"), "wb") as f:
    f.write(block("<", [(3, [6])], in_exif=True, thumbnail=True))
