#!/usr/bin/env python3
"""Writes content/scenes/Level3.json, the station, from the layout below.

The station shares its building pieces with the flat, so they come from make-level1.py:

    tools/make-level3.py            # writes content/scenes/Level3.json
    tools/make-level3.py --check    # fails when the committed scene differs
"""
import copy
import importlib.util
import json
import pathlib

ROOT = pathlib.Path(__file__).resolve().parent.parent
SCENE = ROOT / "content" / "scenes" / "Level3.json"
SANDBOX = ROOT / "content" / "scenes" / "Sandbox.json"

_spec = importlib.util.spec_from_file_location("level1", ROOT / "tools" / "make-level1.py")
L1 = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(L1)
ref, ev, sprite, zone, border, point, tiled = L1.ref, L1.ev, L1.sprite, L1.zone, L1.border, L1.point, L1.tiled
toilet, dialog, door, through_door, room, room_zone = (L1.toilet, L1.dialog, L1.door, L1.through_door,
                                                       L1.room, L1.room_zone)

F0 = 0.0  # the hall, the café, platform 1 and the small rooms
FU = -9.0  # the underpass: two flights of the stairs sprite down
WALL_H = 12.0
DARK = [0.2, 0.24, 0.27, 1]
TILE = [0.867, 0.902, 0.89, 1]
CONCRETE = [0.62, 0.64, 0.63, 1]
YELLOW = [0.96, 0.78, 0.16, 1]
COUNTDOWN = 135
DEPARTURE = 85  # seconds into the countdown when the train leaves


def shell(prefix, x0, x1, y, wall_art):
    """The back wall in tiles and the tiled floor of one room."""
    parts = tiled(prefix + "_стена", wall_art, x0, x1, y, -80)
    parts.append(sprite(prefix + "_пол", "block", [(x0 + x1) / 2, y - 0.6, 1], 3, size=[x1 - x0, 1.2],
                        color=CONCRETE))
    parts.append(sprite(prefix + "_полоса", "block", [(x0 + x1) / 2, y + 0.15, 1.2], -45,
                        size=[x1 - x0, 0.3], color=YELLOW))
    return parts


def backdrop(name, x0, x1, y, h=WALL_H):
    return sprite(name, "wall_flat", [(x0 + x1) / 2, y + h / 2, 3.1], -81, size=[x1 - x0, h], color=DARK)


def slab(name, x0, x1, y, h=1.6):
    return sprite(name, "block", [(x0 + x1) / 2, y + h / 2, 1], -30, size=[x1 - x0, h], color=CONCRETE)


def pillar_wall(name, x, y0, y1):
    return sprite(name, "block", [x, (y0 + y1) / 2, 1], -30, size=[1.2, y1 - y0], color=CONCRETE)


def thought(name, pos, size, lines, active=True, persons=("Player",), action=None):
    return dialog(name, pos, size, list(persons), lines, [-0.4, 7.4, 0], active=active, action=action)


def blocked_door(name, x, y, destination, room_to, on_block, art):
    """A door that says why it is shut until something calls BlockOff on it."""
    return through_door(name, x, y, destination, None, room_to, block=True, on_block=on_block, art=art)


def parallax():
    out = [{"name": "Небо", "position": [80, -20, 9], "scale": [4, 3, 1], "components": [
        {"type": "SpriteRenderer", "fields": {"sprite": "station_sky", "sortingOrder": -100}},
        {"type": "Background", "fields": {"distant": 0.95}}]}]
    for i, x in enumerate(range(-60, 300, 30)):
        out.append({"name": f"Город_вдали_{i + 1}", "position": [x, -2, 8], "components": [
            {"type": "SpriteRenderer", "fields": {"sprite": "station_city_far", "sortingOrder": -98}},
            {"type": "Background", "fields": {"distant": 0.75}}]})
        out.append({"name": f"Крыши_вокзала_{i + 1}", "position": [x, -1, 7], "components": [
            {"type": "SpriteRenderer", "fields": {"sprite": "station_roofs_mid", "sortingOrder": -96}},
            {"type": "Background", "fields": {"distant": 0.5}}]})
    return out


