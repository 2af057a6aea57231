"""UI sprites: nine-sliced panel and button, ring, circle, soft shadow and the 128 x 128 icons.

Everything is white on transparent so the game tints it through the image colour; only the
coin is drawn in its own gold. The pointing hand carries a dark rim so that it reads on any
background (tinting leaves the rim dark). Borders of the nine-sliced sprites are written to
slices.json: {"sprites": {name: {"size": [w, h], "border": [left, top, right, bottom]}}},
all in pixels of the sprite.
"""

import json
import math

from . import raster as R

WHITE = (1.0, 1.0, 1.0, 1.0)
ICON = 128


def _panel():
    size, radius = 128, 36
    cv = R.Canvas(size, size)
    cv.fill(R.rounded_rect(2, 2, size - 2, size - 2, radius), WHITE)
    return cv, radius + 6


def _button():
    """A rounded button with a lighter face over a slightly darker lip along its bottom, so a
    tinted button looks pressable."""
    size, radius = 128, 44
    cv = R.Canvas(size, size)
    cv.fill(R.rounded_rect(2, 8, size - 2, size - 2, radius), (0.80, 0.80, 0.82, 1.0))
    cv.fill(R.rounded_rect(2, 2, size - 2, size - 10, radius), WHITE)
    return cv, radius + 8


def _shadow():
    """A soft rounded shadow: alpha falls off smoothly over `blur` pixels around a rounded
    rectangle. White, to be tinted (typically black at a third opacity)."""
    size, blur, radius = 128, 24, 30
    core = R.rounded_rect(blur, blur, size - blur, size - blur, radius)

    def alpha(x, y):
        d = core(x, y)
        t = R.smoothstep(blur, -blur * 0.35, d)
        return t * t
    cv = R.Canvas(size, size)
    cv.fill_alpha_fn(alpha, WHITE)
    return cv, blur + radius + 4


def _ring():
    cv = R.Canvas(256, 256)
    cv.fill(R.ring(128, 128, 124, 100), WHITE)
    return cv


def _circle():
    cv = R.Canvas(256, 256)
    cv.fill(R.circle(128, 128, 124), WHITE)
    return cv


# ---------------------------------------------------------------------------------------------
# Icons, drawn on a 128 x 128 canvas with y pointing down.

def icon_coin(cv):
    rim = R.hex_colour("b8741a")
    face_top, face_bottom = R.hex_colour("ffd96a"), R.hex_colour("eea22a")
    cv.fill(R.circle(64, 66, 56), R.hex_colour("9a5c12"))                 # edge seen below
    cv.fill(R.circle(64, 62, 56), rim)
    cv.fill(R.circle(64, 62, 49), lambda x, y: R.lerp_colour(face_top, face_bottom, (y - 14) / 96))
    cv.fill(R.ring(64, 62, 41, 36), R.hex_colour("d88e22"))
    cv.fill(R.rounded_rect(55, 36, 73, 88, 9), R.hex_colour("d88e22"))
    cv.fill(R.rounded_rect(55, 35, 70, 84, 7), R.hex_colour("fff0b0", 0.9))
    shine = R.intersect(R.ring(64, 62, 47, 42), R.polygon([(0, 0), (64, 0), (64, 30), (0, 62)]))
    cv.fill(shine, (1, 1, 1, 0.65))


def icon_settings(cv):
    teeth = []
    for i in range(8):
        a = i * math.pi / 4
        ca, sa = math.cos(a), math.sin(a)
        pts = []
        for r, w in ((34, 13), (56, 9), (56, -9), (34, -13)):
            pts.append((64 + r * ca - w * sa, 64 + r * sa + w * ca))
        teeth.append(R.rounded_polygon(pts, 3))
    gear = R.union(R.circle(64, 64, 42), *teeth)
    cv.fill(gear - R.circle(64, 64, 18), WHITE)


