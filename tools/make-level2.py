#!/usr/bin/env python3
"""Writes content/scenes/Level2.json, the office, from the layout below.

The office is built from the same pieces as the flat (walls, floors, backdrops, room zones, doors,
toilets, conversations), so the helpers of tools/make-level1.py are used here too; edit this file
and run it again rather than the JSON:

    tools/make-level2.py            # writes content/scenes/Level2.json
    tools/make-level2.py --check    # fails when the committed scene differs
"""
import copy
import importlib.util
import json
import pathlib

ROOT = pathlib.Path(__file__).resolve().parent.parent
SCENE = ROOT / "content" / "scenes" / "Level2.json"
SANDBOX = ROOT / "content" / "scenes" / "Sandbox.json"

_spec = importlib.util.spec_from_file_location("make_level1", ROOT / "tools" / "make-level1.py")
L1 = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(L1)
ref, ev, sprite, zone, border, point, tiled, room, door = (
    L1.ref, L1.ev, L1.sprite, L1.zone, L1.border, L1.point, L1.tiled, L1.room, L1.door)
toilet, through_door, pause_panel = L1.toilet, L1.through_door, L1.pause_panel

F0 = 0.0  # reception, the open-plan floor, the staff toilets
F1 = 12.0  # the meeting room, the kitchen, the boss's office: two flights of office_stairs up
F2 = 24.0  # the roof terrace
WALL_H = 12.0
NIGHT = [0.16, 0.2, 0.27, 1]  # the cool dark of an office seen from outside
CONCRETE = [0.72, 0.76, 0.8, 1]
SLAB = [0.55, 0.6, 0.66, 1]

# Where everything is along the building, left to right.
RX0, RX1 = 0, 18  # reception
OX0, OX1 = 18, 50  # the open-plan floor
TX0, TX1 = 50, 62  # the staff toilets, two cubicles
SX0, SX1 = 62, 78  # the stairs up to the first floor
MX0, MX1 = 78, 94  # the glass meeting room
KX0, KX1 = 94, 108  # the kitchen
BX0, BX1 = 108, 124  # the boss's office
UX0, UX1 = 124, 140  # the stairs up to the roof, under renovation
PX0, PX1 = 140, 160  # the roof terrace
DX0, DX1 = -12, 0  # the disabled toilet, behind its door on the open-plan floor
WX0, WX1 = 200, 210  # the boss's private toilet, behind the door in his office


def backdrop(name, x0, x1, y):
    return sprite(name, "wall_flat", [(x0 + x1) / 2, y + WALL_H / 2, 3.1], -81,
                  size=[x1 - x0, WALL_H], color=NIGHT)


def office_room(prefix, x0, x1, y, wall_art, ceiling=True):
    """The back wall, the carpet under the ground line and the ceiling strip of one room."""
    parts = tiled(prefix + "_стена", wall_art, x0, x1, y, -80)
    parts += tiled(prefix + "_ковролин", "office_carpet", x0, x1, y, 3, z=1)
    if ceiling:
        parts += tiled(prefix + "_потолок", "office_ceiling", x0, x1, y + WALL_H - 0.8, -59, z=2)
    return parts


def window_with_blinds(name, x, y, order=-60):
    """An office window, its blinds half down and swaying in the air-conditioning's draught."""
    return [sprite(name, "office_window", [x, y + 3.0, 2], order),
            {"name": name + "_жалюзи", "position": [x, y + 8.3, 1.95], "components": [
                {"type": "SpriteRenderer", "fields": {"sprite": "office_blinds", "sortingOrder": order + 1}},
                {"type": "Juggle", "fields": {"speed": 0.6, "amplitude": 0.05}}]}]


def plant(name, x, y, speed):
    """A potted plant whose leaves nod in the draught of the air-conditioning."""
    return sprite(name, "office_plant_pot", [x, y, 1.5], -50, children=[
        {"name": "Листья", "position": [0, 1.5, -0.01], "components": [
            {"type": "SpriteRenderer", "fields": {"sprite": "office_plant_leaves", "sortingOrder": -49}},
            {"type": "Juggle", "fields": {"speed": speed, "amplitude": 0.06}}]}])