def hall():
    """The entrance hall: the golden toilet at its far end, the ticket machine, the way to the
    paid toilets, the departure board."""
    hx0, hx1 = -12, 40
    parts = shell("Зал", hx0, hx1, F0, "station_wall_hall")
    parts += [
        sprite("Табло", "station_departure_board", [28, F0 + 11.4, 2], -60),
        sprite("Часы", "station_clock", [8, F0 + 11.6, 2], -60),
        sprite("Колонна_1", "station_pillar", [2, F0, 2], -62),
        sprite("Колонна_2", "station_pillar", [34, F0, 2], -62),
        sprite("Скамейка", "station_bench", [31, F0, 1.5], -50),
        sprite("Урна", "station_bin", [36.5, F0, 1.5], -50),
        sprite("Плакат_море", "station_poster_sea", [14, F0 + 7, 2], -60),
        sprite("Плакат_горы", "station_poster_hills", [5, F0 + 7, 2], -60),
        sprite("Знак_WC", "station_wc_sign", [20, F0 + 10, 2], -59),
        sprite("Автомат", "station_ticket_machine", [11, F0, 1.6], -52),
        point("Вход_в_зал", [22.6, F0, 0]),
    ]
    # The banner hangs from the ceiling and sways in the draught of the doors.
    parts.append({"name": "Баннер", "position": [24, F0 + 12, 1.9], "components": [
        {"type": "SpriteRenderer", "fields": {"sprite": "station_banner", "sortingOrder": -57}},
        {"type": "Juggle", "fields": {"speed": 1.3, "amplitude": 0.1}}]})
    return parts


