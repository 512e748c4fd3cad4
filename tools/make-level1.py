#!/usr/bin/env python3
"""Writes content/scenes/Level1.json, the flat, from the layout below.

The level is laid out here in code because its rooms repeat the same pieces (walls, floors,
backdrops, room zones); edit this file and run it again rather than the JSON:

    tools/make-level1.py            # writes content/scenes/Level1.json
    tools/make-level1.py --check    # fails when the committed scene differs
"""
import copy
import json
import pathlib
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
SCENE = ROOT / "content" / "scenes" / "Level1.json"
SPRITES = {s["name"] for s in json.loads((ROOT / "content" / "assets.json").read_text(encoding="utf-8"))["sprites"]}
SANDBOX = ROOT / "content" / "scenes" / "Sandbox.json"

F0 = 0.0  # the player's flat and the stairwell's ground floor
F1 = 14.64  # the neighbour's floor: six flights of the stairs sprite up
FC = -14.64  # the cellar
WALL_H = 12.0
DARK = [0.25, 0.23, 0.31, 1]
STONE = [0.847, 0.796, 0.722, 1]
INK = [0.169, 0.133, 0.2, 1]
EARTH = [0.58, 0.46, 0.36, 1]


def ref(path, component=None):
    r = {"object": path}
    if component:
        r["component"] = component
    return r


def ev(target, op, arg=None, component=None):
    e = {"target": target, "op": op}
    if component:
        e["component"] = component
    if arg is not None:
        e["arg"] = arg
    return e


def sprite(name, art, pos, order, scale=None, size=None, color=None, active=True, children=None):
    fields = {"sprite": art, "sortingOrder": order}
    if size:
        fields["drawMode"] = "sliced"
        fields["size"] = size
    if color:
        fields["color"] = color
    o = {"name": name, "position": pos, "components": [{"type": "SpriteRenderer", "fields": fields}]}
    if scale:
        o["scale"] = scale
    if not active:
        o["active"] = False
    if children:
        o["children"] = children
    return o


def zone(name, pos, size, center=None, on_enter=None, on_exit=None, targets=("Player",),
         active=True):
    trig = {"targets": [ref(t) for t in targets], "ignoreDisable": True}
    if on_enter:
        trig["OnEnter"] = on_enter
    if on_exit:
        trig["OnExit"] = on_exit
    o = {"name": name, "position": pos, "components": [
        {"type": "BoxCollider", "fields": {"size": size, "center": center or [0, size[1] / 2, 0]}},
        {"type": "SimpleTrigger", "fields": trig}]}
    if not active:
        o["active"] = False
    return o


def border(name, x, y):
    return {"name": name, "position": [x, y, 0], "components": [
        {"type": "Border"},
        {"type": "BoxCollider", "fields": {"size": [1, 4, 2], "center": [0, 1, 0]}}]}


def point(name, pos):
    return {"name": name, "position": pos}


def room_shell(prefix, x0, x1, y, wall_art, wall_color=None, floor=True):
    """The back wall, the floor boards and the skirting of one room."""
    w = x1 - x0
    cx = (x0 + x1) / 2
    if wall_art == "wall_flat":
        parts = [sprite(prefix + "_стена", wall_art, [cx, y + WALL_H / 2, 3], -80,
                        size=[w, WALL_H], color=wall_color)]
    else:
        parts = tiled(prefix + "_стена", wall_art, x0, x1, y, -80, wall_color)
    if floor:
        n = int(round(w / 8 + 0.49))
        for i in range(n):
            parts.append(sprite(f"{prefix}_пол_{i + 1}", "floor_boards",
                                [x0 + (i + 0.5) * w / n, y, 1], 3, scale=[w / (8 * n), 1, 1]))
        parts.append(sprite(prefix + "_плинтус", "skirting", [cx, y + 0.2, 1.2], -45, size=[w, 0.4]))
    return parts


