#!/usr/bin/env python3
"""Writes the binary seeds of the fuzz targets into corpus/ (the text seeds there are written by hand).

Run it again after changing a format; each seed is a few dozen bytes, described where it is made."""
import struct
import zlib
from pathlib import Path

CORPUS = Path(__file__).resolve().parent / "corpus"


def write(target, name, data):
    folder = CORPUS / target
    folder.mkdir(parents=True, exist_ok=True)
    (folder / name).write_bytes(data)


def u8(v): return struct.pack("<B", v)
def u16(v): return struct.pack("<H", v)
def s16(v): return struct.pack("<h", v)
def u32(v): return struct.pack("<I", v)
def i32(v): return struct.pack("<i", v)


# ---- replies: a control byte (bit 0: fix the length prefix; bits 1-7: program length), the program, the body.
INT, DWORD, SHORT, WORD, BYTE, INT64, FLOAT, DOUBLE, TEXT, FIXED, COPY, BEGIN, END, NUMBER, LIST = range(15)


def text(s):
    b = s.encode()
    return i32(len(b)) + b


def reply(payload, result=0, error="", action=1204, st="", prefix=None):
    body = i32(result) + i32(0) + text(error) + i32(action) + text(st) + payload
    return i32(len(body) + 4 if prefix is None else prefix) + body


def record(content):
    return i32(len(content) + 4) + content


def reply_seed(name, program, body, fix=False):
    write("reply_reader", name, u8(len(program) << 1 | int(fix)) + bytes(program) + body)


hero = i32(7) + text("Aldric") + record(i32(3) + text("Moonsteel Blade"))
items = i32(2) + record(i32(11) + text("Ash Bow")) + record(i32(12) + text("Oak Shield"))
reply_seed("fields", [INT, TEXT, BEGIN, INT, TEXT, END, LIST], reply(hero + items))
reply_seed("numbers", [BYTE, WORD, SHORT, DWORD, INT64, FLOAT, DOUBLE, NUMBER, FIXED | 3 << 4, COPY | 5 << 4],
           reply(bytes(range(1, 41))))
reply_seed("expired", [INT], reply(b"", result=10001, error="Please log in again", st="2026-01-01 08:00:00"))
reply_seed("wrong_prefix", [INT, TEXT], reply(hero, prefix=999))
reply_seed("fixed_prefix", [LIST, LIST], reply(items, prefix=0), fix=True)
reply_seed("over_read", [BEGIN, BEGIN, INT, INT, INT, END, INT, END, END], reply(record(record(i32(1)) + i32(2))))
reply_seed("cut_header", [INT], i32(14) + i32(0) + i32(0) + i32(100))
reply_seed("empty", [], b"")