def build():
    sandbox = json.loads(SANDBOX.read_text(encoding="utf-8"))
    by_name = {o["name"]: o for o in sandbox["objects"]}
    objects = parallax()

    # ---- the building: ceiling slabs, outer walls and the dark of rooms seen from outside ----
    building = [slab("Потолок_зала", -74, 72, F0 + WALL_H), slab("Пол_зала", -74, 58, F0 - 1.6, 1.6),
                slab("Потолок_перехода", 58, 102, FU + WALL_H - 2.4, 2.4),
                slab("Земля", -74, 160, FU - 3, 3),
                sprite("Грунт", "block", [68, -26, 1.2], 2, size=[290, 34], color=[0.42, 0.44, 0.44, 1]),
                sprite("Под_залом", "block", [-8, (FU - 1.6) / 2, 1.2], 2, size=[132, -FU - 1.6 + 0.2],
                       color=[0.42, 0.44, 0.44, 1]),
                sprite("Под_перроном", "block", [156, (FU - 1.2) / 2, 1.2], 2, size=[108, -FU - 1.2 + 0.2],
                       color=[0.42, 0.44, 0.44, 1]),
                pillar_wall("Стена_зала_слева", -12.6, F0 - 1, F0 + WALL_H + 1.6),
                pillar_wall("Стена_кафе_справа", 58, F0 + 0.2, F0 + WALL_H + 1.6),
                backdrop("Темнота_платных", -40, -13.2, F0), backdrop("Темнота_кафе_туалета", -56, -41.2, F0),
                backdrop("Темнота_служебного", -72, -57.2, F0)]
    for nm, x in [("Стена_между_1", -40.6), ("Стена_между_2", -56.6), ("Стена_крайняя", -73)]:
        building.append(pillar_wall(nm, x, F0 - 1, F0 + WALL_H + 1.6))
    objects.append({"name": "Вокзал", "children": building})

    # ---- the entrance hall ----
    objects.append(room("Зал", hall()))
    objects.append(border("Стена_зала", -11.8, F0))
    objects.append(through_door("Дверь_платных", 20, F0, "Платные/Вход", None, "Платные",
                                art="station_cubicle_door"))
    # The velvet rope and its lock: all three keys open it.
    objects.append({"name": "Канат", "position": [-4, F0, 0], "components": [
        {"type": "SpriteRenderer", "fields": {"sprite": "station_velvet_rope", "sortingOrder": 5}},
        {"type": "Border"},
        {"type": "BoxCollider", "fields": {"size": [1, 4, 2], "center": [0, 1, 0]}}]})
    objects.append({"name": "Замок", "position": [-4, F0 + 4.2, 1], "components": [
        {"type": "SpriteRenderer", "fields": {"sprite": "station_lock3_closed", "sortingOrder": 6}},
        {"type": "Key", "fields": {"keyNumber": -1, "onAllKeys": [
            ev("Канат", "Deactivate", component="Border"), ev("Канат", "SetActive", False),
            ev("Замок", "SetActive", False), ev("Замок_открыт", "SetActive", True),
            ev("Золотой_заперт", "SetActive", False)]}}]})
    objects.append(sprite("Замок_открыт", "station_lock3_open", [-4, F0 + 4.2, 1], 6, active=False))
    objects.append(toilet("Золотой", [-8, F0, 0], 4, "Золотой", art="station_golden_toilet",
                          outline=[1.6, 1.6, 1], icon_height=7.6))
    objects.append(thought("Золотой_заперт", [-1.5, F0, 0], [2, 6, 4], [
        ("Three keyholes and three keys, of course!", "Три скважины и три ключа, ну конечно!",
         "voice_l3_golden")]))

    # The ticket machine prints the code of the paid toilets.
    objects.append({"name": "Билетный_автомат", "position": [11, F0, 0], "components": [
        {"type": "BoxCollider", "fields": {"size": [2.6, 6, 2], "center": [0, 3, 0]}},
        {"type": "InteractObject", "fields": {"type": 2, "iconPosition": ref("Билетный_автомат/IconPoint"),
                                              "Events": [[
                                                  ev("Билет", "SetActive", True),
                                                  ev("Билет_прочитан", "SetActive", True),
                                                  ev("Билетный_автомат", "SetActive", False)]]}}],
        "children": [point("IconPoint", [0, 6.4, 0])]})
    objects.append(sprite("Билет", "station_ticket", [11.3, F0 + 3.2, 1.5], 8, scale=[1.4, 1.4, 1],
                          active=False))
    objects.append(thought("Билет_прочитан", [11, F0, 0], [3, 6, 4], [
        ("Toilet code: 405. Best ticket ever.", "Код туалета: 405. Лучший билет!", "voice_l3_ticket")],
        active=False))

    objects.append(dialog("Путешественник_подсказывает", [28, F0, 0], [6, 6, 4], ["Путешественник", "Player"], [
        ("The toilets want a code. It's on the ticket!", "В туалет нужен код. Он на билете!", "voice_l3_traveller_1"),
        ("The ticket machine. Thanks!", "Билетный автомат. Спасибо!", "voice_l3_traveller_2")],
        [-0.4, 7.4, 0]))

    # ---- the paid toilets, behind the turnstile ----
    px0, px1 = -40, -13.2
    paid = shell("Платные", px0, px1, F0, "station_wall_toilets")
    paid += [point("Вход", [-17.6, F0, 0]),
             sprite("Кабинка_1", "station_partition", [-35.6, F0, 1.7], -54),
             sprite("Кабинка_2", "station_partition", [-28.4, F0, 1.7], -54),
             sprite("Знак_WC_платных", "station_wc_sign", [-30, F0 + 10, 2], -59),
             toilet("Toilet", [-32, F0, 0], 0, "Платные/Toilet", art="station_toilet_public")]
    objects.append(room("Платные", paid))
    objects.append(border("Стена_платных", px0 + 0.8, F0))
    objects.append(through_door("Выход_из_платных", -15, F0, "Зал/Вход_в_зал", "Платные", "Зал"))
    objects.append({"name": "Турникет", "position": [-23, F0, 0], "components": [
        {"type": "SpriteRenderer", "fields": {"sprite": "station_turnstile_closed", "sortingOrder": 5}},
        {"type": "Border"},
        {"type": "BoxCollider", "fields": {"size": [1, 4, 2], "center": [0.6, 1, 0]}}]})
    objects.append(sprite("Турникет_открыт", "station_turnstile_open", [-23, F0, 0], 5, active=False))
    objects.append(keypad(by_name["Сейф"]))

    # ---- the café: the barista sells the coffee that opens its toilet ----
    cx0, cx1 = 40, 58
    cafe = shell("Кафе", cx0, cx1, F0, "station_wall_cafe")
    cafe += [sprite("Стойка", "station_cafe_counter", [47, F0, 1.2], -40),
             sprite("Столик", "station_cafe_table", [54.5, F0, 1.5], -50),
             sprite("Стул", "station_cafe_chair", [56.3, F0, 1.5], -51),
             sprite("Плакат_кафе", "station_poster_cafe", [42, F0 + 7, 2], -60)]
    objects.append(room("Кафе", cafe))
    objects.append(blocked_door("Дверь_туалета_кафе", 52, F0, "Туалет_кафе/Вход", "Туалет_кафе",
                                [ev("Только_для_гостей", "SetActive", True)], "station_door_cafe_wc"))
    objects.append({"name": "Кофе", "position": [46, F0, 0], "components": [
        {"type": "BoxCollider", "fields": {"size": [2.4, 6, 2], "center": [0, 3, 0]}},
        {"type": "InteractObject", "fields": {"type": 2, "iconPosition": ref("Кофе/IconPoint"),
                                              "Events": [[
                                                  ev("Чашка", "SetActive", True),
                                                  ev("Кофе_куплен", "SetActive", True),
                                                  ev("Только_для_гостей", "SetActive", False),
                                                  ev("Дверь_туалета_кафе", "BlockOff", component="InteractObject"),
                                                  ev("Кофе", "SetActive", False)]]}}],
        "children": [point("IconPoint", [0, 6.6, 0])]})
    objects.append(sprite("Чашка", "station_coffee_cup", [45, F0 + 5.6, 1.1], -39, active=False))
    objects.append(dialog("Бариста_зовёт", [44, F0, 0], [4, 6, 4], ["Бариста", "Player"], [
        ("Coffee? Our loo is for customers!", "Кофе? Туалет только для гостей!", "voice_l3_barista_1"),
        ("One coffee. Quickly, please!", "Один кофе. Побыстрее!", "voice_l3_barista_2")],
        [-0.4, 7.4, 0]))
    objects.append(dialog("Кофе_куплен", [46, F0, 0], [8, 6, 4], ["Бариста"], [
        ("Enjoy! Loo's the door on the right.", "Приятного! Туалет справа.", "voice_l3_barista_3")],
        [-0.4, 7.4, 0], active=False))
    objects.append(thought("Только_для_гостей", [52, F0, 0], [3, 6, 4], [
        ("Customers only. I need a coffee.", "Только для гостей. Нужен кофе.", "voice_l3_customers")],
        active=False))

    objects.append(dialog("Уборщица_ворчит", [55, F0, 0], [4, 6, 4], ["Уборщица", "Player"], [
        ("I've just mopped that loo!", "Я только что там помыла!", "voice_l3_cleaner_1"),
        ("I will tiptoe, I promise!", "Я тихонечко, честно!", "voice_l3_cleaner_2")],
        [-0.4, 7.4, 0]))

    wx0, wx1 = -56, -41.2
    cafe_wc = shell("Туалет_кафе", wx0, wx1, F0, "station_wall_cafe")
    cafe_wc += [point("Вход", [-45.6, F0, 0]),
                toilet("Toilet", [-50, F0, 0], 1, "Туалет_кафе/Toilet", art="station_toilet_plain")]
    objects.append(room("Туалет_кафе", cafe_wc))
    objects.append(border("Стена_туалета_кафе", wx0 + 0.8, F0))
    objects.append(through_door("Выход_из_туалета_кафе", -42.6, F0, "Кафе_у_двери", "Туалет_кафе", None,
                                art="station_door_cafe_wc"))
    objects.append(point("Кафе_у_двери", [54.6, F0, 0]))

    # ---- the underpass: stairs down, the staff toilet under them, rats, stairs up ----
    ux0, ux1 = 70, 90
    under = shell("Переход", ux0 - 12, ux1 + 12, FU, "station_wall_underpass")
    under += [sprite("Норка", "station_rat_hole", [78, FU, 0.2], -40),
              sprite("Норка_2", "station_rat_hole", [86, FU, 0.2], -40),
              sprite("Плакат_перехода", "station_poster_sea", [82, FU + 6, 2], -60),
              point("leftRatPos", [71, FU, 0.2]), point("rightRatPos", [89, FU, 0.2])]
    objects.append(room("Переход", under))
    objects.append(stairs("Лестница_вниз", 58, F0, ux0, FU, "station_stairs_down"))
    objects.append(stairs("Лестница_вверх", ux1, FU, ux1 + 12, F0, "station_stairs_up"))
    objects.append(blocked_door("Дверь_служебная", 73.4, FU, "Служебный/Вход", "Служебный",
                                [ev("Служебный_заперт", "SetActive", True)], "station_door_staff"))
    objects.append(thought("Служебный_заперт", [73.4, FU, 0], [3, 6, 4], [
        ("Staff only. The conductor has a key!", "Для персонала. Ключ у проводника!", "voice_l3_staff")],
        active=False))
    objects.append({"name": "Крысы", "components": [{"type": "RatSpawnSystem", "fields": {
        "ratSprite": "rat", "ratSpeed": 5, "item": ref("Крошка"),
        "holePositions": [ref("Переход/Норка"), ref("Переход/Норка_2")], "timeToRun": 0.3}}]})

    sx0, sx1 = -72, -57.2
    staff = shell("Служебный", sx0, sx1, F0, "station_wall_toilets")
    staff += [point("Вход", [-61.6, F0, 0]),
              toilet("Toilet", [-66, F0, 0], 3, "Служебный/Toilet", art="station_toilet_plain")]
    objects.append(room("Служебный", staff))
    objects.append(border("Стена_служебного", sx0 + 0.8, F0))
    objects.append(through_door("Выход_из_служебного", -58.6, F0, "Переход_у_двери", "Служебный", None,
                                art="station_door_staff"))
    objects.append(point("Переход_у_двери", [75.6, FU, 0]))

    # ---- platform 1: pigeons on the ledge, the conductor, the train ----
    tx0, tx1 = 102, 160
    platform = tiled("Перрон_стена", "station_wall_hall", tx0, tx1, F0, -82, color=[0.8, 0.86, 0.9, 1])
    platform += tiled("Перрон", "station_platform", tx0, tx1, F0, 3, z=1)
    platform += tiled("Навес", "station_canopy", tx0, tx1, F0 + WALL_H, -30, z=1)
    platform += [sprite("Скамейка_перрона", "station_platform_bench", [106, F0, 1.5], -50),
                 sprite("Карниз", "station_ledge", [116, F0 + 1, 0.5], -20),
                 sprite("Колонна_перрона", "station_pillar", [132, F0, 2], -62)]
    platform.append({"name": "Вывеска", "position": [110, F0 + 10.6, 1.9], "components": [
        {"type": "SpriteRenderer", "fields": {"sprite": "station_sign_swing", "sortingOrder": -57}},
        {"type": "Juggle", "fields": {"speed": 0.9, "amplitude": 0.08}}]})
    objects.append({"name": "Перрон_1", "children": platform})
    objects.append(border("Конец_перрона", 159, F0))
    objects.append(train())
    objects += [point("Поезд_стоит", [142, F0 - 2.2, 0.8]), point("Поезд_уехал", [242, F0 - 2.2, 0.8])]
    objects += pigeons(by_name)

    kx0, kx1 = 182, 206
    carriage = tiled("Вагон_стена", "station_carriage_wall", kx0, kx1, F0, -80, tile=10)
    carriage += [slab("Вагон_пол", kx0, kx1, F0 - 1.2, 1.2),
                 sprite("Кресло_1", "station_train_seat", [188, F0, 1.5], -50),
                 sprite("Кресло_2", "station_train_seat", [192, F0, 1.5], -50),
                 sprite("Кресло_3", "station_train_seat", [196, F0, 1.5], -50),
                 point("Вход", [186.6, F0, 0]),
                 toilet("Toilet", [202, F0, 0], 2, "Вагон/Toilet", art="station_toilet_train")]
    objects.append(room("Вагон", carriage))
    objects += [border("Стена_вагона_слева", kx0 + 0.6, F0), border("Стена_вагона_справа", kx1 - 0.6, F0),
                backdrop("Темнота_вагона", kx0 - 2, kx1 + 2, F0, 10)]
    objects.append(through_door("Выход_из_вагона", 183.6, F0, "Перрон_у_вагона", "Вагон", None,
                                art="station_train_door_open"))
    objects.append(point("Перрон_у_вагона", [145.6, F0, 0]))
    objects.append(dialog("Проводник_говорит", [124, F0, 0], [6, 6, 4], ["Проводник", "Player"], [
        ("Train leaves in a minute! All aboard!", "Поезд через минуту! По вагонам!", "voice_l3_conductor_1"),
        ("Is there a toilet on board?", "А туалет в вагоне есть?", "voice_l3_conductor_2"),
        ("At the back. Don't miss the whistle!", "В конце. Не прозевай свисток!", "voice_l3_conductor_3")],
        [-0.4, 7.4, 0]))
    objects.append({"name": "Отправление", "components": [{"type": "Timer", "fields": {
        "timeLeft": DEPARTURE, "Actions": [
            ev("Поезд", "SetPositionIndex", 1, component="MovingObject"),
            ev("Поезд/Дверь_вагона", "SetActive", False),
            ev("Выход_из_вагона", "SetActive", False),
            ev("Уехал_в_поезде", "SetActive", True),
            ev("Player", "PlayClip", "sfx_00_warning", component="AudioSystem")]}}]})
    # Aboard when the train pulls out: the player is carried off and the level is lost.
    objects.append(zone("Уехал_в_поезде", [194, F0, 0], [26, 6, 2], active=False, on_enter=[
        ev("Player", "PreGameOver", component="PlayerController")]))

    # ---- characters ----
    objects += characters()

    # ---- rooms come and go as the player walks ----
    objects += [room_zone("В_зале", "Зал", -12, 40, F0), room_zone("В_кафе", "Кафе", 40, 58, F0),
                room_zone("В_переходе", "Переход", 64, 96, FU),
                room_zone("В_платных", "Платные", px0, px1, F0),
                room_zone("В_туалете_кафе", "Туалет_кафе", wx0, wx1, F0),
                room_zone("В_служебном", "Служебный", sx0, sx1, F0),
                room_zone("В_вагоне", "Вагон", kx0, kx1, F0)]

    objects += shared(by_name)
    templates = copy.deepcopy(sandbox["templates"])
    bar = next(t for t in templates if t["name"] == "Прогресс_туалета")
    bar["components"][0]["fields"].update({"speed": -2.6, "sense": 0.8})
    return {"objects": objects, "templates": templates}


