#!/usr/bin/env python3
"""Gives the bundled Poppins faces one typographic family.

The web-font build of Poppins names its weights as separate families
("Poppins Medium", "Poppins SemiBold", ...), so a font request for the family
"Poppins" at weight 500 finds only Regular and Bold. This adds the typographic
family (name id 16, "Poppins") and subfamily (name id 17, e.g. "Medium")
records to each face that lacks them, and rewrites the table checksums.
Faces that already carry the records are left byte-for-byte unchanged.

Usage: poppins_names.py assets/fonts/Poppins-*.ttf
"""

import struct
import sys

TYPOGRAPHIC_FAMILY = 16
TYPOGRAPHIC_SUBFAMILY = 17
FAMILY = "Poppins"


def checksum(data: bytes) -> int:
    data = data + b"\0" * (-len(data) % 4)
    return sum(struct.unpack(f">{len(data) // 4}I", data)) & 0xFFFFFFFF


def read_tables(font: bytes):
    sfnt_version, num_tables = struct.unpack(">IH", font[:6])
    tables = {}
    order = []
    for i in range(num_tables):
        tag, _, offset, length = struct.unpack(">4sIII", font[12 + 16 * i : 28 + 16 * i])
        tables[tag] = font[offset : offset + length]
        order.append((offset, tag))
    return sfnt_version, tables, [tag for _, tag in sorted(order)]


def parse_names(table: bytes):
    _, count, storage = struct.unpack(">HHH", table[:6])
    records = []
    for i in range(count):
        pid, eid, lid, nid, length, offset = struct.unpack(">HHHHHH", table[6 + 12 * i : 18 + 12 * i])
        records.append((pid, eid, lid, nid, table[storage + offset : storage + offset + length]))
    return records


def build_names(records) -> bytes:
    records = sorted(records, key=lambda r: r[:4])
    storage = b""
    entries = b""
    for pid, eid, lid, nid, text in records:
        entries += struct.pack(">HHHHHH", pid, eid, lid, nid, len(text), len(storage))
        storage += text
    header = struct.pack(">HHH", 0, len(records), 6 + 12 * len(records))
    return header + entries + storage


def build_font(sfnt_version: int, tables: dict, layout: list) -> bytes:
    num = len(tables)
    entry_selector = max(num.bit_length() - 1, 0)
    search_range = (1 << entry_selector) * 16
    header = struct.pack(">IHHHH", sfnt_version, num, search_range, entry_selector, num * 16 - search_range)
    tables = dict(tables)
    head = bytearray(tables[b"head"])
    head[8:12] = b"\0\0\0\0"  # checkSumAdjustment is computed over the finished file
    tables[b"head"] = bytes(head)

    offset = 12 + 16 * num
    placed = {}
    body = b""
    for tag in layout:
        data = tables[tag]
        placed[tag] = (offset + len(body), len(data))
        body += data + b"\0" * (-len(data) % 4)
    directory = b""
    for tag in sorted(tables):
        where, length = placed[tag]
        directory += struct.pack(">4sIII", tag, checksum(tables[tag]), where, length)
    font = bytearray(header + directory + body)
    head_at = placed[b"head"][0]
    font[head_at + 8 : head_at + 12] = struct.pack(">I", (0xB1B0AFBA - checksum(bytes(font))) & 0xFFFFFFFF)
    return bytes(font)


def patch(path: str) -> bool:
    font = open(path, "rb").read()
    sfnt_version, tables, layout = read_tables(font)
    records = parse_names(tables[b"name"])
    if any(r[3] == TYPOGRAPHIC_FAMILY for r in records):
        return False
    windows = [r for r in records if r[0] == 3 and r[3] == 1]
    if not windows:
        raise SystemExit(f"{path}: no Windows family name record")
    pid, eid, lid, _, family = windows[0]
    family = family.decode("utf-16-be")
    if not family.startswith(FAMILY):
        raise SystemExit(f"{path}: family {family!r} is not {FAMILY}")
    style = family[len(FAMILY) :].strip()
    if not style:  # Regular and Bold already sit in the family "Poppins"
        return False
    records.append((pid, eid, lid, TYPOGRAPHIC_FAMILY, FAMILY.encode("utf-16-be")))
    records.append((pid, eid, lid, TYPOGRAPHIC_SUBFAMILY, style.encode("utf-16-be")))
    tables[b"name"] = build_names(records)
    with open(path, "wb") as out:
        out.write(build_font(sfnt_version, tables, layout))
    return True


def main(paths):
    for path in paths:
        print(("patched " if patch(path) else "unchanged ") + path)


if __name__ == "__main__":
    main(sys.argv[1:])