def icon_home(cv):
    roof = R.rounded_polygon([(64, 12), (120, 62), (8, 62)], 7)
    chimney = R.rounded_rect(86, 22, 102, 56, 3)
    body = R.rounded_rect(22, 50, 106, 116, 8)
    door = R.rounded_rect(52, 78, 76, 120, 6)
    cv.fill(R.union(roof, chimney, body) - door, WHITE)


def icon_shop(cv):
    body = R.rounded_polygon([(26, 44), (102, 44), (112, 116), (16, 116)], 9)
    handle = R.intersect(R.ring(64, 46, 28, 19), R.rect(0, 0, 128, 46))
    holes = R.circle(40, 60, 5) | R.circle(88, 60, 5)
    cv.fill(R.union(body - holes, handle), WHITE)
    cv.fill(R.capsule(40, 44, 40, 62, 4.5), WHITE)
    cv.fill(R.capsule(88, 44, 88, 62, 4.5), WHITE)
    cv.erase(R.circle(40, 64, 5))
    cv.erase(R.circle(88, 64, 5))


def icon_upgrade(cv):
    arrow = R.rounded_polygon([(64, 8), (116, 62), (84, 62), (84, 118), (44, 118), (44, 62), (12, 62)], 6)
    cv.fill(arrow, WHITE)


def icon_video(cv):
    body = R.rounded_rect(8, 34, 88, 98, 14)
    side = R.rounded_polygon([(84, 58), (120, 38), (120, 94), (84, 74)], 6)
    play = R.rounded_polygon([(38, 50), (62, 66), (38, 82)], 3)
    cv.fill(R.union(body, side) - play, WHITE)


def icon_check(cv):
    cv.fill(R.polyline([(22, 66), (50, 94), (106, 34)], 12), WHITE)


def icon_lock(cv):
    shackle = R.union(R.intersect(R.ring(64, 48, 32, 20), R.rect(0, 0, 128, 48)),
                      R.rect(32, 46, 44, 66), R.rect(84, 46, 96, 66))
    body = R.rounded_rect(20, 58, 108, 120, 14)
    keyhole = R.circle(64, 82, 9) | R.rounded_polygon([(59, 84), (69, 84), (72, 104), (56, 104)], 2)
    cv.fill(R.union(shackle, body) - keyhole, WHITE)


def _hand_shape():
    finger = R.capsule(50, 17, 50, 70, 13)
    fist = R.rounded_rect(37, 54, 98, 108, 18)
    knuckles = R.union(R.circle(88, 64, 12), R.circle(92, 80, 12), R.circle(89, 96, 12))
    thumb = R.capsule(40, 92, 26, 70, 11)
    cuff = R.rounded_rect(44, 100, 96, 124, 7)
    return R.union(finger, fist, knuckles, thumb, cuff)


def icon_hand(cv):
    """A hand pointing up with its index finger; white with a dark rim and crease lines."""
    rim = R.hex_colour("2f2a3a")
    hand = _hand_shape()
    cv.fill(R.offset(hand, 4), rim)
    cv.fill(hand, WHITE)
    for y in (72, 88):  # creases between the folded fingers
        cv.fill(R.capsule(76, y, 92, y, 1.8), rim)
    cv.fill(R.capsule(62, 60, 62, 70, 1.8), rim)  # the index finger's own knuckle line
    cv.fill(R.capsule(46, 104, 94, 104, 2.2), rim)  # cuff seam


def icon_star(cv):
    cv.fill(R.rounded_polygon(R.regular_star(64, 68, 62, 27), 6), WHITE)


def icon_close(cv):
    cv.fill(R.capsule(30, 30, 98, 98, 12) | R.capsule(98, 30, 30, 98, 12), WHITE)


def icon_play(cv):
    cv.fill(R.rounded_polygon([(36, 16), (112, 64), (36, 112)], 12), WHITE)


def _speaker():
    return R.rounded_polygon([(10, 46), (34, 46), (64, 18), (64, 110), (34, 82), (10, 82)], 5)