def stairs(name, x0, y0, x1, y1, art):
    flights = int(round((x1 - x0) / 6))
    down = y1 < y0
    arts = [sprite(f"Пролёт_{i + 1}", art, [6 * i, (y1 - y0) / flights * i + (0 if not down else 0), 0], 3)
            for i in range(flights)]
    if not down:
        arts = [sprite(f"Пролёт_{i + 1}", art, [6 * i, 4.5 * i, 0], 3) for i in range(flights)]
    top = max(y0, y1)
    return {"name": name, "position": [x0, y0, 1], "components": [
        {"type": "BoxCollider", "fields": {"center": [(x1 - x0) / 2, (y1 - y0) / 2 + 2, -1],
                                           "size": [x1 - x0, abs(y1 - y0) + 6, 2]}},
        {"type": "Stairs", "fields": {"leftStair": ref(name + "/Низ"), "rightStair": ref(name + "/Верх")}}],
        "children": arts + [point("Низ", [0, 0, -1]), point("Верх", [x1 - x0, y1 - y0, -1]),
                            sprite("Перила", "station_railing", [(x1 - x0) / 2, top - y0 + 0.1, -0.1], 4)]}


def keypad(safe_template):
    """The turnstile's code panel: the sandbox's safe keypad with the turnstile as its door."""
    safe = copy.deepcopy(safe_template)
    x, y = -20.6, F0 + 4.6
    safe["position"] = [x, y, 1.9]
    safe["components"][0]["fields"] = {"center": [0, -2.6, -1.9], "size": [3, 6, 2]}
    safe["components"][2]["fields"]["success"] = [
        ev("Турникет", "Deactivate", component="Border"), ev("Турникет", "SetActive", False),
        ev("Турникет_открыт", "SetActive", True)]
    safe["children"] = [c for c in safe["children"] if c["name"] not in ("Дверца", "Открытый")]
    canvas = next(c for c in safe["children"] if c["name"] == "Canvas")
    canvas["position"] = [-x, -y, -1.9]
    safe["name"] = "Кодовый_замок"
    fields = safe["components"][2]["fields"]
    fields["outline"] = ref("Кодовый_замок/Обводка")
    return safe