def dialog(name, pos, size, persons, lines, action=None, active=True, offset=None):
    return L1.dialog(name, pos, size, persons, lines, offset or [-0.4, 7.4, 0], action=action,
                     active=active)


def timer(name, seconds, actions, active=True):
    o = {"name": name, "components": [{"type": "Timer", "fields": {"timeLeft": seconds, "Actions": actions}}]}
    if not active:
        o["active"] = False
    return o


def stairs(name, x0, y0, flights):
    """office_stairs climb 6 over 8; `flights` of them side by side make one staircase."""
    w, h = 8.0 * flights, 6.0 * flights
    parts = [sprite(f"{name}_пролёт_{i + 1}", "office_stairs", [x0 + 8 * i, y0 + 6 * i, 1], 3)
             for i in range(flights)]
    stair = {"name": name, "position": [x0, y0, 0], "components": [
        {"type": "BoxCollider", "fields": {"center": [w / 2, h / 2 + 2, 0], "size": [w, h + 4.6, 2]}},
        {"type": "Stairs", "fields": {"leftStair": ref(name + "/Низ"), "rightStair": ref(name + "/Верх")}}],
        "children": [point("Низ", [0, 0, 0]), point("Верх", [w, h, 0])]}
    return parts, stair


def build():
    sandbox = json.loads(SANDBOX.read_text(encoding="utf-8"))
    by_name = {o["name"]: o for o in sandbox["objects"]}
    objects = []

    # ---- outside: the sky, far glass towers and nearer buildings, slower the farther ----
    objects.append({"name": "Небо", "position": [80, -30, 9], "scale": [3, 3, 1], "components": [
        {"type": "SpriteRenderer", "fields": {"sprite": "office_sky", "sortingOrder": -100}},
        {"type": "Background", "fields": {"distant": 0.95}}]})
    for i, x in enumerate([-30, 0, 30, 60, 90, 120, 150, 180]):
        objects.append({"name": f"Башни_{i + 1}", "position": [x, -8, 8], "components": [
            {"type": "SpriteRenderer", "fields": {"sprite": "office_towers_far", "sortingOrder": -98}},
            {"type": "Background", "fields": {"distant": 0.75}}]})
        objects.append({"name": f"Здания_{i + 1}", "position": [x, -6, 7], "components": [
            {"type": "SpriteRenderer", "fields": {"sprite": "office_buildings_mid", "sortingOrder": -96}},
            {"type": "Background", "fields": {"distant": 0.5}}]})
    for i, (x, y) in enumerate([(-10, 20), (40, 30), (90, 22), (140, 34), (180, 26)]):
        objects.append({"name": f"Облако_{i + 1}", "position": [x, y, 8.5], "components": [
            {"type": "SpriteRenderer", "fields": {"sprite": "office_cloud", "sortingOrder": -99}},
            {"type": "Background", "fields": {"distant": 0.9}}]})

    # ---- the building's shell: slabs between the floors and the outer walls ----
    shell = []
    for nm, x0, x1, y in [("Перекрытие_первого", DX0 - 1.6, SX1, F0 - 1.32),
                          ("Перекрытие_второго", OX0, SX0, F1 - 1.32),
                          ("Перекрытие_над_ресепшн", SX1, UX0, F1 - 1.32),
                          ("Крыша", MX0, UX0, F2 - 1.32),
                          ("Пол_террасы", UX1, PX1, F2 - 1.32),
                          ("Пол_туалета_шефа", WX0, WX1, F1 - 1.32)]:
        shell.append(sprite(nm, "block", [(x0 + x1) / 2, y, 1], 3, size=[x1 - x0, 2.64], color=SLAB))
    for nm, x, y0, y1 in [("Стена_слева", DX0 - 0.8, F0 - 1, F0 + WALL_H + 1),
                          ("Стена_справа", UX1, F1 - 1, F1 + WALL_H),
                          ("Стена_внизу_справа", SX1, F0 - 1, F1 - 1)]:
        shell.append(sprite(nm, "block", [x, (y0 + y1) / 2, 1], -30, size=[1.6, y1 - y0], color=CONCRETE))
    for nm, x in [("Простенок_ресепшн", RX1), ("Простенок_туалетов", TX0), ("Простенок_лестницы", TX1),
                  ("Простенок_инвалидного", DX1)]:
        shell.append(sprite(nm, "block", [x, F0 + 6.5, 1.1], -30, size=[0.8, 10], color=CONCRETE))
    for nm, x in [("Простенок_кухни", KX0), ("Простенок_шефа", BX0), ("Простенок_стройки", UX0)]:
        shell.append(sprite(nm, "block", [x, F1 + 6.5, 1.1], -30, size=[0.8, 10], color=CONCRETE))
    shell.append(sprite("Фундамент", "block", [(DX0 + UX1) / 2, F0 - 6, 1], 3, size=[UX1 - DX0 + 4, 9.4],
                        color=[0.42, 0.46, 0.52, 1]))
    objects.append({"name": "Здание", "children": shell})
    objects += [backdrop("Темнота_ресепшн", RX0, RX1, F0), backdrop("Темнота_офиса", OX0, OX1, F0),
                backdrop("Темнота_туалетов", TX0, TX1, F0), backdrop("Темнота_кухни", KX0, KX1, F1),
                backdrop("Темнота_шефа", BX0, BX1, F1), backdrop("Темнота_инвалидного", DX0, DX1, F0),
                backdrop("Темнота_туалета_шефа", WX0, WX1, F1),
                backdrop("Этаж_над_офисом", OX0, MX0, F1)]

    # ---- reception: the receptionist behind her desk, the company sign, the sofa ----
    reception = office_room("Ресепшн", RX0, RX1, F0, "office_wall_reception")
    reception += [
        sprite("Вывеска", "office_company_sign", [9, F0 + 8.4, 2], -60),
        sprite("Диван", "office_sofa", [3.6, F0, 1.5], -50),
        sprite("Кулер", "office_water_cooler", [16.4, F0, 1.6], -52),
        sprite("Стойка", "office_reception_desk", [10.4, F0, 0.35], -40),
        plant("Цветок_ресепшн", 0.9, F0, 0.9),
        sprite("Лампа_ресепшн", "office_ceiling_lamp", [9, F0 + 11.2, 2], -58),
        {"name": "Секретарь", "prefab": "Receptionist", "position": [10.6, F0, 0.6],
         "overrides": [{"path": "", "component": "NPCController", "fields": {"isLeftOnStart": True}}]},
    ]
    objects.append(room("Ресепшн", reception))
    objects.append(border("Стена_ресепшн", RX0 + 0.6, F0))

    # ---- the open-plan floor: desks, the colleague on the phone, the fan, the disabled loo door ----
    office = office_room("Офис", OX0, OX1, F0, "office_wall")
    office += window_with_blinds("Окно_офиса_1", 24, F0 + 1)
    office += window_with_blinds("Окно_офиса_2", 36, F0 + 1)
    office += [
        sprite("Стол_1", "office_desk", [24, F0, 1.4], -48),
        sprite("Стул_1", "office_chair", [25, F0, 1.2], -46),
        sprite("Стол_2", "office_desk", [36, F0, 1.4], -48),
        sprite("Принтер", "office_printer", [30.4, F0, 1.5], -50),
        sprite("Шкаф", "office_filing_cabinet", [42, F0, 1.6], -52),
        sprite("Вентилятор", "office_desk_fan", [22.2, F0 + 2.9, 1.35], -47, children=[
            {"name": "Лопасти", "position": [0, 1.8, -0.01], "components": [
                {"type": "SpriteRenderer", "fields": {"sprite": "office_fan_blades", "sortingOrder": -46}},
                {"type": "Juggle", "fields": {"speed": 9, "amplitude": 0.03}}]}]),
        plant("Цветок_офиса", 48.6, F0, 1.2),
        point("У_двери_инв", [44.6, F0, 0]),
        sprite("Лампа_офиса_1", "office_ceiling_lamp", [27, F0 + 11.2, 2], -58),
        sprite("Лампа_офиса_2", "office_ceiling_lamp", [40, F0 + 11.2, 2], -58),
        {"name": "Коллега_с_телефоном", "prefab": "PhoneColleague", "position": [33.4, F0, 0.6],
         "overrides": [{"path": "", "component": "NPCController", "fields": {"isLeftOnStart": True}}]},
    ]
    objects.append(room("Офис", office))

    # The disabled toilet: its door is locked and free by turns, on a schedule of timers.
    objects.append(through_door("Дверь_инвалидного", 46, F0, "Инвалидный/Выход", "Офис", "Инвалидный",
                                block=True, on_block=[ev("Player", "PlayClip", "safe_click_1", component="AudioSystem")]))
    objects[-1]["overrides"] += [
        {"path": "", "component": "SpriteRenderer", "fields": {"sprite": "office_door_disabled"}},
        {"path": "", "children": [sprite("Занято", "office_sign_locked", [0, 5.83, -0.01], 6),
                                  sprite("Свободно", "office_sign_free", [0, 5.83, -0.01], 6, active=False)]}]
    schedule = [(12, False), (30, True), (40, False), (58, True), (68, False), (86, True), (96, False)]
    for i, (t, locked) in enumerate(schedule):
        objects.append(timer(f"Инвалидный_часы_{i + 1}", t, [
            ev("Дверь_инвалидного", "BlockOn" if locked else "BlockOff", component="InteractObject"),
            ev("Дверь_инвалидного/Занято", "SetActive", locked),
            ev("Дверь_инвалидного/Свободно", "SetActive", not locked)]))
    disabled = office_room("Инвалидный", DX0, DX1, F0, "office_wall_toilets")
    disabled += [
        sprite("Раковина_инв", "office_sink", [-10.4, F0, 1.5], -50),
        toilet("Toilet", [-7.2, F0, 0], 2, "Инвалидный/Toilet", art="office_toilet", outline=[0.8, 1, 1]),
        point("Выход", [-4.4, F0, 0]),
        through_door("Дверь_из_инвалидного", -1.8, F0, "Офис/У_двери_инв", "Инвалидный", "Офис",
                     art="office_door_disabled"),
        sprite("Лампа_инв", "office_ceiling_lamp", [-8, F0 + 11.2, 2], -58),
    ]
    objects.append(room("Инвалидный", disabled))
    objects += [border("Стена_инв_слева", DX0 + 0.8, F0), border("Стена_инв_справа", DX1 - 0.6, F0)]

    # ---- the staff toilets: two cubicles the colleagues with coffee head for ----
    wc = office_room("Туалеты", TX0, TX1, F0, "office_wall_toilets")
    wc += [
        toilet("Кабинка_1", [53.2, F0, 0], 0, "Туалеты/Кабинка_1", art="office_toilet", outline=[0.8, 1, 1]),
        sprite("Стенка_1", "office_cubicle_wall", [55.4, F0, 0.3], -38),
        toilet("Кабинка_2", [57.6, F0, 0], 1, "Туалеты/Кабинка_2", art="office_toilet", outline=[0.8, 1, 1]),
        sprite("Стенка_2", "office_cubicle_wall", [59.8, F0, 0.3], -38),
        sprite("Раковина", "office_sink", [61.2, F0, 1.5], -50, scale=[0.7, 0.8, 1]),
        sprite("Лампа_туалетов", "office_ceiling_lamp", [56, F0 + 11.2, 2], -58),
    ]
    objects.append(room("Туалеты", wc))

    # ---- the stairs to the first floor, and from the boss's end up to the roof ----
    flights, stair = stairs("Лестница", SX0, F0, 2)
    objects.append({"name": "Лестничная_клетка", "children":
                    tiled("Клетка_стена", "office_wall_concrete", SX0, SX1, F0, -80) +
                    tiled("Клетка_стена_верх", "office_wall_concrete", SX0, SX1, F1, -81) + flights})
    objects.append(stair)
    roof_flights, roof_stair = stairs("Лестница_на_крышу", UX0, F1, 2)
    building_site = tiled("Стройка_стена", "office_wall_concrete", UX0, UX1, F1, -80) + roof_flights + [
        sprite("Леса", "office_scaffold", [127, F1, 1.6], -52),
        sprite("Плёнка", "office_dust_sheet", [137.6, F1, 1.4], -48, scale=[0.6, 1, 1]),
        sprite("Ведро", "office_paint_bucket", [126, F1, 1.2], -44),
        sprite("Дыра_1", "office_ceiling_hole", [130.5, F2 - 0.2, 1.9], -57),
        sprite("Дыра_2", "office_ceiling_hole", [135, F2 - 0.2, 1.9], -57),
        {"name": "Плёнка_висит", "position": [133, F2 - 0.4, 1.8], "components": [
            {"type": "SpriteRenderer", "fields": {"sprite": "office_dust_sheet_hanging", "sortingOrder": -56}},
            {"type": "Juggle", "fields": {"speed": 0.8, "amplitude": 0.08}}]}]
    objects.append({"name": "Стройка", "children": building_site})
    objects.append(roof_stair)
    # Plaster falls from the holes while the player climbs under them.
    objects.append({"name": "Обвал", "components": [{"type": "SpawnRockSystem", "fields": {
        "sprites": ["plaster_1", "plaster_2", "plaster_3"],
        "points": [ref("Обвал/Слева"), ref("Обвал/Справа")]}}],
        "children": [point("Слева", [130.5, F2 - 1.2, 0.8]), point("Справа", [135, F2 - 1.2, 0.8])]})
    objects.append(zone("Под_дырами", [132.5, F1, 0], [8, 14, 2], on_enter=[
        {"target": "Обвал", "component": "SpawnRockSystem", "op": "isActive", "arg": True}],
        on_exit=[{"target": "Обвал", "component": "SpawnRockSystem", "op": "isActive", "arg": False}]))

    # ---- first floor: the glass meeting room, where the boss holds forth ----
    meeting = tiled("Переговорная_стекло", "office_glass_panel", MX0, MX1, F1, -80, tile=4.0)
    meeting += tiled("Переговорная_ковролин", "office_carpet", MX0, MX1, F1, 3, z=1)
    meeting += [
        sprite("Доска", "office_whiteboard", [82, F1 + 2.6, 2], -60),
        sprite("Стол_переговорной", "office_meeting_table", [88, F1, 1.4], -48),
        sprite("Стул_п_1", "office_meeting_chair", [85.2, F1, 1.5], -50),
        sprite("Стул_п_2", "office_meeting_chair", [90.8, F1, 1.5], -50),
        plant("Цветок_переговорной", 93, F1, 0.8),
    ]
    objects.append({"name": "Переговорная", "children": meeting})

    # ---- the kitchen: the three cups and the sticky note with their order ----
    kitchen = office_room("Кухня", KX0, KX1, F1, "office_wall_kitchen")
    kitchen += window_with_blinds("Окно_кухни", 104.6, F1 + 1)
    kitchen += [
        sprite("Холодильник", "office_fridge", [96.2, F1, 1.6], -52),
        sprite("Столешница", "office_kitchen_counter", [101.4, F1, 1.5], -50),
        sprite("Кофемашина", "office_coffee_machine", [98.6, F1 + 3.44, 1.45], -49),
        sprite("Микроволновка", "office_microwave", [105.2, F1 + 3.44, 1.45], -49),
        sprite("Стикер", "office_sticky_note", [96.2, F1 + 5.6, 1.55], -51, children=[
            sprite("Место_1", "office_cup_boss", [-0.76, -0.44, -0.01], -50, scale=[0.4, 0.4, 1]),
            sprite("Место_2", "office_cup_red", [0, -0.39, -0.01], -50, scale=[0.5, 0.5, 1]),
            sprite("Место_3", "office_cup_green", [0.76, -0.39, -0.01], -50, scale=[0.5, 0.5, 1])]),
        sprite("Лампа_кухни", "office_ceiling_lamp", [101, F1 + 11.2, 2], -58),
    ]
    for i, (x, art) in enumerate([(100.2, "office_cup_boss"), (101.9, "office_cup_red"),
                                  (103.6, "office_cup_green")]):
        name = f"Кружка_{i + 1}"
        kitchen.append({"name": name, "position": [x, F1 + 3.44, 1.4], "components": [
            {"type": "SpriteRenderer", "fields": {"sprite": art, "sortingOrder": -48}},
            {"type": "BoxCollider", "fields": {"center": [0, -2.2, -1.4], "size": [1.0, 5, 2]}},
            {"type": "InteractObject", "fields": {"type": 2, "iconPosition": ref(f"Кухня/{name}/IconPoint"),
                                                  "Events": [[
                                                      ev("Кухня/Кружки", "Check", ref(f"Кухня/{name}", "SpriteRenderer"),
                                                         component="Soup"),
                                                      ev(f"Кухня/{name}", "enabled", True, component="BoxCollider")]]}}],
            "children": [point("IconPoint", [0, 2.0, 0])]})
    # The note shows the order the cups were drawn in at the start.
    note = next(o for o in kitchen if o["name"] == "Стикер")
    note["components"].append({"type": "SequenceHint", "fields": {
        "puzzle": ref("Кухня/Кружки", "Soup"),
        "places": [ref(f"Кухня/Стикер/Место_{k}", "SpriteRenderer") for k in (1, 2, 3)]}})
    kitchen.append({"name": "Кружки", "components": [{"type": "Soup", "fields": {
        "randomizeSince": 1, "sprites": ["office_cup_boss", "office_cup_red", "office_cup_green"],
        "OnSuccess": [ev("Дверь_туалета_шефа", "BlockOff", component="InteractObject"),
                      ev("Шеф_заперто", "SetActive", False),
                      ev("Player", "PlaySound", 5, component="AudioSystem")],
        "onFailConstant": [ev("Player", "PlaySound", 2, component="AudioSystem")]}}]})
    objects.append(room("Кухня", kitchen))

    # ---- the boss's office: the key in his desk drawer, the door of his private toilet ----
    boss = office_room("Кабинет", BX0, BX1, F1, "office_wall_boss")
    boss += window_with_blinds("Окно_шефа", 112, F1 + 1)
    boss += [
        sprite("Стол_шефа", "office_boss_desk", [116, F1, 1.4], -48),
        sprite("Стол_шефа_открыт", "office_boss_desk_open", [116, F1, 1.39], -47, active=False),
        sprite("Кресло_шефа", "office_leather_chair", [117.4, F1, 1.5], -50),
        plant("Цветок_шефа", 109.2, F1, 0.7),
        sprite("Лампа_шефа", "office_ceiling_lamp", [116, F1 + 11.2, 2], -58),
        point("У_двери", [119.4, F1, 0]),
        {"name": "Ключ", "position": [114.2, F1 + 2.6, 1.3], "components": [
            {"type": "SpriteRenderer", "fields": {"sprite": "key", "sortingOrder": -46}},
            {"type": "Key", "fields": {"keyNumber": 1}},
            {"type": "BoxCollider", "fields": {"center": [0, -1.6, -1.3], "size": [1, 4, 2]}},
            {"type": "SimpleTrigger", "fields": {"targets": [ref("Player")], "ignoreDisable": True, "OnEnter": [
                ev("Кабинет/Ключ", "AddKey", component="Key"),
                ev("Player", "PlayClip", "key_pickup", component="AudioSystem"),
                ev("Кабинет/Стол_шефа_открыт", "SetActive", True),
                ev("Кабинет/Ключ", "SetActive", False)]}}]},
    ]
    objects.append(room("Кабинет", boss))
    objects.append(through_door("Дверь_туалета_шефа", 121.6, F1, "Туалет_шефа/Выход", "Кабинет", "Туалет_шефа",
                                block=True, art="office_door_boss",
                                on_block=[ev("Player", "PlayClip", "safe_click_1", component="AudioSystem")]))
    private = office_room("Туалет_шефа", WX0, WX1, F1, "office_wall_boss")
    private += [
        toilet("Toilet", [203.4, F1, 0], 3, "Туалет_шефа/Toilet", art="office_toilet_boss", outline=[0.9, 1.1, 1]),
        sprite("Раковина_шефа", "office_sink", [206.6, F1, 1.5], -50),
        point("Выход", [206.2, F1, 0]),
        through_door("Дверь_из_туалета_шефа", 208.6, F1, "Кабинет/У_двери", "Туалет_шефа", "Кабинет",
                     art="office_door_boss"),
    ]
    objects.append(room("Туалет_шефа", private))
    objects += [border("Стена_туалета_шефа_слева", WX0 + 0.8, F1), border("Стена_туалета_шефа_справа", WX1 - 0.6, F1)]

    # ---- the roof terrace: the portable toilet, planters, the railing, a bench ----
    terrace = tiled("Перила", "office_railing", PX0, PX1, F2, -40, z=0.4)
    terrace += [
        sprite("Скамейка", "office_bench", [145, F2, 1.4], -48),
        sprite("Кадка_1", "office_planter", [150, F2, 1.5], -50),
        toilet("Биотуалет", [155.6, F2, 0], 4, "Терраса/Биотуалет", art="office_portable_toilet",
               outline=[0.9, 1.9, 1], icon_height=8.8),
    ]
    objects.append({"name": "Терраса", "children": terrace})
    objects.append(border("Край_крыши", PX1 - 0.8, F2))

    # ---- characters ----
    objects.append({"name": "Коллега_1", "prefab": "Colleague", "position": [27, F0, 0.5], "tag": "enemy",
                    "overrides": [{"path": "", "component": "NPCController", "fields": {
                        "points": [ref("Пути/Кабинка_1"), ref("Пути/Стол_1")],
                        "Actions": [[ev("Коллега_1", "FollowPath", 1, component="NPCController")], []],
                        "isLeftOnStart": False}}]})
    second = {"name": "Коллега_2", "prefab": "Colleague", "position": [39, F0, 0.4], "tag": "enemy",
              "overrides": [{"path": "", "component": "NPCController", "fields": {
                  "points": [ref("Пути/Кабинка_2"), ref("Пути/Стол_2")],
                  "Actions": [[ev("Коллега_2", "FollowPath", 1, component="NPCController")], []]}}]}
    second["overrides"].append({"path": "", "component": "CharacterView", "fields": {
        "body": "office_colleague_body_b", "normalHead": "office_colleague_head_b",
        "thrilledHead": "office_colleague_head_thrilled_b", "talkingHead": "office_colleague_head_talking_b",
        "rightHand": "office_colleague_hand_mug_b", "leftHand": "office_colleague_hand_b"}})
    objects.append(second)
    objects.append({"name": "Начальник", "prefab": "Boss", "position": [86, F1, 0.5], "tag": "enemy",
                    "overrides": [{"path": "", "component": "NPCController", "fields": {
                        "points": [ref("Пути/У_стола_шефа")], "Actions": [[]], "isLeftOnStart": True}}]})
    objects.append({"name": "Пути", "children": [
        point("Кабинка_1", [53.2, F0, 0.5]), point("Стол_1", [27, F0, 0.5]),
        point("Кабинка_2", [57.6, F0, 0.4]), point("Стол_2", [39, F0, 0.4]),
        point("У_стола_шефа", [120, F1, 0.5])]})
    objects += [
        timer("Кофе_коллеги_1", 26, [ev("Коллега_1", "FollowPath", 0, component="NPCController")]),
        timer("Кофе_коллеги_2", 50, [ev("Коллега_2", "FollowPath", 0, component="NPCController")]),
        timer("Шеф_уходит", 80, [ev("Начальник", "FollowPath", 0, component="NPCController")]),
    ]

    # ---- conversations ----
    objects.append(dialog("Приход", [8, F0, 0], [5, 6, 4], ["Player"], [
        ("That coffee was a mistake. Toilet!", "Зря я пил этот кофе. В туалет!", "voice_l2_start")]))
    objects.append(dialog("Разговор_с_секретарём", [13, F0, 0], [4, 6, 4], ["Player", "Ресепшн/Секретарь"], [
        ("Where's the loo? Quick!", "Где туалет? Срочно!", "voice_l2_reception_1"),
        ("Past the desks. Mind the queue!", "За столами. Там очередь!", "voice_l2_reception_2"),
        ("Is there any other one?", "А другой туалет есть?", "voice_l2_reception_3"),
        ("The boss's. Upstairs. Locked.", "У шефа. Наверху. Заперт.", "voice_l2_reception_4")]))
    objects.append(dialog("Разговор_по_телефону", [33.4, F0, 0], [4, 6, 4], ["Офис/Коллега_с_телефоном", "Player"], [
        ("No, Mum, his mug always goes first.", "Нет, мама, его кружка всегда первая.", "voice_l2_phone_1"),
        ("Whose mug, sorry?", "Простите, а чья кружка?", "voice_l2_phone_2"),
        ("The boss's! Then the two on the sticky note.", "Шефа! Потом две, как на стикере.", "voice_l2_phone_3"),
        ("Boss's mug first. Noted!", "Сначала кружка шефа. Понял!", "voice_l2_phone_4")]))
    objects.append(dialog("Разговор_с_шефом", [84, F1, 0], [4, 6, 4], ["Начальник", "Player"], [
        ("Coffee ready? My mug first, then the rest.", "Кофе готов? Моя кружка первая, потом остальные!", "voice_l2_boss_1"),
        ("On it, boss!", "Бегу, шеф, уже бегу!", "voice_l2_boss_2"),
        ("And stay out of my private loo!", "И не суйся в мой туалет!", "voice_l2_boss_3")]))
    objects.append(dialog("Стикер_прочитан", [96.4, F1, 0], [3, 6, 4], ["Player"], [
        ("Boss's mug, then these two in this order.", "Кружка шефа, а потом эти две по порядку.", "voice_l2_note")]))
    objects.append(dialog("Шеф_заперто", [119.6, F1, 0], [2, 6, 4], ["Player"], [
        ("Locked. Something about his coffee...", "Заперто. Дело в его кофе...", "voice_l2_locked")]))
    objects.append(dialog("Крыша", [146, F2, 0], [4, 6, 4], ["Player"], [
        ("A portable loo on the roof. Why not!", "Биотуалет на крыше. А почему нет!", "voice_l2_roof")]))

    # ---- rooms come and go as the player walks ----
    objects += [
        L1.room_zone("В_ресепшн", "Ресепшн", RX0, RX1, F0),
        L1.room_zone("В_офисе", "Офис", OX0, OX1, F0),
        L1.room_zone("В_туалетах", "Туалеты", TX0, TX1, F0),
        L1.room_zone("В_инвалидном", "Инвалидный", DX0, DX1, F0),
        L1.room_zone("В_кухне", "Кухня", KX0, KX1, F1),
        L1.room_zone("В_кабинете", "Кабинет", BX0, BX1, F1),
        L1.room_zone("В_туалете_шефа", "Туалет_шефа", WX0, WX1, F1),
    ]

    # ---- the shared pieces: player, icons, camera, HUD, music, the periodic pause ----
    player = copy.deepcopy(by_name["Player"])
    player["position"] = [5, F0, 0]
    # The first skillcheck comes at 10 s (its warning a second before), then one every 8 to 13 s.
    player["overrides"][0]["fields"].update({"firstSkillTime": 9, "startSkillTime": 7, "endSkillTime": 12,
                                             "curPoopValue": 50})
    player["overrides"].append({"path": "", "component": "Timer", "fields": {"timeLeft": 120}})
    objects.append(player)
    objects += [copy.deepcopy(by_name[n]) for n in ["Иконка_дверь", "Иконка_диалоги", "Иконка_рука", "Иконка_туалет"]]
    camera = copy.deepcopy(by_name["Main Camera"])
    camera["position"] = [5, F0 + 2, -10]
    camera["overrides"].append({"path": "", "component": "Follow", "fields": {
        "topBorder": F2 + 6, "offset": [0, 4, -10]}})
    objects.append(camera)
    hud = copy.deepcopy(by_name["Canvas"])
    # The first-timer hints are Level 1's; the results read and write Level 2's record.
    hud["overrides"] = [o for o in hud["overrides"] if o["path"] != "Hints"]
    hud["overrides"].append({"path": "Hints", "component": "FirstTimeHints", "fields": {"showHints": False}})
    hud["overrides"].append({"path": "Stats/BestTime", "component": "Pooling", "fields": {"dataName": "secondTime"}})
    hud["overrides"].append({"path": "Stats/Key", "component": "Pooling", "fields": {"dataName": "secondKey"}})
    hud["overrides"].append({"path": "", "children": [pause_panel()]})
    objects.append(hud)
    objects.append({"name": "Перерыв_таймер", "components": [
        {"type": "TimeGame", "fields": {"Puse": ref("Canvas/Перерыв")}}]})
    objects.append(copy.deepcopy(by_name["Music"]))

    templates = [t for t in copy.deepcopy(sandbox["templates"]) if t["name"] not in ("Голубь", "Крошка")]
    bar = next(t for t in templates if t["name"] == "Прогресс_туалета")
    bar["components"][0]["fields"].update({"speed": -2.6, "sense": 0.8})
    return {"objects": objects, "templates": templates}


def main():
    L1.write_or_check(SCENE, build(), __file__)


if __name__ == "__main__":
    main()