def tiled(prefix, art, x0, x1, y, order, color=None, tile=10.0, z=3):
    """Copies of a tileable sprite side by side from x0 to x1, stretched a little to fit."""
    n = max(1, int(-(-(x1 - x0) // tile)))
    step = (x1 - x0) / n
    return [sprite(f"{prefix}_{i + 1}", art, [x0 + (i + 0.5) * step, y, z], order,
                   scale=[step / tile, 1, 1], color=color) for i in range(n)]


def backdrop(name, x0, x1, y):
    """The dark of a room seen from outside: what shows while its own sprites are faded out."""
    return sprite(name, "wall_flat", [(x0 + x1) / 2, y + WALL_H / 2, 3.1], -81,
                  size=[x1 - x0, WALL_H], color=DARK)


def room(name, children, start_enabled=False):
    o = {"name": name, "components": [{"type": "RoomManager", "fields": {"appearanceTime": 0.5}}],
         "children": children}
    return o


def room_zone(name, room_name, x0, x1, y, extras=()):
    """Shows the room while the player is in it; `extras` are objects that come and go with it."""
    return zone(name, [(x0 + x1) / 2, y, 0], [x1 - x0, 6, 2],
                on_enter=[ev(room_name, "EnableRoom", component="RoomManager"),
                          ev("Main Camera", "SetInertion", 4, component="Follow")] +
                [ev(e, "SetActive", True) for e in extras],
                on_exit=[ev(room_name, "DisableRoom", component="RoomManager")] +
                [ev(e, "SetActive", False) for e in extras])


def outline_of(art, outline):
    """The outline of a thing drawn as `art`: its own `<art>_outline` sprite where there is one,
    else the prefab's outline, scaled by `outline` when given."""
    if art + "_outline" in SPRITES:
        return [{"path": "Outline", "component": "SpriteRenderer", "fields": {"sprite": art + "_outline"}}]
    return [{"path": "Outline", "scale": outline}] if outline else []


def toilet(name, pos, goal, path, art=None, scale=None, bar="Прогресс_туалета", events_after=(),
           icon_height=None, outline=None):
    o = {"name": name, "prefab": "Toilet", "position": pos, "overrides": [
        {"path": "", "component": "Toilet", "fields": {"toiletBar": ref(bar), "goalNumber": goal}},
        {"path": "ToiletZone", "component": "SimpleTrigger", "fields": {"bonusCloud": ref("BonusCloud")}},
        # a wide zone: the toilet is found without fiddling to the inch
        {"path": "", "component": "BoxCollider", "fields": {"size": [3.2 / (scale[0] if scale else 1), 3, 2]}}]}
    if scale:
        o["scale"] = scale
    if events_after:
        o["overrides"].append({"path": "", "component": "InteractObject", "fields": {"Events": [
            [ev(path, "Activate", component="Toilet")] + list(events_after)]}})
    if art:
        o["overrides"] += [{"path": "Вид", "component": "SpriteRenderer", "fields": {"sprite": art}}]
        o["overrides"] += outline_of(art, outline)
    if icon_height:
        o["overrides"].append({"path": "IconPoint", "position": [0, icon_height, 0]})
    return o


def dialog(name, pos, size, persons, lines, offset, action=None, active=True, stop_on_exit=False):
    """lines: (english, russian, clip) per phrase, spoken by persons in turn."""
    fields = {"stopOnExit": stop_on_exit, "persons": [ref(p) for p in persons],
              "rusPhrases": [l[1] for l in lines], "engPhrases": [l[0] for l in lines],
              "rusSounds": [l[2] + "_ru" for l in lines], "engSounds": [l[2] for l in lines],
              "dialogCloud": ref("Облако_реплики"), "maxStrLen": 16, "mixer": "GameMixer",
              "offset": offset}
    if action:
        fields["Action"] = action
    o = {"name": name, "position": pos, "components": [
        {"type": "BoxCollider", "fields": {"size": size, "center": [0, size[1] / 2, 0]}},
        {"type": "dialog", "fields": fields}]}
    if not active:
        o["active"] = False
    return o


def door(name, x, y, events, block=False, on_block=None, art=None, outline=None):
    o = {"name": name, "prefab": "Door", "position": [x, y, 0], "overrides": [
        {"path": "", "component": "InteractObject", "fields": {"Events": [events], "block": block}},
        {"path": "", "component": "BoxCollider", "fields": {"size": [3, 3, 2]}}]}
    if on_block:
        o["overrides"][0]["fields"]["OnBlock"] = on_block
    if art:
        o["overrides"] += [{"path": "", "component": "SpriteRenderer", "fields": {"sprite": art}}]
        o["overrides"] += outline_of(art, outline)
    return o


def through_door(name, x, y, destination, room_from, room_to, **kw):
    """A door in the back wall that takes the player to another room."""
    events = [ev("Player", "Teleport", ref(destination), component="NPCController"),
              ev("Main Camera", "SetInertion", 60, component="Follow")]
    if room_to:
        events.append(ev(room_to, "EnableRoom", component="RoomManager"))
    if room_from:
        events.append(ev(room_from, "DisableRoom", component="RoomManager"))
    return door(name, x, y, events, **kw)


def window(name, x, y, order=-60):
    return sprite(name, "window", [x, y + 3.4, 2], order)


def curtains(name, x, y):
    """Two cloth curtains hanging from a window's top, stirred by a draught. Cloth is no sprite
    a room fades, so they are switched on and off with their room."""
    out = []
    for side, dx, speed in [("левая", -2.3, 0.7), ("правая", 0.9, 0.9)]:
        out.append({"name": f"{name}_{side}", "active": False, "position": [x + dx, y + 8.5, 1.95],
                    "components": [
                        {"type": "Cloth", "fields": {"size": [1.4, 5.0], "columns": 4, "rows": 8,
                                                      "pinnedEdge": 0, "useGravity": True,
                                                      "color": [0.86, 0.45, 0.36, 1]}},
                        {"type": "Wind", "fields": {"amplitude": 0.35, "speed": speed}}]})
    return out


def build():
    sandbox = json.loads(SANDBOX.read_text(encoding="utf-8"))
    by_name = {o["name"]: o for o in sandbox["objects"]}
    objects = []

    # ---- outside: the morning sky, far blocks of flats and trees, slower the farther ----
    outside = [{"name": "Небо", "position": [45, -40, 9], "scale": [9, 5, 1], "components": [
        {"type": "SpriteRenderer", "fields": {"sprite": "morning_sky", "sortingOrder": -100}},
        {"type": "Background", "fields": {"distant": 0.95}}]}]
    # The far blocks and trees stand on a far ground of their own, so that no sky shows under
    # them whichever floor the camera is at.
    outside.append({"name": "Земля_вдали", "position": [45, -29, 8], "components": [
        {"type": "SpriteRenderer", "fields": {"sprite": "wall_flat", "sortingOrder": -97, "drawMode": "sliced",
                                              "size": [300, 60], "color": [0.84, 0.93, 0.94, 1]}},
        {"type": "Background", "fields": {"distant": 0.75}}]})
    for i, x in enumerate([-45, -15, 15, 45, 75, 105, 135]):
        outside.append({"name": f"Дома_вдали_{i + 1}", "position": [x, 0, 8], "components": [
            {"type": "SpriteRenderer", "fields": {"sprite": "blocks_far", "sortingOrder": -98}},
            {"type": "Background", "fields": {"distant": 0.75}}]})
    for i, x in enumerate([-45, -15, 15, 45, 75, 105, 135]):
        outside.append({"name": f"Деревья_{i + 1}", "position": [x, -1.5, 7], "components": [
            {"type": "SpriteRenderer", "fields": {"sprite": "trees_far", "sortingOrder": -96}},
            {"type": "Background", "fields": {"distant": 0.5}}]})
    for i, (x, y) in enumerate([(-30, 16), (10, 24), (50, 14), (90, 28), (125, 18)]):
        outside.append({"name": f"Облако_{i + 1}", "position": [x, y, 8.5], "components": [
            {"type": "SpriteRenderer", "fields": {"sprite": "cloud_sky", "sortingOrder": -99}},
            {"type": "Background", "fields": {"distant": 0.9}}]})
    objects += outside

    # ---- the courtyard past both ends of the block: pavement, lawn, trees, lamps, benches ----
    yard = [sprite("Земля", "block", [45, -20.5, 4], -90, size=[300, 40], color=EARTH),
            sprite("Газон", "block", [45, 0.05, 4], -89, size=[300, 0.6], color=[0.62, 0.76, 0.52, 1]),
            sprite("Тротуар", "block", [45, -0.3, 4], -88, size=[300, 0.7], color=[0.8, 0.78, 0.74, 1])]
    for i, (x, s) in enumerate([(-23, 0.85), (-36.5, 0.75), (111, 0.8), (125.5, 0.85)]):
        yard.append(sprite(f"Дерево_{i + 1}", "courtyard_tree", [x, 0, 4], -87, scale=[s, s, 1]))
    for i, x in enumerate([-29, 117.5]):
        yard.append(sprite(f"Фонарь_{i + 1}", "street_lamp", [x, 0, 4], -86))
    for i, x in enumerate([-32.4, 120.9]):
        yard.append(sprite(f"Скамейка_{i + 1}", "courtyard_bench", [x, 0, 4], -85))
    # The cellar's pipes carry on into the ground past the block's east end.
    yard += tiled("Трубы_в_земле", "pipes", 81.8, 131.8, FC + 9.8, -89, z=4)
    objects.append({"name": "Двор", "children": yard})

    # ---- the building's shell: outer walls, ceilings and slabs between the floors ----
    shell = []
    for nm, x0, x1, y in [("Перекрытие_квартиры", -17, 46, F0 + WALL_H),
                          ("Перекрытие_соседа", 74, 105, F1 + WALL_H),
                          ("Перекрытие_подвала", 29, 81, FC + WALL_H),
                          ("Крыша_подъезда", 46, 82, F1 + WALL_H)]:
        shell.append(sprite(nm, "block", [(x0 + x1) / 2, y + 1.3, 1], -30, size=[x1 - x0, 2.64], color=STONE))
    for nm, x, y0, y1 in [("Стена_west", -17, FC - 1, F0 + WALL_H + 2.6),
                          ("Стена_east_соседа", 105, F1 - 1, F1 + WALL_H + 2.6),
                          ("Стена_west_подвала", 29, FC - 1, FC + WALL_H + 2.6),
                          ("Стена_east_подвала", 81, FC - 1, FC + WALL_H + 2.6)]:
        shell.append(sprite(nm, "block", [x, (y0 + y1) / 2, 1], -30, size=[1.6, y1 - y0], color=STONE))
    shell.append(sprite("Фундамент", "block", [32, FC - 3, 1], 3, size=[100, 6], color=[0.55, 0.5, 0.47, 1]))
    shell.append(sprite("Фасад_над_квартирой", "wall_flat", [14.5, F1 + 6, 3], -80, size=[63, 12],
                        color=[0.9, 0.84, 0.74, 1]))
    for i, x in enumerate([4, 20, 36]):
        shell.append(sprite(f"Окно_сверху_{i + 1}", "window", [x, F1 + 3.4, 2], -60, color=[0.9, 0.86, 0.8, 1]))
    shell.append(sprite("Перекрытие_первого", "block", [44, F0 - 1.32, 1], 3, size=[123.6, 2.64], color=STONE))
    shell.append(sprite("Карниз", "block", [75.8, F1 + WALL_H + 2.9, 1], -30, size=[61.2, 0.6],
                        color=[0.7, 0.64, 0.58, 1]))
    # Under the neighbour's flat another flat nobody goes into, its lights off.
    shell.append(backdrop("Квартира_под_соседом", 82, 105, F0))
    shell.append(sprite("Пол_соседа", "block", [93.5, F1 - 1.32, 1], 3, size=[23, 2.64], color=STONE))
    shell.append(sprite("Стена_east_низ", "block", [105, (F0 - 1 + F1) / 2, 1], -30, size=[1.6, F1 + 1],
                        color=STONE))
    # Under the player's flat the rest of the cellar, unlit: nobody goes there.
    shell.append(backdrop("Подвал_под_квартирой", -17, 29, FC))
    objects.append({"name": "Дом", "children": shell})

    # ---- the family bathroom (a room of its own, behind the hall's door) ----
    bx0, bx1 = -16, -2
    objects.append(backdrop("Темнота_ванной", bx0, bx1, F0))
    bath = room_shell("Ванная", bx0, bx1, F0, "wall_flat", [0.93, 0.95, 0.97, 1])
    bath += [sprite(f"Плитка_{i + 1}", "tiles", [bx0 + i * 4, F0, 2.5], -75) for i in range(4)]
    bath += [
        sprite("Ванна", "bathtub", [-7.6, F0, 1.5], -50, scale=[0.8, 0.9, 1]),
        sprite("Зеркало", "mirror", [-10.4, F0 + 7.6, 2], -60),
        sprite("Полотенце", "towel", [-14.6, F0 + 8.6, 2], -60),
        sprite("Раковина", "sink", [-10.4, F0, 1.6], -51),
        sprite("Люстра", "ceiling_lamp", [-9, F0 + 12, 2], -60),
        toilet("Toilet", [-13.0, F0, 0], 0, "Ванная/Toilet"),
        point("Выход", [-5.6, F0, 0]),
        through_door("Дверь_из_ванной", -3.6, F0, "Прихожая/Дверь_ванной_место", "Ванная", "Прихожая"),
    ]
    objects.append(room("Ванная", bath))
    objects += [border("Стена_ванной_слева", bx0 + 0.8, F0), border("Стена_ванной_справа", bx1 - 0.6, F0)]

    # ---- the kitchen: the code of the cellar safe is on the note on the fridge ----
    kx0, kx1 = 0, 14
    kitchen = room_shell("Кухня", kx0, kx1, F0, "wall_kitchen")
    kitchen += [
        sprite("Холодильник", "fridge", [2.7, F0, 1.6], -52, children=[
            sprite("Записка", "note_code", [-0.1, 5.2, -0.02], -51)]),
        sprite("Плита_и_шкафчики", "kitchen_counter", [7.6, F0, 1.5], -50),
        sprite("Чайник", "kettle", [9.4, F0 + 3.5, 1.45], -49),
        sprite("Стол", "kitchen_table", [12.2, F0, 1.4], -48, scale=[0.8, 1, 1]),
        window("Окно_кухни", 7.6, F0 + 2.4),
        sprite("Люстра_кухни", "ceiling_lamp", [7, F0 + 12, 2], -60),
    ]
    objects.append(room("Кухня", kitchen))
    objects += curtains("Шторы_кухни", 7.6, F0 + 2.4)
    objects.append(border("Стена_кухни", 0.8, F0))

    # ---- the bedroom: the player wakes up here; the kid and his potty ----
    sx0, sx1 = 14, 28
    bedroom = room_shell("Спальня", sx0, sx1, F0, "wall_bedroom")
    bedroom += [
        sprite("Ковёр", "rug", [21, F0 + 0.05, 1.3], -46),
        sprite("Кровать", "bed", [22, F0, 1.5], -50),
        sprite("Шкаф", "wardrobe", [26.3, F0, 1.6], -52),
        sprite("Кубики", "toy_blocks", [18.4, F0, 1.2], -44),
        window("Окно_спальни", 19.4, F0 + 2),
        sprite("Люстра_спальни", "ceiling_lamp", [21, F0 + 12, 2], -60),
        toilet("Горшок", [15.8, F0, 0], 3, "Спальня/Горшок", art="potty",
               icon_height=2.2, bar="Бар_горшка/Прогресс_туалета",
               events_after=[ev("Разговор_с_малышом", "SetActive", True)]),
    ]
    # The kid belongs to his room: he fades with it when the player leaves.
    bedroom.append({"name": "Малыш", "prefab": "Kid", "position": [25.2, F0, 0.4],
                    "overrides": [{"path": "", "component": "NPCController", "fields": {
                        "isLeftOnStart": True}}]})
    objects.append(room("Спальня", bedroom))
    objects += curtains("Шторы_спальни", 19.4, F0 + 2)
    objects.append(backdrop("Темнота_кухни", kx0, kx1, F0))
    objects.append(backdrop("Темнота_спальни", sx0, sx1, F0))
    objects.append(backdrop("Темнота_прихожей", 28, 46, F0))
    for nm, x in [("Простенок_кухни", 14), ("Простенок_прихожей", 28), ("Простенок_подъезда", 46)]:
        objects.append(sprite(nm, "block", [x, F0 + 7.5, 1.1], -30, size=[0.8, 9], color=STONE))
    objects.append(sprite("Стена_ванной_и_кухни", "block", [-1, F0 + 6, 1], -30, size=[2.2, 12.4],
                          color=STONE))

    # ---- the hall: Granny in the bathroom, the front door to the stairwell ----
    hx0, hx1 = 28, 46
    hall = room_shell("Прихожая", hx0, hx1, F0, "wall_hall")
    hall += [
        sprite("Вешалка", "coat_rack", [30.6, F0, 1.6], -52),
        sprite("Обувница", "shoe_rack", [33.6, F0, 1.5], -50),
        sprite("Картина_прихожей", "picture", [34.4, F0 + 7.6, 2], -60),
        sprite("Люстра_прихожей", "ceiling_lamp", [37, F0 + 12, 2], -60),
        sprite("Цветок_прихожей", "plant", [44.6, F0, 1.5], -50, children=[]),
        point("Дверь_ванной_место", [43, F0, 0]),
        point("Кухня_место", [8, F0, 0.4]),
    ]
    objects.append(room("Прихожая", hall, True))
    objects.append(through_door("Дверь_ванной", 40, F0, "Ванная/Выход", "Прихожая", "Ванная", block=True))

    # ---- the stairwell: letterboxes, the cellar door, stairs up to the neighbour ----
    wx0, wx1 = 46, 82
    stair = tiled("Подъезд_стена", "wall_stairwell", wx0, wx1, F0, -80)
    stair += tiled("Подъезд_стена_середина", "wall_stairwell", wx0, wx1, F0 + 2.64, -81)
    stair += tiled("Подъезд_стена_верх", "wall_stairwell", wx0, wx1, F1, -79)
    stair += tiled("Подъезд_пол", "floor_boards", wx0, 52, F0, 3, tile=8, z=1)
    stair += tiled("Площадка_пол", "floor_boards", 74.3, wx1, F1, 3, tile=8, z=1)
    stair += [sprite(f"Лестница_{i + 1}", "stairs", [52 + 3.72 * i, F0 + 2.44 * i, 1], 3) for i in range(6)]
    stair += [
        sprite("Перила", "stair_railing", [52 + 3.72 * 5 + 4, F0 + 2.44 * 5, 0.9], 4),
        sprite("Почтовые_ящики", "letterboxes", [48.4, F0 + 2.6, 2], -58),
        sprite("Батарея", "radiator", [79.4, F1, 1.8], -55),
        sprite("Окно_подъезда", "window_stairwell", [62, F0 + 6.4, 2], -60),
        sprite("Окно_подъезда_2", "window_stairwell", [77, F1 + 4.6, 2], -60),
        sprite("Лампа_подъезда", "bare_bulb", [66, F1 + 12, 2], -60),
        sprite("Дверь_соседа_рама", "door_flat", [81.2, F1, 2.2], -60),
    ]
    objects.append({"name": "Подъезд", "children": stair})
    objects.append({"name": "Ступени", "position": [52, F0, 0], "components": [
        {"type": "BoxCollider", "fields": {"center": [11.16, 7.32, 0], "size": [22.32, 16.64, 2]}},
        {"type": "Stairs", "fields": {"leftStair": ref("Ступени/Низ"), "rightStair": ref("Ступени/Верх")}}],
        "children": [point("Низ", [0, 0, 0]), point("Верх", [22.32, F1, 0])]})
    objects.append(through_door("Дверь_в_подвал", 49.6, F0, "Подвал/Вход", None, "Подвал", art="door_metal"))

    # The neighbour's newspaper sticks out of his letterbox.
    objects.append({"name": "Газета", "position": [47.6, F0 + 2.9, 1.8], "components": [
        {"type": "SpriteRenderer", "fields": {"sprite": "newspaper", "sortingOrder": 2}},
        {"type": "BoxCollider", "fields": {"center": [0, -1.2, -1.8], "size": [1.6, 4, 2]}},
        {"type": "InteractObject", "fields": {"type": 2, "iconPosition": ref("Газета/IconPoint"),
                                              "outline": [ref("Газета/Outline", "SpriteRenderer")],
                                              "Events": [[
                                                  ev("Газета", "SetActive", False),
                                                  ev("Разговор_с_соседом", "SetActive", False),
                                                  ev("Сосед_благодарит", "SetActive", True)]]}}],
        "children": [point("IconPoint", [0, 1.6, 0]),
                     {"name": "Outline", "tag": "Outline", "components": [
                         {"type": "SpriteRenderer", "enabled": False,
                          "fields": {"sprite": "newspaper_outline", "sortingOrder": 1}}]}]})

    # ---- the neighbour's flat, one floor up ----
    nx0, nx1 = 82, 94
    objects.append(backdrop("Темнота_соседа", nx0, 104, F1))
    flat = room_shell("Сосед", nx0, nx1, F1, "wall_neighbour")
    flat += [
        sprite("Телевизор", "tv", [84.4, F1, 1.5], -50),
        sprite("Кресло", "armchair", [88.6, F1, 1.4], -49),
        sprite("Книжный_шкаф", "bookshelf", [92.1, F1, 1.6], -52),
        sprite("Картина_соседа", "picture", [86.4, F1 + 8, 2], -60),
        sprite("Люстра_соседа", "ceiling_lamp", [88, F1 + 12, 2], -60),
    ]
    flat += room_shell("Санузел_соседа", nx1, 104, F1, "wall_flat", [0.9, 0.94, 0.97, 1])
    flat += [sprite(f"Плитка_соседа_{i + 1}", "tiles", [nx1 + i * 4, F1, 2.5], -75) for i in range(3)]
    flat += [sprite("Раковина_соседа", "sink", [101.6, F1, 1.5], -50),
             sprite("Зеркало_соседа", "mirror", [101.6, F1 + 7.6, 2], -60),
             toilet("Toilet", [98, F1, 0], 1, "Квартира_соседа/Toilet",
                    events_after=[ev("Сосед", "SetWalkSpeed", 0.9, component="NPCController"),
                                  ev("Сосед", "FollowPoint", 1, component="NPCController")])]
    objects.append(room("Квартира_соседа", flat))
    objects.append({"name": "Дверь_санузла", "position": [94, F1, 0], "components": [
        {"type": "SpriteRenderer", "fields": {"sprite": "door", "sortingOrder": 5}},
        {"type": "Border"},
        {"type": "BoxCollider", "fields": {"size": [1, 4, 2], "center": [-0.6, 1, 0]}}]})
    objects.append(border("Стена_соседа", 103.4, F1))
    objects.append({"name": "Сосед_путь", "children": [
        point("У_дивана", [88, F1, 0.3]), point("У_туалета", [96.6, F1, 0.3])]})

    # ---- the cellar: the old WC, rats, washing line, the safe and the caretaker's WC ----
    cx0, cx1 = 30, 72
    objects.append(backdrop("Темнота_подвала", cx0, 80, FC))
    cellar = room_shell("Подвал", cx0, cx1, FC, "wall_cellar")
    cellar += tiled("Трубы", "pipes", cx0, cx1, FC + 9.8, -59, z=2)
    cellar += [
        sprite("Лампочка_1", "bare_bulb", [40, FC + 12, 2], -58),
        sprite("Лампочка_2", "bare_bulb", [60, FC + 12, 2], -58),
        sprite("Котёл", "boiler", [46.5, FC, 1.6], -52),
        sprite("Ящики", "crates", [63, FC, 1.5], -50),
        sprite("Ящики_2", "crates", [32.6, FC, 1.5], -50, scale=[0.8, 0.8, 1]),
        sprite("Верёвка", "washing_line", [57.5, FC + 8.2, 2], -57),
        toilet("Toilet", [36, FC, 0], 2, "Подвал/Toilet", art="old_wc",
               icon_height=7.4, bar="Бар_подвала/Прогресс_туалета"),
        point("Вход", [52.6, FC, 0]),
        point("leftRatPos", [31, FC, 0.2]),
        point("rightRatPos", [70, FC, 0.2]),
        sprite("Норка", "rat_hole", [44, FC, 0.2], -40),
        sprite("Норка_2", "rat_hole", [58, FC, 0.2], -40),
    ]
    # The washing sways on its line: each piece bobs about its peg at its own pace.
    for i, (x, art) in enumerate([(55, "washing_sock"), (57.2, "washing_shirt"), (59.6, "washing_sock"),
                                  (61.2, "washing_shirt")]):
        cellar.append({"name": f"Бельё_{i + 1}", "position": [x, FC + 8.2, 1.95], "components": [
            {"type": "SpriteRenderer", "fields": {"sprite": art, "sortingOrder": -56}},
            {"type": "Juggle", "fields": {"speed": 1.1 + 0.35 * i, "amplitude": 0.12}}]})
    objects.append(room("Подвал", cellar))
    objects.append(border("Стена_подвала", 30.8, FC))
    objects.append({"name": "Дверь_каморки", "position": [72, FC, 0], "components": [
        {"type": "SpriteRenderer", "fields": {"sprite": "door_metal", "sortingOrder": 5}},
        {"type": "Border"},
        {"type": "BoxCollider", "fields": {"size": [1, 4, 2], "center": [-0.6, 1, 0]}}]})
    closet = room_shell("Каморка", 72, 80, FC, "wall_flat", [0.78, 0.8, 0.82, 1])
    closet += [toilet("Toilet", [77, FC, 0], 4, "Каморка/Toilet", art="toilet_caretaker"),
               sprite("Лампочка_каморки", "bare_bulb", [76, FC + 12, 2], -58)]
    objects.append(room("Каморка", closet))
    objects.append(border("Стена_каморки", 79.4, FC))
    objects.append(through_door("Дверь_из_подвала", 50, FC, "Подъезд_у_двери", "Подвал", None,
                                art="door_metal"))
    objects.append(point("Подъезд_у_двери", [52.2, F0, 0]))

    # A rat under the feet near its hole makes the player jump back.
    objects.append(zone("Крыса_под_ногами", [44, FC, 0], [1.2, 4, 2], on_enter=[
        ev("Player", "FollowPoint", 0, component="NPCController"),
        ev("Player", "PlayClip", "rat_squeak_1", component="AudioSystem"),
        ev("Крыса_под_ногами", "SetActive", False)]))
    objects.append(point("Отскок", [46.5, FC, 0]))

    objects.append({"name": "Крысы", "components": [{"type": "RatSpawnSystem", "fields": {
        "ratSprite": "rat", "ratSpeed": 5, "item": ref("Крошка"),
        "holePositions": [ref("Подвал/Норка"), ref("Подвал/Норка_2")], "timeToRun": 0.3}}]})

    # The wall safe: the code is on the note on the fridge; the key opens the caretaker's WC.
    safe = copy.deepcopy(by_name["Сейф"])
    safe["position"] = [66.6, FC + 7.6, 1.9]
    # Hung above the player's head, where it shows; its zone and the key's reach the floor.
    safe["components"][0]["fields"] = {"center": [-0.336, -4.6, -1.9], "size": [2.4, 8, 2]}
    key = safe["children"][1]["children"][0]
    key["components"][2]["fields"] = {"center": [0.557, -3.3, -1.364], "size": [0.571, 5.7, 1.429]}
    key["components"][3]["fields"]["OnEnter"] = [
        ev("Сейф/Открытый/Ключ", "AddKey", component="Key"),
        ev("Player", "PlayClip", "key_pickup", component="AudioSystem"),
        ev("Дверь_каморки", "Deactivate", component="Border"),
        ev("Дверь_каморки", "SetActive", False),
        ev("Сейф/Открытый/Ключ", "SetActive", False)]
    canvas = safe["children"][3]
    canvas["position"] = [-66.6, -(FC + 7.6), -1.9]
    objects.append(safe)

    # ---- characters ----
    objects.append({"name": "Бабушка", "prefab": "Granny", "position": [40.5, F0, 0.6],
                    "scale": [0.9, 0.9, 0.9], "overrides": [
                        {"path": "", "component": "NPCController", "fields": {
                            "points": [ref("Прихожая/Кухня_место")],
                            "Actions": [[ev("Бабушка", "SetTarget", ref("Player"), component="NPCController")]]}}]})
    objects.append({"name": "Сосед", "prefab": "Neighbour", "position": [82.6, F1, 0.3], "tag": "enemy",
                    "overrides": [{"path": "", "component": "NPCController", "fields": {
                        "points": [ref("Сосед_путь/У_дивана"), ref("Сосед_путь/У_туалета")],
                        "Actions": [[ev("Сосед", "SetTarget", ref("Player"), component="NPCController")], []],
                        "isLeftOnStart": True}}]})
    objects.append({"name": "Дворник", "prefab": "Caretaker", "position": [70, F0, 0.5], "tag": "enemy",
                    "overrides": [{"path": "", "component": "NPCController", "fields": {
                        "walkSpeed": 2.4,
                        "points": [ref("Дворник_путь/У_подвала"), ref("Дворник_путь/В_подвале"),
                                   ref("Дворник_путь/У_туалета"), ref("Дворник_путь/Обход")],
                        "Actions": [[ev("Дворник", "Teleport", ref("Дворник_путь/В_подвале"), component="NPCController"),
                                     ev("Дворник", "FollowPath", 2, component="NPCController")],
                                    [], [ev("Дворник", "FollowPath", 3, component="NPCController")]],
                        "isLeftOnStart": True}}]})
    objects.append({"name": "Дворник_путь", "children": [
        point("У_подвала", [49.6, F0, 0.5]), point("В_подвале", [50, FC, 0.5]),
        point("У_туалета", [76.4, FC, 0.5]), point("Обход", [64, FC, 0.5])]})
    objects.append({"name": "Часы_дворника", "components": [{"type": "Timer", "fields": {
        "timeLeft": 55, "Actions": [ev("Дворник", "FollowPath", 0, component="NPCController")]}}]})

    # ---- conversations ----
    objects.append(dialog("Пробуждение", [21, F0, 0], [6, 6, 4], ["Player"], [
        ("Oh no. Oh no no no. Toilet. Now!", "Ой-ой-ой. Срочно в туалет!", "voice_l1_wake")],
        [-0.4, 7.4, 0]))
    objects.append(dialog("Разговор_с_бабушкой", [39, F0, 0], [16, 6, 4], ["Player", "Бабушка"], [
        ("Granny! Are you in there?", "Бабуля! Ты там надолго?", "voice_l1_granny_1"),
        ("I'm setting my curls, dear.", "Я кудри накручиваю, внучек.", "voice_l1_granny_2"),
        ("How long is that?", "И сколько это будет?", "voice_l1_granny_3"),
        ("Half a minute. Ask the neighbour upstairs!", "Полминутки. Спроси соседа сверху!", "voice_l1_granny_4")],
        [-0.4, 7.4, 0]))
    objects.append(zone("Прихожая_начало", [30, F0, 0], [1, 6, 2],
                        on_enter=[ev("Бабушка_выходит", "SetActive", True)]))
    objects.append({"name": "Бабушка_выходит", "active": False, "components": [{"type": "Timer", "fields": {
        "timeLeft": 28, "Actions": [
            ev("Бабушка", "FollowPath", 0, component="NPCController"),
            ev("Дверь_ванной", "BlockOff", component="InteractObject"),
            ev("Бабушка", "DashZAxe", -0.2, component="NPCController")]}}]})
    objects.append(dialog("Разговор_с_соседом", [77, F1, 0], [4, 6, 4], ["Player", "Сосед"], [
        ("Neighbour! May I use your loo?", "Сосед! Можно к вам в туалет?", "voice_l1_neighbour_1"),
        ("My paper first! It's in my letterbox downstairs!",
         "Сначала газету! Она в ящике внизу!", "voice_l1_neighbour_2")],
        [-0.4, 7.4, 0]))
    objects.append(dialog("Сосед_благодарит", [80, F1, 0], [12, 6, 4], ["Player", "Сосед"], [
        ("Your paper, sir!", "Вот ваша газета, сосед!", "voice_l1_neighbour_3"),
        ("Splendid! Loo's at the back, don't be long!", "Чудно, туалет в конце, только недолго!",
         "voice_l1_neighbour_4")],
        [-0.4, 7.4, 0], active=False, action=[
            ev("Дверь_санузла", "Deactivate", component="Border"),
            ev("Дверь_санузла", "SetActive", False),
            ev("Сосед", "FollowPoint", 0, component="NPCController")]))
    objects.append(dialog("Разговор_с_малышом", [15.8, F0, 0], [3, 6, 4], ["Спальня/Малыш", "Player"], [
        ("Hey! That's MY potty!", "Эй! Это МОЙ горшок!", "voice_l1_kid_1"),
        ("Sorry, kid. Emergency!", "Прости, малыш. ЧП!", "voice_l1_kid_2")],
        [-0.4, 3.8, 0], active=False))
    objects.append(dialog("Записка", [3, F0, 0], [3, 6, 4], ["Player"], [
        ("Four-oh-five. The cellar safe, I bet.", "Четыре-ноль-пять. Сейф в подвале!", "voice_l1_note")],
        [-0.4, 7.4, 0]))
    objects.append(dialog("Каморка_закрыта", [70.6, FC, 0], [2, 6, 4], ["Player"], [
        ("Locked! The key must be in that safe!", "Заперто, ключ, наверно, в сейфе!", "voice_l1_locked")],
        [-0.4, 7.4, 0]))

    # ---- rooms come and go as the player walks ----
    objects += [
        room_zone("В_кухне", "Кухня", kx0, kx1 - 0.5, F0,
                  ["Шторы_кухни_левая", "Шторы_кухни_правая"]),
        room_zone("В_спальне", "Спальня", sx0 + 0.5, sx1 - 0.5, F0,
                  ["Шторы_спальни_левая", "Шторы_спальни_правая"]),
        room_zone("В_прихожей", "Прихожая", hx0 + 0.5, hx1, F0),
        room_zone("У_соседа", "Квартира_соседа", nx0, 104, F1),
        room_zone("В_подвале", "Подвал", cx0, cx1, FC),
        room_zone("В_каморке", "Каморка", cx1, 80, FC),
        room_zone("В_ванной", "Ванная", bx0, bx1, F0),
    ]

    # ---- the shared pieces: player, icons, camera, HUD, music, the periodic pause ----
    player = copy.deepcopy(by_name["Player"])
    player["position"] = [21, F0, 0]
    # The first skillcheck comes at 10 s (its warning a second before), then one every 10 to 15 s.
    player["overrides"][0]["fields"].update({"firstSkillTime": 9, "startSkillTime": 9, "endSkillTime": 14, "curPoopValue": 36})
    player["overrides"].append({"path": "", "component": "Timer", "fields": {"timeLeft": 110}})
    player["overrides"].append({"path": "", "component": "NPCController", "fields": {
        "points": [ref("Отскок")]}})
    objects.append(player)
    objects += [copy.deepcopy(by_name[n]) for n in ["Иконка_дверь", "Иконка_диалоги", "Иконка_рука", "Иконка_туалет"]]
    camera = copy.deepcopy(by_name["Main Camera"])
    camera["position"] = [21, F0 + 2, -10]
    # The view sits a little higher than the sandbox's: more of the room, less of the floor below.
    camera["overrides"].append({"path": "", "component": "Follow", "fields": {
        "topBorder": F1 + 6, "offset": [0, 4, -10]}})
    objects.append(camera)
    hud = copy.deepcopy(by_name["Canvas"])
    hud["overrides"].append({"path": "", "children": [pause_panel()]})
    objects.append(hud)
    objects.append({"name": "Перерыв_таймер", "components": [
        {"type": "TimeGame", "fields": {"Puse": ref("Canvas/Перерыв")}}]})
    objects.append(copy.deepcopy(by_name["Music"]))

    templates = [t for t in copy.deepcopy(sandbox["templates"]) if t["name"] not in ("Голубь",)]
    bar = next(t for t in templates if t["name"] == "Прогресс_туалета")
    bar["components"][0]["fields"].update({"speed": -2.6, "sense": 0.8})
    for holder, efficiency in [("Бар_горшка", 0.3), ("Бар_подвала", 0.8)]:
        b = copy.deepcopy(bar)
        b["components"][0]["fields"]["poopEfficiency"] = efficiency
        templates.append({"name": holder, "children": [b]})
    return {"objects": objects, "templates": templates}


def pause_panel():
    def text(name, pos, size, words, font):
        return {"name": name, "position": pos, "components": [
            {"type": "RectTransform", "fields": {"size": size, "pivot": [0, 0]}},
            {"type": "Text", "fields": {"text": words, "color": INK, "fontSize": font, "raycastTarget": False}}]}
    return {"name": "Перерыв", "active": False, "components": [
        {"type": "RectTransform", "fields": {"anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5],
                                              "size": [800, 400], "pivot": [0.5, 0.5]}},
        {"type": "Image", "fields": {"sprite": "panel_wide"}},
        # keys and pads answer it as they answer the other panels
        {"type": "FocusNavigator", "fields": {"escapeGoesBack": False, "outline": ref("Canvas/FocusOutline"),
                                              "outlineMargin": 16}}], "children": [
        text("Надпись", [40, 220, 0], [720, 160], "Catch your breath...", 56),
        {"name": "ДальшеB", "position": [200, 40, 0], "components": [
            {"type": "RectTransform", "fields": {"size": [400, 160], "pivot": [0, 0]}},
            {"type": "Image", "fields": {"sprite": "button_default"}},
            {"type": "Button", "fields": {"def": "button_default", "onEnter": "button_hover",
                                          "onDown": "button_pressed", "latency": 0.1,
                                          "onClick": [ev("Перерыв_таймер", "RemoveGameButton", component="TimeGame")]}}],
         "children": [text("Надпись", [0, 0, 0], [400, 160], "Go on!", 72)]}]}


def write_or_check(scene, level, generator):
    """Writes the scene, or with --check fails when the committed file is not what it would write."""
    text = json.dumps(level, ensure_ascii=False, indent=1) + "\n"
    if "--check" in sys.argv:
        if not scene.exists() or scene.read_text(encoding="utf-8") != text:
            sys.exit(f"{scene} differs from what {generator} writes")
        return
    scene.write_text(text, encoding="utf-8")


def main():
    write_or_check(SCENE, build(), __file__)


if __name__ == "__main__":
    main()