def train():
    carriage = [sprite("Вагон_снаружи", "station_train_carriage", [0, 1, 0], -10),
                sprite("Рельсы", "station_tracks", [0, 0, 0.1], -11, scale=[6, 1, 1])]
    return {"name": "Поезд", "position": [142, F0 - 2.2, 0.8], "components": [
        {"type": "MovingObject", "fields": {"positions": [ref("Поезд_стоит"), ref("Поезд_уехал")],
                                            "speed": 8}}],
        "children": carriage + [door_of_train()]}


def door_of_train():
    # On the carriage's pivot, raised over its dark doorway, level with the platform.
    d = through_door("Дверь_вагона", 0, 2.16, "Вагон/Вход", None, "Вагон", art="station_train_door_open")
    d["position"] = [0, 2.16, -0.8]
    return d


def pigeons(by_name):
    out = [{"name": "Голуби", "children": [point("Слева", [110, F0, 0]), point("Справа", [122, F0, 0])]}]
    for i, x in enumerate([112.5, 114.4, 117.1, 119.3]):
        bird = copy.deepcopy(by_name["Голубь_1"])
        bird["name"] = f"Голубь_{i + 1}"
        bird["position"] = [x, F0 + 0.75, -0.1]
        out.append(bird)
    # Running through the flock startles the conductor: his key falls on the platform.
    out.append(zone("Стая", [116, F0, 0], [4, 6, 2], on_enter=[
        ev("Проводник/Тело/Ключ", "SetActive", False),
        ev("Ключ_проводника", "SetActive", True),
        ev("Стая", "SetActive", False)]))
    out.append({"name": "Ключ_проводника", "active": False, "position": [125, F0 + 0.2, -0.2], "components": [
        {"type": "SpriteRenderer", "fields": {"sprite": "station_conductor_key", "sortingOrder": 9}},
        {"type": "Key", "fields": {"keyNumber": 2}},
        {"type": "BoxCollider", "fields": {"center": [0, 2, 0.2], "size": [1, 5, 2]}},
        {"type": "SimpleTrigger", "fields": {"targets": [ref("Player")], "ignoreDisable": True, "OnEnter": [
            ev("Ключ_проводника", "AddKey", component="Key"),
            ev("Player", "PlayClip", "key_pickup", component="AudioSystem"),
            ev("Дверь_служебная", "BlockOff", component="InteractObject"),
            ev("Служебный_заперт", "SetActive", False),
            ev("Замок", "CheckKeys", component="Key"),
            ev("Ключ_проводника", "SetActive", False)]}}]})
    return out


