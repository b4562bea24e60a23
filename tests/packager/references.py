#!/usr/bin/env python3
"""Every text id, frame name, scene file and sound that the game's code names is in the built package.

usage: references.py SOURCE_ROOT PACKAGE_DIR

Text ids: the named constants kText... (single ids and lists), and the ids given to the text lookups directly or
through a constant of the same file; a lookup's own table is checked where it is known ("string" for getString,
"uitext" for getString2 and uiText), either table otherwise. Frames: the names that the code gives literally to a
sprite, a nine-slice, a button or the frame cache, or keeps in a kFrame constant. Scene files: the names given to
the scene reader literally or in a kScene constant, and every literal "....ccbi".
Sounds: every literal "<folder>/<name>" whose folder is one of the package's sound folders.
Pictures named by the game data: the item icons, card pictures and bull-task heads.
Prints what is missing, with file and line, and then exits 1.
"""
import pathlib
import re
import sqlite3
import sys

COMMENT = re.compile(r'("(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])\')|//[^\n]*|/\*.*?\*/', re.S)
TEXT_CONSTANT = re.compile(r"\b(kText\w*)\s*=\s*(\d{4,})\b")  # sizes and child tags are shorter
# The first of a numbered run ("+ chapter") need not have a text of its own.
RUN_BASE = re.compile(r"(First|Base|Start)$")
TEXT_LIST = re.compile(r"\b(kText\w*)\s*\[[^\]]*\]\s*=\s*\{([^}]*)\}")
INT_CONSTANT = re.compile(r"\b(k\w+)\s*=\s*(\d+)\b")
TABLE_OF = {"getString": "string", "getString2": "uitext", "uiText": "uitext"}
# A file's own short-hand for a lookup: std::string text(int id) { return ...getString2(id); }
WRAPPER = re.compile(r"std::string\s+(\w+)\(int\s*\w*\)\s*(?:const\s*)?\{[^}]*?\b(getString2|getString)\(")
FRAME_CALL = re.compile(
    r"\b(?:createWithFrameName|setFrameName|getOrWarn)\(\s*\"([^\"]+)\"\s*\)"
    r"|\bsetBackgroundFrameName\([^,()]+,\s*\"([^\"]+)\"\s*\)"
    r"|\bFrameCache::instance\(\)\.get\(\s*\"([^\"]+)\"\s*\)"
    r"|\b(?:GetFrameByName|getIconFrameByName)\(\s*\"([^\"]+)\"\s*[,)]"
    r"|\bk\w*Frame\w*\s*=\s*\"([^\"]+)\"")
SCENE = re.compile(r"\breadUiFromCCBI\(\s*\"([^\"]+)\"|\"([A-Za-z0-9_]+)\.ccbi\"|\bk\w*Scene\w*\s*=\s*\"([^\"]+)\"")
# The pictures that the game looks up by a table's cell: item icons, card pictures, bull-task heads.
PICTURE_COLUMNS = (("iteminfo", "icon"), ("card", "image"), ("BullTask", "icon"))
# A prefix or a format names a family, not one frame.
FAMILY = re.compile(r"[{%]|_$")


def strip_comments(text):
    # Keeps strings and line breaks, so that line numbers still hold.
    return COMMENT.sub(lambda m: m[1] if m[1] else re.sub(r"[^\n]", " ", m[0]), text)


def line_of(text, offset):
    return text.count("\n", 0, offset) + 1


def game_data(package):
    return sqlite3.connect(f"file:{package / 'Nelvar955.db'}?mode=ro", uri=True)


def package_texts(package):
    with game_data(package) as db:
        return {table: {row[0] for row in db.execute(f"SELECT id FROM {table}")} for table in ("string", "uitext")}


def table_pictures(package):
    with game_data(package) as db:
        for table, column in PICTURE_COLUMNS:
            key_column = next(db.execute(f"PRAGMA table_info({table})"))[1]
            for key, name in db.execute(f"SELECT {key_column}, {column} FROM {table}"):
                yield f"table {table}, row {key}", str(name)