def icon_sound(cv):
    waves = R.intersect(R.ring(62, 64, 34, 24) | R.ring(62, 64, 56, 46),
                        R.polygon([(66, 64), (128, 0), (128, 128)]))
    cv.fill(R.union(_speaker(), waves), WHITE)


def icon_sound_off(cv):
    cross = R.capsule(80, 46, 112, 82, 7) | R.capsule(112, 46, 80, 82, 7)
    cv.fill(R.union(_speaker(), cross), WHITE)


def icon_vibrate(cv):
    phone = R.rounded_rect(40, 14, 88, 114, 12)
    screen = R.rounded_rect(48, 26, 80, 94, 4)
    cv.fill(phone - screen, WHITE)
    for side in (-1, 1):
        x0 = 64 + side * 36
        zig = [(x0, 36), (x0 + side * 8, 48), (x0, 60), (x0 + side * 8, 72), (x0, 84), (x0 + side * 8, 96)]
        cv.fill(R.polyline(zig, 4), WHITE)
    cv.erase(R.circle(64, 104, 4.5))


def icon_trophy(cv):
    cup = R.rounded_polygon([(26, 14), (102, 14), (96, 54), (78, 74), (50, 74), (32, 54)], 6)
    cup = R.union(cup, R.circle(64, 44, 30) & R.rect(0, 30, 128, 80))
    handles = (R.intersect(R.ring(28, 38, 20, 11), R.rect(0, 0, 36, 128)) |
               R.intersect(R.ring(100, 38, 20, 11), R.rect(92, 0, 128, 128)))
    stem = R.rounded_polygon([(56, 70), (72, 70), (76, 96), (52, 96)], 3)
    base = R.rounded_rect(34, 94, 94, 116, 6)
    cv.fill(R.union(cup, handles, stem, base), WHITE)


def icon_calendar(cv):
    body = R.rounded_rect(12, 22, 116, 118, 14)
    cv.fill(body, WHITE)
    cv.erase(R.rect(12, 44, 116, 50))
    for r in range(3):
        for c in range(4):
            x, y = 28 + c * 24, 62 + r * 18
            cv.erase(R.rounded_rect(x - 7, y - 5, x + 7, y + 6, 3))
    for x in (40, 88):
        cv.erase(R.capsule(x, 8, x, 34, 9))
        cv.fill(R.capsule(x, 10, x, 32, 5.5), WHITE)


def icon_bolt(cv):
    cv.fill(R.rounded_polygon([(76, 6), (24, 72), (58, 72), (46, 122), (104, 50), (70, 50), (86, 6)], 4),
            WHITE)


def icon_gallery(cv):
    frame = R.rounded_rect(8, 20, 120, 108, 12)
    inner = R.rounded_rect(20, 32, 108, 96, 5)
    cv.fill(frame - inner, WHITE)
    hills = R.intersect(R.polygon([(20, 96), (52, 56), (72, 80), (84, 68), (108, 96)]), inner)
    cv.fill(hills, WHITE)
    cv.fill(R.circle(86, 50, 8), WHITE)


def icon_restart(cv):
    """A circular arrow turning clockwise."""
    arc = R.intersect(R.ring(64, 66, 48, 33), R.polygon([(64, 66), (64, -40), (-60, -40), (-60, 200), (200, 200), (200, 66)]))
    cv.fill(arc, WHITE)
    cv.fill(R.rounded_polygon([(64, 2), (98, 26), (64, 50)], 4), WHITE)


# Emoji faces for the win screen, drawn in their own colours (shown untinted, like the coin).

def _face(cv):
    cv.fill(R.circle(64, 67, 58), R.hex_colour("e59a1e"))
    cv.fill(R.circle(64, 64, 58), lambda x, y: R.lerp_colour(R.hex_colour("ffe680"), R.hex_colour("ffc22e"),
                                                              (y - 6) / 116))
    shine = R.intersect(R.ring(64, 64, 52, 46), R.polygon([(0, 0), (60, 0), (60, 24), (0, 60)]))
    cv.fill(shine, (1, 1, 1, 0.55))