def npc(name, prefab, pos, points, actions, tag="enemy", speed=None):
    fields = {"points": [ref(p) for p in points], "Actions": actions, "isLeftOnStart": True}
    if speed:
        fields["walkSpeed"] = speed
    o = {"name": name, "prefab": prefab, "position": pos,
         "overrides": [{"path": "", "component": "NPCController", "fields": fields}]}
    if tag:
        o["tag"] = tag
    return o


def characters():
    out = [{"name": "Пути", "children": [
        point("Путешественник_у_двери", [20.4, F0, 0.5]), point("Путешественник_у_туалета", [-31.4, F0, 0.5]),
        point("Уборщица_у_двери", [52.4, F0, 0.5]), point("Уборщица_у_туалета", [-49.4, F0, 0.5]),
        point("Проводник_у_двери", [142, F0, 0.5]), point("Проводник_у_туалета", [201.4, F0, 0.5])]}]
    out.append(npc("Путешественник", "Traveller", [32, F0, 0.5],
                   ["Пути/Путешественник_у_двери", "Пути/Путешественник_у_туалета"],
                   [[ev("Путешественник", "Teleport", ref("Платные/Вход"), component="NPCController"),
                     ev("Путешественник", "FollowPoint", 1, component="NPCController")], []]))
    out.append(npc("Уборщица", "Cleaner", [55, F0, 0.5],
                   ["Пути/Уборщица_у_двери", "Пути/Уборщица_у_туалета"],
                   [[ev("Уборщица", "Teleport", ref("Туалет_кафе/Вход"), component="NPCController"),
                     ev("Уборщица", "FollowPoint", 1, component="NPCController")], []]))
    out.append(npc("Проводник", "Conductor", [124, F0, 0.5],
                   ["Пути/Проводник_у_двери", "Пути/Проводник_у_туалета"],
                   [[ev("Проводник", "Teleport", ref("Вагон/Вход"), component="NPCController"),
                     ev("Проводник", "FollowPoint", 1, component="NPCController")], []]))
    out.append(npc("Бариста", "Barista", [48.5, F0, 0.2], [], [], tag=None))
    # Each enemy's clock: when it runs out he heads for his toilet.
    for name, seconds in [("Путешественник", 14), ("Уборщица", 44), ("Проводник", DEPARTURE - 8)]:
        out.append({"name": f"Часы_{name}", "components": [{"type": "Timer", "fields": {
            "timeLeft": seconds, "Actions": [ev(name, "FollowPoint", 0, component="NPCController")]}}]})
    return out