# ---- resource packs: the hash of a packaged name, as the game computes it.
def fast_hash(data):
    if not data:
        return 0
    m = 0xFFFFFFFF
    h = len(data)
    word = lambda i: data[i] | data[i + 1] << 8
    signed = lambda i: data[i] - 256 if data[i] > 127 else data[i]
    at = 0
    for _ in range(len(data) // 4):
        h = (h + word(at)) & m
        mixed = ((word(at + 2) << 11) ^ h) & m
        h = ((h << 16) ^ mixed) & m
        h = (h + (h >> 11)) & m
        at += 4
    rest = len(data) % 4
    if rest == 3:
        h = (h + word(at)) & m
        h ^= (h << 16) & m
        h ^= (signed(at + 2) << 18) & m
        h = (h + (h >> 11)) & m
    elif rest == 2:
        h = (h + word(at)) & m
        h ^= (h << 11) & m
        h = (h + (h >> 17)) & m
    elif rest == 1:
        h = (h + signed(at)) & m
        h ^= (h << 10) & m
        h = (h + (h >> 1)) & m
    h ^= (h << 3) & m
    h = (h + (h >> 5)) & m
    h ^= (h << 4) & m
    h = (h + (h >> 17)) & m
    h ^= (h << 25) & m
    h = (h + (h >> 6)) & m
    return h


def name_hash(name):
    return fast_hash(name.encode("utf-16-le"))


NAMES = ["package.ini", "Art/UI/mainui.ccbi", "texts/a.txt", "Audio/se/hit.ogg"]  # as in PackNames.h


def label(name):
    return name.encode()[:31].ljust(32, b"\0")


def pack(version, files, damage=None):
    """files: name -> content. `damage` replaces the compressed bytes of one entry."""
    entries = sorted((name_hash(n), n, c) for n, c in files.items())
    data_offset = 20 + 44 * len(entries)
    table, blocks = b"", b""
    for h, n, content in entries:
        block = zlib.compress(content, 9) if n != damage else b"not a zlib stream"
        table += u32(h) + u32(data_offset + len(blocks)) + u32(len(block)) + label(n)
        blocks += u32(len(content)) + block
    return b"OPK2" + u32(version) + u32(len(entries)) + u32(20) + u32(data_offset) + table + blocks


small = {"package.ini": b"scale=2\nversion=3\n", "texts/a.txt": b"Hello, hero.\n"}
write("resource_pack", "two_files", pack(3, small))
write("resource_pack", "damaged_entry", pack(3, small, damage="texts/a.txt"))
write("resource_pack", "cut_short", pack(3, small)[:70])
write("resource_pack", "bad_magic", b"OPK1" + pack(3, small)[4:])
write("resource_pack", "empty_pack", pack(1, {}))


def patch(from_version, to_version, added=(), changed=(), removed=()):
    """Each of added and changed: (name, content); removed: names."""
    def records(items, with_data):
        out = b""
        for item in items:
            name, content = item if with_data else (item, b"")
            block = zlib.compress(content, 9) if with_data else b""
            out += u32(name_hash(name)) + u32(len(content)) + u32(len(block)) + label(name) + block
        return out
    sections = [records(added, True), records(changed, True), records(removed, False)]
    counts = [len(added), len(changed), len(removed)]
    header, offset, body = u32(from_version) + u32(to_version), 32, b""
    for section, count in zip(sections, counts):
        header += u32(offset) + u32(count)
        offset += len(section)
        body += section
    return header + body


write("resource_patch", "add_change_remove",
      patch(1, 2, added=[("Art/UI/extra.ccbi", b"<scene/>")], changed=[("texts/a.txt", b"Changed text.\n")],
            removed=["Audio/se/hit.ogg"]))
write("resource_patch", "change_unknown", patch(1, 5, changed=[("nothing/here", b"x")]))
write("resource_patch", "wrong_version", patch(4, 5, removed=["package.ini"]))
write("resource_patch", "cut_short", patch(1, 2, added=[("Art/UI/extra.ccbi", b"<scene/>" * 8)])[:90])
write("resource_patch", "empty", patch(1, 1))


# ---- .bsprite: modules, frames, animations, pictures, each table a u16 count.
def bsprite(modules, frames, animations, pictures):
    out = u16(len(modules))
    for id, x, y, w, h in modules:
        out += u16(id) + u8(0) + u16(0) + u16(x) + u16(y) + u16(w) + u16(h)
    out += u16(len(frames))
    for id, placements in frames:
        out += u16(id) + u16(len(placements))
        for module, x, y in placements:
            out += u16(module) + s16(x) + s16(y) + u8(0)
    out += u16(len(animations))
    for id, entries in animations:
        out += u16(id) + u16(len(entries))
        for frame, time, x, y, flags in entries:
            out += u16(frame) + u16(time) + s16(x) + s16(y) + u8(flags)
    out += u16(len(pictures))
    for id, format, data in pictures:
        out += u16(id) + u8(format) + u32(len(data)) + data
    return out


png = b"\x89PNG\r\n\x1a\n"  # the reader keeps the picture's bytes; it does not decode them
effect = bsprite([(0, 0, 0, 4, 4), (1, 4, 0, 4, 4)], [(0, [(0, 0, 0)]), (1, [(1, -2, 3), (0, 0, 0)])],
                 [(0x3000, [(0, 2, 0, 0, 1), (1, 3, 1, -1, 0)]), (0x3001, [(1, 1, 0, 0, 0)])], [(0, 0, png)])
write("bsprite", "effect", effect)
write("bsprite", "cut_short", effect[:40])
write("bsprite", "undefined_module", bsprite([(0, 0, 0, 4, 4)], [(0, [(9, 0, 0)])], [], [(0, 0, png)]))
write("bsprite", "empty_frame", bsprite([], [(0, [])], [(0x3000, [(0, 1, 0, 0, 0)])], [(0, 1, b"\xff\xd8")]))
write("bsprite", "unknown_format", bsprite([], [], [], [(0, 7, png)]))
write("bsprite", "two_pictures", bsprite([], [], [], [(3, 0, png), (1, 1, b"\xff\xd8\xff")]))
