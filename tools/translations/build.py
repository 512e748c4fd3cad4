#!/usr/bin/env python3
"""Writes content/locale/Locale.poop, the translations shipped with the game, from the tables here.

Dialogue and interface texts are written in Russian and English; every other language reads the
English text through the translator, which looks in the player's own cache first and then in this
shipped file. One table per language, tools/translations/<code>.json, maps each English text
exactly as the game asks for it (line breaks as real line breaks) to its translation.

    tools/translations/build.py            # writes content/locale/Locale.poop
    tools/translations/build.py --check    # fails when the shipped file differs from the tables
    tools/translations/build.py --missing  # lists every text of content/ a table lacks
"""
import json
import pathlib
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent.parent
TABLES = ROOT / "tools" / "translations"
SHIPPED = ROOT / "content" / "locale" / "Locale.poop"
CONTENT = [ROOT / "content" / "scenes", ROOT / "content" / "prefabs"]
# The languages the translator serves, in the game's order, by their cache codes.
CODES = ["it", "es", "fr", "de", "zh-TW", "zh-CN", "pt", "ja", "ko", "pl", "nl", "sv", "tr", "cs"]
TEXT = 1  # VariableLanguage's dataType for a text


def utf16_units(text):
    data = text.encode("utf-16-le")
    return [int.from_bytes(data[i : i + 2], "little") for i in range(0, len(data), 2)]


def text_hash(units):
    """The translator's cache hash over UTF-16 units (two interleaved djb2 halves)."""
    h1 = h2 = 5381
    i = 0
    while i < len(units) and units[i] != 0:
        h1 = ((h1 * 33) ^ units[i]) & 0xFFFFFFFF
        if i + 1 >= len(units) or units[i + 1] == 0:
            break
        h2 = ((h2 * 33) ^ units[i + 1]) & 0xFFFFFFFF
        i += 2
    h = (h1 + h2 * 1566083941) & 0xFFFFFFFF
    return h - (1 << 32) if h >= 1 << 31 else h


def texts_of(obj, path, out):
    """(object path, English text) for every text of the object and its children that the game
    hands to the translator: dialog phrases and labels with only Russian and English written."""
    here = f"{path}/{obj.get('name', '')}"
    for component in obj.get("components") or []:
        fields = component.get("fields") or {}
        if component.get("type") == "dialog":
            for phrase in fields.get("engPhrases") or []:
                out.append((here, phrase))
        elif component.get("type") == "VariableLanguage":
            if fields.get("dataType") in (TEXT, "Text") and not fields.get("strIt"):
                eng = fields.get("strEng", "")
                if eng.strip():
                    out.append((here, eng.replace("\\n", "\n")))
    for child in obj.get("children") or []:
        texts_of(child, here, out)


def content_texts():
    """{file name: [(object path, text)]} for every scene and prefab of the content."""
    found = {}
    for folder in CONTENT:
        for file in sorted(folder.glob("*.json")):
            data = json.loads(file.read_text(encoding="utf-8"))
            roots = data if isinstance(data, list) else [data]
            if isinstance(data, dict) and ("objects" in data or "templates" in data):
                roots = list(data.get("objects") or []) + list(data.get("templates") or [])
            out = []
            for root in roots:
                texts_of(root, "", out)
            found[f"{folder.name}/{file.name}"] = out
    return found


def tables():
    out = {}
    for code in CODES:
        file = TABLES / f"{code}.json"
        out[code] = json.loads(file.read_text(encoding="utf-8")) if file.exists() else {}
    return out


def shipped_text(tabs):
    items = {}
    for code, table in tabs.items():
        for english, translated in table.items():
            if not translated.strip():
                sys.exit(f"{code}.json: the translation of {english!r} is blank")
            key = text_hash(utf16_units(english + code))
            if key in items and items[key] != translated:
                sys.exit(f"{code}.json: {english!r} has the cache key of another text")
            items[key] = translated
    # Sorted by key, as the game writes its own cache, so that the file changes only where a
    # translation does.
    entries = [
        '{"key":%d,"value":[%s]}' % (key, ",".join(str(u) for u in utf16_units(items[key])))
        for key in sorted(items)
    ]
    return '{"items":[' + ",".join(entries) + "]}"


def missing(tabs):
    lines = []
    for file, found in content_texts().items():
        for path, text in found:
            lacking = [code for code in CODES if text not in tabs[code]]
            if lacking:
                lines.append(f"{file} {path}: {json.dumps(text, ensure_ascii=False)} lacks "
                             + " ".join(lacking))
    return lines


def main(argv):
    tabs = tables()
    if "--missing" in argv:
        lines = missing(tabs)
        print("\n".join(lines) if lines else "every text has all fourteen translations")
        return 1 if lines else 0
    text = shipped_text(tabs)
    if "--check" in argv:
        if not SHIPPED.exists() or SHIPPED.read_text(encoding="utf-8") != text:
            print(f"{SHIPPED.relative_to(ROOT)} is not what the tables give: "
                  "run tools/translations/build.py", file=sys.stderr)
            return 1
        return 0
    SHIPPED.parent.mkdir(parents=True, exist_ok=True)
    SHIPPED.write_text(text, encoding="utf-8")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