def shared(by_name):
    out = []
    player = copy.deepcopy(by_name["Player"])
    player["position"] = [6, F0, 0]
    # A little brisker than the flat: the first skillcheck at 10 s, then one every 8 to 13 s.
    player["overrides"][0]["fields"].update({"firstSkillTime": 9, "startSkillTime": 7, "endSkillTime": 12,
                                             "curPoopValue": 36})
    player["overrides"].append({"path": "", "component": "Timer", "fields": {"timeLeft": COUNTDOWN}})
    out.append(player)
    out += [copy.deepcopy(by_name[n]) for n in ["Иконка_дверь", "Иконка_диалоги", "Иконка_рука", "Иконка_туалет"]]
    camera = copy.deepcopy(by_name["Main Camera"])
    camera["position"] = [6, F0 + 2, -10]
    camera["overrides"].append({"path": "", "component": "Follow", "fields": {
        "topBorder": F0 + 14, "offset": [0, 4, -10]}})
    out.append(camera)
    hud = copy.deepcopy(by_name["Canvas"])
    hud["overrides"] = [o for o in hud["overrides"] if o["path"] != "Hints"]
    hud["overrides"].append({"path": "Hints", "component": "FirstTimeHints", "fields": {"showHints": False}})
    for path, data in [("Stats/BestTime", "thirdTime"), ("Stats/Key", "thirdKey")]:
        hud["overrides"].append({"path": path, "component": "Pooling", "fields": {"dataName": data}})
    hud["overrides"].append({"path": "", "children": [L1.pause_panel()]})
    out.append(hud)
    out.append({"name": "Перерыв_таймер", "components": [
        {"type": "TimeGame", "fields": {"Puse": ref("Canvas/Перерыв")}}]})
    out.append(copy.deepcopy(by_name["Music"]))
    return out


def main():
    L1.write_or_check(SCENE, build(), __file__)


if __name__ == "__main__":
    main()