def package_frames(package):
    # Sheet frames, and loose pictures, which the game names by their file's stem.
    frames = {picture.stem for picture in (package / "Art").rglob("*.png")}
    for sheet in (package / "Art").rglob("*.plist"):
        frames.update(re.findall(r'<frame\s+name="([^"]+)"', sheet.read_text(errors="replace")))
    return frames


def main():
    root, package = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])
    texts, frames = package_texts(package), package_frames(package)
    either = texts["string"] | texts["uitext"]
    scenes = {scene.stem for scene in package.rglob("*.ccbi")}
    # Sounds are named "<folder of Audio>/<name>", without the file's suffix.
    sounds = {f"{sound.parent.name}/{sound.stem}" for sound in (package / "Audio").rglob("*.*")}
    sound_name = re.compile(r"\"((?:" + "|".join(sorted({name.split("/")[0] for name in sounds})) + r")/\w+)\"")
    missing, checked = [], {"text": 0, "frame": 0, "scene": 0, "sound": 0}
    sources = sorted(p for p in (root / "Classes").rglob("*") if p.suffix in (".h", ".cpp"))
    code = {path: strip_comments(path.read_text(errors="replace")) for path in sources}
    for path, text in code.items():
        where = lambda offset: f"{path.relative_to(root)}:{line_of(text, offset)}"
        for match in TEXT_CONSTANT.finditer(text):
            checked["text"] += 1
            if int(match[2]) not in either and not RUN_BASE.search(match[1]):
                missing.append(f"{where(match.start())}: text {match[2]} ({match[1]})")
        for match in TEXT_LIST.finditer(text):
            for number in re.findall(r"\b\d+\b", match[2]):
                checked["text"] += 1
                if int(number) not in either:
                    missing.append(f"{where(match.start())}: text {number} (in {match[1]})")
        # A constant given to a lookup is resolved in its own file, or in the header beside it.
        constants = {}
        for sibling in (path.with_suffix(".h"), path):
            if sibling in code:
                constants.update((name, int(value)) for name, value in INT_CONSTANT.findall(code[sibling]))
        tables = dict(TABLE_OF)
        for sibling in (path.with_suffix(".h"), path):
            if sibling in code:
                tables.update((name, TABLE_OF[lookup]) for name, lookup in WRAPPER.findall(code[sibling]))
        lookup = re.compile(r"\b(" + "|".join(tables) + r")\(\s*(\d+|k\w+)\s*\)")
        for match in lookup.finditer(text):
            argument, table = match[2], tables[match[1]]
            number = int(argument) if argument.isdigit() else constants.get(argument)
            checked["text"] += number is not None
            if number is not None and number not in texts[table]:
                missing.append(f"{where(match.start())}: text {number} not in table {table}")
        for match in FRAME_CALL.finditer(text):
            name = next(group for group in match.groups() if group)
            checked["frame"] += 1
            if name not in frames and not FAMILY.search(name):
                missing.append(f"{where(match.start())}: frame {name}")
        for match in SCENE.finditer(text):
            name = next(group for group in match.groups() if group)
            checked["scene"] += 1
            if name not in scenes:
                missing.append(f"{where(match.start())}: scene file {name}")
        for match in sound_name.finditer(text):
            checked["sound"] += 1
            if match[1] not in sounds:
                missing.append(f"{where(match.start())}: sound {match[1]}")
    for where_, name in table_pictures(package):
        checked["frame"] += 1
        if name not in frames:
            missing.append(f"{where_}: picture {name}")
    for line in missing:
        print(line)
    print(f"{checked['text']} text ids and {checked['frame']} frame names, {checked['scene']} scene files and "
          f"{checked['sound']} sounds checked, {len(missing)} missing")
    return 1 if missing else 0


if __name__ == "__main__":
    sys.exit(main())