INK = "6b3a12"


def _smile(cv):
    mouth = R.intersect(R.ellipse(64, 78, 34, 26), R.rect(0, 78, 128, 128))
    cv.fill(mouth, R.hex_colour(INK))
    cv.fill(R.intersect(R.ellipse(64, 98, 20, 9), mouth), R.hex_colour("ff7a8a"))
    cv.fill(R.circle(30, 80, 9), R.hex_colour("ff9a7a", 0.45))
    cv.fill(R.circle(98, 80, 9), R.hex_colour("ff9a7a", 0.45))


def emoji_grin(cv):
    _face(cv)
    for x in (44, 84):
        cv.fill(R.ellipse(x, 52, 7, 11), R.hex_colour(INK))
        cv.fill(R.circle(x + 2, 47, 3), (1, 1, 1, 0.9))
    _smile(cv)


def emoji_star_eyes(cv):
    _face(cv)
    for x in (42, 86):
        cv.fill(R.rounded_polygon(R.regular_star(x, 52, 17, 7), 2), R.hex_colour("ff6b5e"))
    _smile(cv)


def emoji_heart_eyes(cv):
    _face(cv)
    for x in (42, 86):
        heart = R.union(R.circle(x - 6, 48, 8), R.circle(x + 6, 48, 8),
                        R.polygon([(x - 13.5, 52), (x + 13.5, 52), (x, 66)]))
        cv.fill(heart, R.hex_colour("ff4f6d"))
    _smile(cv)


def emoji_wink(cv):
    _face(cv)
    cv.fill(R.ellipse(44, 52, 7, 11), R.hex_colour(INK))
    cv.fill(R.circle(46, 47, 3), (1, 1, 1, 0.9))
    cv.fill(R.polyline([(74, 54), (84, 48), (94, 54)], 4), R.hex_colour(INK))
    _smile(cv)


def _needle():
    """The win screen's needle: a slim rounded pointer, wide at its base, pointing up."""
    cv = R.Canvas(64, 256)
    cv.fill(R.rounded_polygon([(32, 6), (50, 226), (14, 226)], 5), WHITE)
    cv.fill(R.circle(32, 226, 22), WHITE)
    return cv


ICONS = {
    "IconCoin": icon_coin, "IconSettings": icon_settings, "IconHome": icon_home,
    "IconShop": icon_shop, "IconUpgrade": icon_upgrade, "IconVideo": icon_video,
    "IconCheck": icon_check, "IconLock": icon_lock, "IconHand": icon_hand, "IconStar": icon_star,
    "IconClose": icon_close, "IconPlay": icon_play, "IconSound": icon_sound,
    "IconSoundOff": icon_sound_off, "IconVibrate": icon_vibrate, "IconTrophy": icon_trophy,
    "IconCalendar": icon_calendar, "IconBolt": icon_bolt, "IconGallery": icon_gallery,
    "IconRestart": icon_restart,
    "EmojiGrin": emoji_grin, "EmojiStarEyes": emoji_star_eyes, "EmojiHeartEyes": emoji_heart_eyes,
    "EmojiWink": emoji_wink,
}


def generate(writer, folder):
    slices = {}
    for name, make in (("Panel", _panel), ("Button", _button), ("Shadow", _shadow)):
        cv, border = make()
        writer.image(f"{folder}/{name}.png", cv.w, cv.h, cv.to_rgba())
        slices[name] = {"size": [cv.w, cv.h], "border": [border] * 4}
    for name, make in (("Ring", _ring), ("Circle", _circle), ("Needle", _needle)):
        cv = make()
        writer.image(f"{folder}/{name}.png", cv.w, cv.h, cv.to_rgba())
    for name, draw in ICONS.items():
        cv = R.Canvas(ICON, ICON)
        draw(cv)
        writer.image(f"{folder}/{name}.png", ICON, ICON, cv.to_rgba())
    writer.text(f"{folder}/slices.json", json.dumps({"sprites": slices}, indent=2, sort_keys=True) + "\n")
