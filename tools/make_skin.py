#!/usr/bin/python3
"""Draws the client's skin: every PNG resource of the windows (res/skin/<id>_<use>.png) and the
application icon (res/Morvane.ico, 16, 32 and 48 pixels). Dark fantasy look: deep blue and gold.

Run from the repository root:  /usr/bin/python3 tools/make_skin.py [--sheet build/skin-sheet.png]
Needs python3-pil and fonts-wqy-microhei (Debian). The output is committed; res/Skin.rc lists it.

Buttons hold their states as equal cells: cell 0 normal, cell 1 under the mouse, cell 2 pressed
(three-cell strips). Vertical strips stack cells top to bottom, horizontal ones left to right.
"""
import math
import os
import struct
import sys

from PIL import Image, ImageChops, ImageDraw, ImageFilter, ImageFont

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SKIN = os.path.join(ROOT, "res", "skin")
CJK_FONT = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"
SERIF_FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf"

# Palette.
NIGHT = (6, 10, 26)
DEEP = (12, 22, 52)
BLUE = (26, 46, 98)
BRIGHT_BLUE = (56, 94, 170)
GOLD_DARK = (128, 92, 36)
GOLD = (204, 164, 78)
GOLD_LIGHT = (246, 216, 138)
GOLD_WHITE = (255, 244, 208)
PARCHMENT = (246, 240, 224)

SS = 4  # supersampling factor for anti-aliased shapes


# ---------------------------------------------------------------- drawing helpers

def font(size, serif=False):
    return ImageFont.truetype(SERIF_FONT if serif else CJK_FONT, size)


def mix(a, b, t):
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(len(a)))


def rgba(c, a=255):
    return (c[0], c[1], c[2], a)


def vgradient(w, h, stops):
    """An opaque w x h image whose rows run through the (position 0..1, colour) stops."""
    column = Image.new("RGBA", (1, h))
    for y in range(h):
        t = y / max(1, h - 1)
        for (p0, c0), (p1, c1) in zip(stops, stops[1:]):
            if p0 <= t <= p1:
                column.putpixel((0, y), rgba(mix(c0, c1, (t - p0) / max(1e-9, p1 - p0))))
                break
    return column.resize((w, h), Image.NEAREST)


def shape_mask(size, box, kind="rect", radius=0):
    """An anti-aliased L mask of size with a rounded rectangle or ellipse filling box (floats)."""
    w, h = size
    big = Image.new("L", (w * SS, h * SS), 0)
    d = ImageDraw.Draw(big)
    b = [box[0] * SS, box[1] * SS, box[2] * SS - 1, box[3] * SS - 1]
    if kind == "ellipse":
        d.ellipse(b, fill=255)
    else:
        d.rounded_rectangle(b, radius=radius * SS, fill=255)
    return big.resize((w, h), Image.LANCZOS)


def ring_mask(size, box, width, kind="rect", radius=0):
    """The band of the given width inside the outline of a shape."""
    outer = shape_mask(size, box, kind, radius)
    inner = shape_mask(size, (box[0] + width, box[1] + width, box[2] - width, box[3] - width),
                       kind, max(0, radius - width))
    return ImageChops.subtract(outer, inner)


def paint(img, mask, fill):
    """Composites a colour or an image of img's size through mask onto img."""
    layer = fill if isinstance(fill, Image.Image) else Image.new("RGBA", img.size, rgba(fill))
    layer = layer.copy()
    alpha = ImageChops.multiply(layer.getchannel("A"), mask)
    layer.putalpha(alpha)
    img.alpha_composite(layer)


def glow(img, mask, colour, radius, strength=1.0):
    """A soft halo of colour around mask."""
    blurred = mask.filter(ImageFilter.GaussianBlur(radius))
    if strength != 1.0:
        blurred = blurred.point(lambda v: min(255, int(v * strength)))
    paint(img, blurred, colour)


def text_mask(size, xy, s, fnt, anchor="mm"):
    m = Image.new("L", size, 0)
    ImageDraw.Draw(m).text(xy, s, font=fnt, fill=255, anchor=anchor)
    return m


def label(img, xy, s, fnt, colour, halo=None, halo_radius=2, halo_strength=1.6, shadow=True, anchor="mm"):
    m = text_mask(img.size, xy, s, fnt, anchor)
    if shadow:
        paint(img, ImageChops.offset(m, 1, 1).point(lambda v: v * 3 // 4), (0, 0, 0))
    if halo:
        glow(img, m, halo, halo_radius, halo_strength)
    paint(img, m, colour)


def stack(cells, vertical=True):
    w, h = cells[0].size
    out = Image.new("RGBA", (w, h * len(cells)) if vertical else (w * len(cells), h), (0, 0, 0, 0))
    for k, c in enumerate(cells):
        out.paste(c, (0, k * h) if vertical else (k * w, 0))
    return out


# ---------------------------------------------------------------- buttons

STATE_LOOK = {
    # state: (top colour, bottom colour, border, label colour)
    0: (BLUE, DEEP, GOLD, GOLD_LIGHT),
    1: (BRIGHT_BLUE, (28, 52, 110), GOLD_WHITE, GOLD_WHITE),
    2: (NIGHT, BLUE, GOLD_DARK, GOLD),
}


def plate(w, h, state, text, size=12, radius=4, kind="rect", tab=False, shine=None, text_x=None):
    """A deep-blue plate with a gold border and a label; the hover state is brighter with a gold
    glow. tab: rounded top corners only, flat bottom (the main window's link tabs)."""
    top, bottom, border, ink = STATE_LOOK[state]
    img = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    box = (0, 0, w, h + (radius if tab else 0))
    body = shape_mask((w, h), box, kind, radius)
    paint(img, body, vgradient(w, h, [(0, top), (0.5, mix(top, bottom, 0.6)), (1, bottom)]))
    if shine is not None:
        # A diagonal band of light crossing the plate (animation frames).
        band = Image.new("L", (w, h), 0)
        d = ImageDraw.Draw(band)
        x = shine
        d.polygon([(x, 0), (x + 14, 0), (x + 14 - h, h), (x - h, h)], fill=150)
        band = ImageChops.multiply(band.filter(ImageFilter.GaussianBlur(3)), body)
        paint(img, band, GOLD_WHITE)
    # Upper gloss.
    gloss = ImageChops.multiply(body, vgradient(w, h, [(0, (70, 0, 0)), (0.45, (0, 0, 0)), (1, (0, 0, 0))]).getchannel("R"))
    paint(img, gloss, (255, 255, 255))
    if state == 1:
        inner = ring_mask((w, h), (1, 1, box[2] - 1, box[3] - 1), 1, kind, max(0, radius - 1))
        glow(img, ImageChops.multiply(inner, body), GOLD_LIGHT, 2.5, 2.2)
    paint(img, ring_mask((w, h), box, 1, kind, radius), border)
    if text:
        dy = 1 if state == 2 else 0
        label(img, (w / 2 if text_x is None else text_x, h / 2 + dy), text, font(size), ink,
              halo=GOLD if state == 1 else None, halo_radius=2, halo_strength=1.2)
    return img


def glyph(w, h, kind, colour, width=1.6, scale=1.0):
    """An anti-aliased line glyph centred in w x h: close, minimize, maximize or restore."""
    big = Image.new("L", (w * SS, h * SS), 0)
    d = ImageDraw.Draw(big)
    cx, cy = w * SS / 2, h * SS / 2
    r = min(w, h) * SS * 0.22 * scale
    lw = max(1, int(width * SS))
    if kind == "close":
        d.line([(cx - r, cy - r), (cx + r, cy + r)], fill=255, width=lw)
        d.line([(cx - r, cy + r), (cx + r, cy - r)], fill=255, width=lw)
    elif kind == "minimize":
        d.line([(cx - r, cy + r * 0.5), (cx + r, cy + r * 0.5)], fill=255, width=lw)
    elif kind == "maximize":
        d.rectangle([cx - r, cy - r, cx + r, cy + r], outline=255, width=lw)
        d.line([(cx - r, cy - r + lw), (cx + r, cy - r + lw)], fill=255, width=lw)
    elif kind == "restore":
        o = r * 0.45
        d.rectangle([cx - r + o, cy - r, cx + r, cy + r - o], outline=255, width=lw)
        d.rectangle([cx - r, cy - r + o, cx + r - o, cy + r], fill=0, outline=255, width=lw)
    m = big.resize((w, h), Image.LANCZOS)
    layer = Image.new("RGBA", (w, h), rgba(colour))
    layer.putalpha(m)
    return layer, m


def round_button(d, state, kind):
    """The main window's round caption buttons: a gold ring around a blue disc with a glyph."""
    img = Image.new("RGBA", (d, d), (0, 0, 0, 0))
    top, bottom, border, ink = STATE_LOOK[state]
    disc = shape_mask((d, d), (1, 1, d - 1, d - 1), "ellipse")
    if state == 1:
        glow(img, disc, GOLD_LIGHT, 1.5, 1.5)
    paint(img, disc, vgradient(d, d, [(0, top), (1, bottom)]))
    paint(img, ring_mask((d, d), (1, 1, d - 1, d - 1), 1.5, "ellipse"), border)
    g, m = glyph(d, d, kind, ink, width=2.0 if d > 28 else 1.6, scale=1.0 if kind == "close" else 0.95)
    if state == 1:
        glow(img, m, GOLD, 1.2, 1.5)
    if state == 2:
        g = ImageChops.offset(g, 0, 1)
    img.alpha_composite(g)
    return img


def caption_button(w, h, state, kind):
    """The game window's flat caption buttons (minimize, maximize, restore, close)."""
    img = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    if state:
        box = shape_mask((w, h), (1, 1, w - 1, h - 1), "rect", 3)
        fill = vgradient(w, h, [(0, BRIGHT_BLUE), (1, BLUE)]) if state == 1 else vgradient(w, h, [(0, NIGHT), (1, DEEP)])
        paint(img, box, fill)
        paint(img, ring_mask((w, h), (1, 1, w - 1, h - 1), 1, "rect", 3), GOLD_LIGHT if state == 1 else GOLD_DARK)
    colour = GOLD_WHITE if state == 1 else GOLD_LIGHT
    g, m = glyph(w, h, kind, colour, width=1.4, scale=1.05)
    if state == 1:
        glow(img, m, GOLD, 1.5, 1.6)
    img.alpha_composite(ImageChops.offset(g, 0, 1) if state == 2 else g)
    return img


def small_close(s, state):
    """A tiny close cross for dialog corners (s x s)."""
    img = Image.new("RGBA", (s, s), (0, 0, 0, 0))
    if state == 1:
        paint(img, shape_mask((s, s), (0, 0, s, s), "rect", 2), (176, 58, 40))
    elif state == 2:
        paint(img, shape_mask((s, s), (0, 0, s, s), "rect", 2), (110, 34, 26))
    ink = GOLD_WHITE if state else GOLD_LIGHT
    g, _ = glyph(s, s, "close", ink, width=1.3, scale=1.35)
    img.alpha_composite(g)
    return img


# ---------------------------------------------------------------- scenery

def stars(img, box, count, pattern, max_alpha=230):
    """Scatters count stars over box; the same pattern number always places them alike."""
    import random
    rnd = random.Random(pattern)
    layer = Image.new("RGBA", img.size, (0, 0, 0, 0))
    d = ImageDraw.Draw(layer)
    for _ in range(count):
        x = rnd.uniform(box[0], box[2])
        y = rnd.uniform(box[1], box[3])
        a = rnd.randint(60, max_alpha)
        c = rnd.choice([(255, 255, 255), GOLD_WHITE, (200, 220, 255)])
        if rnd.random() < 0.1:
            d.ellipse([x - 1, y - 1, x + 1, y + 1], fill=rgba(c, a))
        else:
            d.point((x, y), fill=rgba(c, a))
    img.alpha_composite(layer)  # blended, so a faint star never lowers the image's own alpha


def emblem(size, letter_size):
    """A round gold crest with an "M" on deep blue: the game's mark (also the icon's source)."""
    s = size
    img = Image.new("RGBA", (s, s), (0, 0, 0, 0))
    disc = shape_mask((s, s), (0, 0, s, s), "ellipse")
    paint(img, disc, vgradient(s, s, [(0, BRIGHT_BLUE), (0.5, BLUE), (1, NIGHT)]))
    rw = max(1.5, s * 0.07)
    paint(img, ring_mask((s, s), (0, 0, s, s), rw, "ellipse"), vgradient(s, s, [(0, GOLD_WHITE), (0.5, GOLD), (1, GOLD_DARK)]))
    if s >= 40:
        paint(img, ring_mask((s, s), (rw + 2, rw + 2, s - rw - 2, s - rw - 2), 1, "ellipse"), GOLD_DARK)
    m = text_mask((s, s), (s / 2, s / 2 + s * 0.03), "M", font(letter_size, serif=True))
    if s >= 40:
        glow(img, m, GOLD, s / 30, 1.5)
    paint(img, m, vgradient(s, s, [(0, GOLD_WHITE), (0.55, GOLD_LIGHT), (1, GOLD)]))
    return img


def mountains(w, h, base, pattern, rough):
    """A jagged silhouette mask: height profile around base (y), roughness rough; the same pattern
    number always gives the same ridge."""
    import random
    rnd = random.Random(pattern)
    pts = [(0, h)]
    x = 0
    y = base
    while x <= w:
        pts.append((x, y))
        x += rnd.randint(8, 26)
        y = max(base - rough, min(base + rough, y + rnd.randint(-rough // 2, rough // 2)))
    pts += [(w, h)]
    m = Image.new("L", (w, h), 0)
    ImageDraw.Draw(m).polygon(pts, fill=255)
    return m


# ---------------------------------------------------------------- main window

MAIN_W, MAIN_H = 1155, 687
PANEL = (428, 58, 1094, 612)          # the frame around the header, browser area and footer
BROWSER = (470, 155, 1053, 562)       # where the portal page sits
MEDALLION = (40, 120, 500, 580)       # the night-scene disc at the left


def main_background():
    W, H = MAIN_W, MAIN_H
    img = Image.new("RGBA", (W, H), (0, 0, 0, 0))
    panel = shape_mask((W, H), PANEL, "rect", 16)
    med = shape_mask((W, H), MEDALLION, "ellipse")
    silhouette = ImageChops.lighter(panel, med)

    # Soft drop shadow under the whole shape.
    shadow = ImageChops.offset(silhouette, 4, 8).filter(ImageFilter.GaussianBlur(10))
    paint(img, shadow.point(lambda v: v * 150 // 255), (0, 0, 0))

    # The medallion: night sky, moon, stars, mountains and a tower.
    mx0, my0, mx1, my1 = MEDALLION
    scene = vgradient(W, H, [(0, NIGHT), (0.25, (14, 26, 66)), (0.75, (36, 58, 116)), (1, (20, 30, 70))])
    sky = Image.new("RGBA", (W, H), (0, 0, 0, 0))
    sky.alpha_composite(scene)
    stars(sky, (mx0, my0, mx1, my0 + 300), 260, 7)
    moon_box = (300, 190, 400, 290)
    bite = shape_mask((W, H), (326, 176, 422, 272), "ellipse")
    moon = ImageChops.subtract(shape_mask((W, H), moon_box, "ellipse"), bite)
    glow(sky, moon, (200, 210, 255), 22, 1.1)
    paint(sky, moon, GOLD_WHITE)
    far = mountains(W, H, 450, 3, 40)
    paint(sky, far, (22, 36, 80))
    near = mountains(W, H, 500, 11, 30)
    paint(sky, near, (10, 16, 40))
    tower = Image.new("L", (W, H), 0)
    td = ImageDraw.Draw(tower)
    td.polygon([(190, 520), (196, 330), (186, 330), (206, 270), (226, 330), (216, 330), (222, 520)], fill=255)
    td.polygon([(150, 520), (156, 400), (148, 400), (164, 362), (180, 400), (172, 400), (178, 520)], fill=255)
    td.rectangle([150, 470, 222, 520], fill=255)
    paint(sky, tower, (8, 12, 30))
    windows = Image.new("L", (W, H), 0)
    wd = ImageDraw.Draw(windows)
    for (x, y) in [(204, 345), (204, 380), (162, 415), (204, 430)]:
        wd.rectangle([x, y, x + 3, y + 6], fill=255)
    glow(sky, windows, GOLD, 3, 2.0)
    paint(sky, windows, GOLD_LIGHT)
    paint(img, med, sky)
    # Gold rims of the medallion.
    paint(img, ring_mask((W, H), MEDALLION, 7, "ellipse"), vgradient(W, H, [(0, GOLD_LIGHT), (0.5, GOLD), (1, GOLD_DARK)]))
    paint(img, ring_mask((W, H), (mx0 + 9, my0 + 9, mx1 - 9, my1 - 9), 1.5, "ellipse"), GOLD_DARK)
    # Rune ticks around the rim.
    ticks = Image.new("L", (W, H), 0)
    kd = ImageDraw.Draw(ticks)
    cx, cy, r = (mx0 + mx1) / 2, (my0 + my1) / 2, (mx1 - mx0) / 2 - 3.5
    for k in range(48):
        a = 2 * math.pi * k / 48
        kd.ellipse([cx + r * math.cos(a) - 1.2, cy + r * math.sin(a) - 1.2,
                    cx + r * math.cos(a) + 1.2, cy + r * math.sin(a) + 1.2], fill=255)
    paint(img, ticks, GOLD_WHITE)

    # Ribbon with the game's name across the medallion's lower part.
    rib = Image.new("L", (W, H), 0)
    ImageDraw.Draw(rib).polygon([(40, 500), (470, 500), (500, 528), (470, 556), (40, 556), (10, 528)], fill=255)
    paint(img, rib.filter(ImageFilter.GaussianBlur(0.6)), vgradient(W, H, [(0, BRIGHT_BLUE), (0.76, BLUE), (0.82, DEEP), (1, NIGHT)]))
    rib_edge = ImageChops.subtract(rib, rib.filter(ImageFilter.MinFilter(5)))
    paint(img, rib_edge, GOLD)
    name = text_mask((W, H), (255, 529), "MORVANE", font(40, serif=True))
    glow(img, name, GOLD, 4, 1.4)
    paint(img, ImageChops.offset(name, 2, 2), (0, 0, 0))
    paint(img, name, vgradient(W, H, [(0, GOLD_WHITE), (0.74, GOLD_WHITE), (0.78, GOLD_LIGHT), (0.8, GOLD), (1, GOLD_DARK)]))

    # The panel: deep blue with a double gold frame.
    paint(img, panel, vgradient(W, H, [(0, (20, 36, 80)), (0.2, DEEP), (1, NIGHT)]))
    header = shape_mask((W, H), (PANEL[0], PANEL[1], PANEL[2], 160), "rect", 16)
    paint(img, ImageChops.multiply(header, panel),
          vgradient(W, H, [(0, (40, 66, 132)), (0.09, (26, 46, 100)), (0.22, DEEP), (1, DEEP)]))
    stars(img, (PANEL[0] + 20, PANEL[1] + 10, PANEL[2] - 20, 118), 90, 21, 150)
    paint(img, ring_mask((W, H), PANEL, 3, "rect", 16), vgradient(W, H, [(0, GOLD_LIGHT), (0.5, GOLD), (1, GOLD_DARK)]))
    paint(img, ring_mask((W, H), (PANEL[0] + 6, PANEL[1] + 6, PANEL[2] - 6, PANEL[3] - 6), 1, "rect", 11), GOLD_DARK)

    # Corner ornaments of the panel.
    orn = Image.new("L", (W, H), 0)
    od = ImageDraw.Draw(orn)
    for (x, y) in [(PANEL[0] + 16, PANEL[1] + 16), (PANEL[2] - 17, PANEL[3] - 17), (PANEL[0] + 16, PANEL[3] - 17)]:
        od.polygon([(x, y - 6), (x + 6, y), (x, y + 6), (x - 6, y)], fill=255)
    paint(img, orn, GOLD_LIGHT)

    # Brand line at the top left of the header.
    label(img, (452, 92), "kiv 游戏平台", font(15), GOLD_LIGHT, anchor="lm")
    line = Image.new("L", (W, H), 0)
    ImageDraw.Draw(line).line([(452, 108), (640, 108)], fill=255, width=1)
    paint(img, line.filter(ImageFilter.GaussianBlur(0.4)), GOLD_DARK)

    # Crest between the two pairs of link tabs.
    crest = emblem(84, 50)
    crest_layer = Image.new("RGBA", (W, H), (0, 0, 0, 0))
    crest_layer.paste(crest, (738 - 42, 68))
    glow(img, crest_layer.getchannel("A"), GOLD, 6, 0.9)
    img.alpha_composite(crest_layer)
    wing = Image.new("L", (W, H), 0)
    wd2 = ImageDraw.Draw(wing)
    for sgn in (-1, 1):
        x0 = 738 + sgn * 46
        wd2.polygon([(x0, 100), (x0 + sgn * 48, 92), (x0 + sgn * 30, 104), (x0 + sgn * 44, 108), (x0, 116)], fill=255)
    paint(img, wing.filter(ImageFilter.GaussianBlur(0.5)), GOLD)

    # Seat of the close and minimize buttons: a dark recess in the header's right corner.
    seat = shape_mask((W, H), (1008, 80, 1078, 144), "rect", 30)
    paint(img, seat, (8, 14, 34))
    paint(img, ring_mask((W, H), (1008, 80, 1078, 144), 1, "rect", 30), GOLD_DARK)

    # The browser area: plainly framed, left dark (the portal page covers it).
    bx0, by0, bx1, by1 = BROWSER
    frame = (bx0 - 4, by0 - 4, bx1 + 4, by1 + 4)
    paint(img, shape_mask((W, H), frame, "rect", 3), GOLD_DARK)
    paint(img, shape_mask((W, H), (frame[0] + 1, frame[1] + 1, frame[2] - 1, frame[3] - 1), "rect", 2), GOLD)
    paint(img, shape_mask((W, H), (bx0 - 2, by0 - 2, bx1 + 2, by1 + 2)), (6, 10, 24))
    inner = Image.new("RGBA", (bx1 - bx0, by1 - by0), (12, 20, 44, 255))
    img.paste(inner, (bx0, by0))

    # Seats of the link tabs: a gold rail the tabs stand on.
    rail = Image.new("L", (W, H), 0)
    ImageDraw.Draw(rail).line([(446, 154), (1030, 154)], fill=255, width=2)
    paint(img, rail, GOLD)

    # Footer: the standard health advice for online games.
    advice = "抵制不良游戏　拒绝盗版游戏　注意自我保护　谨防受骗上当"
    advice2 = "适度游戏益脑　沉迷游戏伤身　合理安排时间　享受健康生活"
    label(img, (761, 580), advice, font(12), (150, 160, 190), shadow=False)
    label(img, (761, 597), advice2, font(12), (150, 160, 190), shadow=False)
    return img


def link_tab(state, text):
    return plate(91, 33, state, text, size=15, radius=7, tab=True)


# ---------------------------------------------------------------- game window

def game_background():
    W, H = 800, 500
    img = Image.new("RGBA", (W, H), rgba(NIGHT))
    cap = vgradient(W, 30, [(0, (40, 66, 130)), (0.5, (22, 40, 88)), (1, (12, 22, 52))])
    img.paste(cap, (0, 0))
    d = ImageDraw.Draw(img)
    d.line([(0, 0), (W, 0)], fill=rgba((70, 100, 170)))
    d.line([(0, 28), (W, 28)], fill=rgba(GOLD_DARK))
    d.line([(0, 29), (W, 29)], fill=rgba(GOLD))
    body = vgradient(W, 470, [(0, (14, 24, 56)), (1, NIGHT)])
    img.paste(body, (0, 30))
    for x, c in [(0, GOLD_DARK), (1, (24, 40, 84)), (2, (18, 30, 66)), (W - 1, GOLD_DARK), (W - 2, (24, 40, 84)), (W - 3, (18, 30, 66))]:
        d.line([(x, 30), (x, H - 1)], fill=rgba(c))
    for y, c in [(H - 1, GOLD_DARK), (H - 2, (24, 40, 84)), (H - 3, (18, 30, 66))]:
        d.line([(3, y), (W - 4, y)], fill=rgba(c))
    return img


def game_logo():
    W, H = 48, 29
    img = Image.new("RGBA", (W, H), (0, 0, 0, 0))
    wing = Image.new("L", (W, H), 0)
    d = ImageDraw.Draw(wing)
    for sgn in (-1, 1):
        x0 = 24 + sgn * 9
        d.polygon([(x0, 12), (x0 + sgn * 14, 7), (x0 + sgn * 9, 14), (x0 + sgn * 13, 17), (x0, 20)], fill=255)
    paint(img, wing, GOLD)
    crest = emblem(25, 16)
    img.alpha_composite(crest, (12, 2))
    return img


SPINNER_AT = (4, 4)  # where the game window draws the spinner on the clearing button


def spinner_well():
    """The dark round well of the clearing button under the spinner, on the button's normal look."""
    cell = plate(82, 23, 0, None)
    x, y = SPINNER_AT
    d = ImageDraw.Draw(cell)
    d.rectangle([x, y, x + 15, y + 15], fill=rgba(NIGHT), outline=rgba(GOLD_DARK))
    return cell.crop((x, y, x + 16, y + 16))


def clearing_button(state):
    # The spinner is drawn over the button again and again without a repaint in between, so its
    # frames are opaque and carry the same well as both cells of the button.
    cell = plate(82, 23, state, "清除中", 12, text_x=50)
    cell.paste(spinner_well(), SPINNER_AT)
    return cell


def spinner_frame(k):
    s = 16
    base = spinner_well()
    big = Image.new("RGBA", (s * SS, s * SS), (0, 0, 0, 0))
    d = ImageDraw.Draw(big)
    for i in range(8):
        a = 2 * math.pi * i / 8 - math.pi / 2
        age = (k - i) % 8  # 0: the head
        alpha = max(50, 255 - age * 30)
        rad = (1.8 if age == 0 else 1.4 - age * 0.07) * SS
        x, y = s * SS / 2 + 4.8 * SS * math.cos(a), s * SS / 2 + 4.8 * SS * math.sin(a)
        colour = GOLD_WHITE if age == 0 else GOLD
        d.ellipse([x - rad, y - rad, x + rad, y + rad], fill=rgba(colour, alpha))
    base.alpha_composite(big.resize((s, s), Image.LANCZOS))
    return base


def bind_frames():
    # Nine frames of 136 x 24: a pulse of the gold glow and a band of light sweeping across. The
    # frames are drawn over one another straight onto the caption, so each one is opaque: the
    # corners carry the caption rows the button covers (rows 3 to 26).
    caption = game_background().crop((0, 3, 136, 27))
    frames = []
    n = 216 // 24
    for i in range(n):
        base = plate(136, 24, 0, None, radius=5, shine=-20 + i * 22)
        pulse = 0.5 - 0.5 * math.cos(2 * math.pi * i / n)
        body = shape_mask((136, 24), (0, 0, 136, 24), "rect", 5)
        inner = ring_mask((136, 24), (1, 1, 135, 23), 1, "rect", 4)
        glow(base, ImageChops.multiply(inner, body), GOLD_LIGHT, 2.5, 0.6 + 1.8 * pulse)
        paint(base, ring_mask((136, 24), (0, 0, 136, 24), 1, "rect", 5), mix(GOLD, GOLD_WHITE, pulse))
        label(base, (68, 12), "绑定账号", font(14), mix(GOLD_LIGHT, GOLD_WHITE, pulse),
              halo=GOLD, halo_radius=2, halo_strength=0.4 + 1.2 * pulse)
        frame = caption.copy()
        frame.alpha_composite(base)
        frames.append(frame)
    return stack(frames)


def service_button(hover):
    img = plate(82, 25, 1 if hover else 0, None, radius=5)
    # A small headset mark before the text.
    m = Image.new("L", (82 * SS, 25 * SS), 0)
    d = ImageDraw.Draw(m)
    cx, cy = 16 * SS, 12.5 * SS
    d.arc([cx - 6 * SS, cy - 7 * SS, cx + 6 * SS, cy + 5 * SS], 180, 360, fill=255, width=int(1.6 * SS))
    d.rounded_rectangle([cx - 7 * SS, cy - 1 * SS, cx - 4 * SS, cy + 5 * SS], radius=SS, fill=255)
    d.rounded_rectangle([cx + 4 * SS, cy - 1 * SS, cx + 7 * SS, cy + 5 * SS], radius=SS, fill=255)
    m = m.resize((82, 25), Image.LANCZOS)
    paint(img, m, GOLD_WHITE if hover else GOLD_LIGHT)
    label(img, (50, 12.5), "在线客服", font(13), GOLD_WHITE if hover else GOLD_LIGHT,
          halo=GOLD if hover else None, halo_radius=2, halo_strength=1.2)
    return img


# ---------------------------------------------------------------- chat window

def chat_header():
    W, H = 818, 47
    img = vgradient(W, H, [(0, (252, 249, 240)), (0.6, PARCHMENT), (1, (226, 212, 178))])
    d = ImageDraw.Draw(img)
    d.line([(0, H - 3), (W, H - 3)], fill=rgba(GOLD))
    d.line([(0, H - 2), (W, H - 2)], fill=rgba(BLUE))
    d.line([(0, H - 1), (W, H - 1)], fill=rgba(DEEP))
    return img


def chat_icon():
    W, H = 39, 47
    img = Image.new("RGBA", (W, H), (0, 0, 0, 0))
    box = (1.5, 6, 37.5, 42)
    disc = shape_mask((W, H), box, "ellipse")
    paint(img, disc, vgradient(W, H, [(0, BRIGHT_BLUE), (1, DEEP)]))
    paint(img, ring_mask((W, H), box, 2, "ellipse"), GOLD)
    m = Image.new("L", (W * SS, H * SS), 0)
    d = ImageDraw.Draw(m)
    cx = 19.5 * SS
    d.ellipse([cx - 6 * SS, 13 * SS, cx + 6 * SS, 25 * SS], fill=255)
    d.chord([cx - 11 * SS, 27 * SS, cx + 11 * SS, 47 * SS], 180, 360, fill=255)
    d.arc([cx - 9 * SS, 10 * SS, cx + 9 * SS, 28 * SS], 180, 360, fill=255, width=int(1.5 * SS))
    d.rounded_rectangle([cx - 10 * SS, 18 * SS, cx - 7 * SS, 24 * SS], radius=SS, fill=255)
    d.rounded_rectangle([cx + 7 * SS, 18 * SS, cx + 10 * SS, 24 * SS], radius=SS, fill=255)
    m = ImageChops.multiply(m.resize((W, H), Image.LANCZOS), shape_mask((W, H), (4, 8.5, 35, 39.5), "ellipse"))
    paint(img, m, GOLD_LIGHT)
    return img


def chat_close(state):
    W, H = 40, 20
    img = Image.new("RGBA", (W, H), (0, 0, 0, 0))
    if state:
        body = shape_mask((W, H), (4, 1, W - 4, H - 1), "rect", 4)
        paint(img, body, vgradient(W, H, [(0, BRIGHT_BLUE), (1, BLUE)]) if state == 1 else vgradient(W, H, [(0, DEEP), (1, BLUE)]))
        paint(img, ring_mask((W, H), (4, 1, W - 4, H - 1), 1, "rect", 4), GOLD_LIGHT if state == 1 else GOLD_DARK)
    g, m = glyph(W, H, "close", GOLD_WHITE if state else BLUE, width=1.7, scale=1.3)
    if state == 1:
        glow(img, m, GOLD, 1.5, 1.5)
    img.alpha_composite(ImageChops.offset(g, 0, 1) if state == 2 else g)
    return img


# ---------------------------------------------------------------- dialogs

def settings_frame():
    W, H = 340, 188
    img = Image.new("RGBA", (W, H), rgba((250, 250, 250)))
    img.paste(vgradient(W, 33, [(0, (40, 66, 130)), (0.55, (22, 40, 88)), (1, (12, 22, 52))]), (0, 0))
    d = ImageDraw.Draw(img)
    d.line([(0, 31), (W, 31)], fill=rgba(GOLD_DARK))
    d.line([(0, 32), (W, 32)], fill=rgba(GOLD))
    stars(img, (40, 2, 300, 28), 18, 5, 120)
    gem = Image.new("L", (W, H), 0)
    ImageDraw.Draw(gem).polygon([(17, 10), (23, 16), (17, 22), (11, 16)], fill=255)
    glow(img, gem, GOLD, 2, 1.2)
    paint(img, gem, GOLD_LIGHT)
    # Borders: two columns at each side, two rows at the bottom.
    for x, c in [(0, DEEP), (1, GOLD), (W - 1, DEEP), (W - 2, GOLD)]:
        d.line([(x, 33), (x, H - 1)], fill=rgba(c))
    for y, c in [(H - 2, GOLD), (H - 1, DEEP)]:
        d.line([(0, y), (W - 1, y)], fill=rgba(c))
    return img


def marks():
    cells = []
    for state in (0, 1):
        img = Image.new("RGBA", (12, 12), (0, 0, 0, 0))
        box = (0.5, 0.5, 11.5, 11.5)
        body = shape_mask((12, 12), box, "rect", 2.5)
        paint(img, body, (255, 255, 255) if state == 0 else BLUE)
        paint(img, ring_mask((12, 12), box, 1, "rect", 2.5), GOLD_DARK if state == 0 else GOLD)
        if state:
            m = Image.new("L", (12 * SS, 12 * SS), 0)
            ImageDraw.Draw(m).line([(3 * SS, 6.2 * SS), (5.2 * SS, 8.5 * SS), (9.2 * SS, 3.6 * SS)], fill=255, width=int(1.7 * SS), joint="curve")
            paint(img, m.resize((12, 12), Image.LANCZOS), GOLD_WHITE)
        cells.append(img)
    return stack(cells, vertical=False)


def boss_background():
    W, H = 355, 169
    img = vgradient(W, H, [(0, (30, 52, 108)), (0.18, DEEP), (1, NIGHT)])
    stars(img, (4, 4, W - 4, H - 4), 40, 9, 110)
    d = ImageDraw.Draw(img)
    d.rectangle([0, 0, W - 1, H - 1], outline=rgba(GOLD))
    d.rectangle([3, 3, W - 4, H - 4], outline=rgba(GOLD_DARK))
    d.line([(4, 28), (W - 5, 28)], fill=rgba(GOLD_DARK))
    label(img, (16, 16), "老板键设置", font(14), GOLD_LIGHT, anchor="lm")
    # Recess behind the key entry control.
    d.rectangle([131, 69, 228, 97], fill=rgba(NIGHT), outline=rgba(GOLD_DARK))
    label(img, (W / 2, 128), "按下老板键可立即隐藏或显示游戏窗口", font(12), (150, 166, 206), shadow=False)
    d.line([(40, 110), (W - 40, 110)], fill=rgba((40, 60, 110)))
    return img


# ---------------------------------------------------------------- icon

def icon_entry(size):
    """One 32-bit icon image with its AND mask (a form every Windows version reads)."""
    big = emblem(256, 170)
    img = big.resize((size, size), Image.LANCZOS)
    px = img.load()
    rows = []
    for y in range(size - 1, -1, -1):  # bottom-up
        for x in range(size):
            r, g, b, a = px[x, y]
            rows.append(struct.pack("BBBB", b, g, r, a))
    xor = b"".join(rows)
    mask_row = ((size + 31) // 32) * 4
    mask = bytearray()
    for y in range(size - 1, -1, -1):
        bits = bytearray(mask_row)
        for x in range(size):
            if px[x, y][3] == 0:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bits
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, len(xor) + len(mask), 0, 0, 0, 0)
    return header + xor + bytes(mask), img


def write_icon(path):
    sizes = [16, 32, 48]
    entries = [icon_entry(s) for s in sizes]
    out = struct.pack("<HHH", 0, 1, len(sizes))
    offset = 6 + 16 * len(sizes)
    for s, (data, _) in zip(sizes, entries):
        out += struct.pack("<BBBBHHII", s, s, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    out += b"".join(data for data, _ in entries)
    with open(path, "wb") as f:
        f.write(out)
    return [img for _, img in entries]


# ---------------------------------------------------------------- the table of images

def images():
    """(id, file name, image): every PNG resource of the windows."""
    def v(fn, n):
        return stack([fn(k) for k in range(n)])

    def h(fn, n):
        return stack([fn(k) for k in range(n)], vertical=False)

    return [
        # Main window.
        (109, "main_background", main_background()),
        (104, "main_close", v(lambda k: round_button(31, k, "close"), 3)),
        (112, "main_minimize", v(lambda k: round_button(25, k, "minimize"), 3)),
        (124, "main_home_link", v(lambda k: link_tab(k, "官网首页"), 2)),
        (122, "main_pay_link", v(lambda k: link_tab(k, "充值"), 2)),
        (123, "main_service_link", v(lambda k: link_tab(k, "客服"), 2)),
        (121, "main_forum_link", v(lambda k: link_tab(k, "论坛"), 2)),
        # Game window.
        (107, "game_background", game_background()),
        (108, "game_logo", game_logo()),
        (113, "game_exit", v(lambda k: plate(59, 23, k, "退出游戏", 12), 2)),
        (101, "game_clear_cache", v(lambda k: plate(82, 23, k, "清除缓存", 12), 2)),
        (102, "game_clearing_cache", v(clearing_button, 2)),
        (115, "game_clearing_spinner", h(spinner_frame, 8)),
        (106, "game_boss_key", v(lambda k: plate(70, 23, k, "老板键", 12), 2)),
        (111, "game_minimize", h(lambda k: caption_button(27, 20, k, "minimize"), 3)),
        (110, "game_maximize", h(lambda k: caption_button(27, 20, k, "maximize"), 3)),
        (114, "game_restore", h(lambda k: caption_button(27, 20, k, "restore"), 3)),
        (103, "game_close", h(lambda k: caption_button(27, 20, k, "close"), 3)),
        (128, "game_bind_animation", bind_frames()),
        (151, "game_service_hover", service_button(True)),
        (152, "game_service", service_button(False)),
        # Customer-service chat window.
        (154, "chat_header", chat_header()),
        (155, "chat_close", v(chat_close, 3)),
        (156, "chat_icon", chat_icon()),
        # Settings window.
        (141, "settings_frame", settings_frame()),
        (139, "settings_close", v(lambda k: small_close(10, k), 3)),
        (138, "settings_marks", marks()),
        (137, "settings_cancel", v(lambda k: plate(70, 24, k, "取消", 13), 2)),
        # Boss-key window and the OK button shared with the settings window.
        (130, "boss_background", boss_background()),
        (127, "boss_close", v(lambda k: small_close(11, k), 3)),
        (129, "ok_button", v(lambda k: plate(60, 21, k, "确定", 13), 2)),
    ]


def encode(img):
    import io
    out = io.BytesIO()
    img.save(out, "PNG", optimize=True)
    return out.getvalue()


def save_png(img, path):
    """Optimised PNG: a palette when it loses nothing, or for button-sized images where 256 colours
    show no difference; large backgrounds keep true colour (a palette bands their gradients)."""
    img = img.convert("RGBA")
    candidates = [encode(img if img.getchannel("A").getextrema() != (255, 255) else img.convert("RGB"))]
    pal = img.quantize(colors=256, method=Image.FASTOCTREE, dither=Image.Dither.NONE)
    lossless = ImageChops.difference(pal.convert("RGBA"), img).getbbox() is None
    if lossless or img.width * img.height <= 40000:
        candidates.append(encode(pal))
    with open(path, "wb") as f:
        f.write(min(candidates, key=len))


MAIN_BUTTONS = [  # id, rectangle of the main window (left, top, right, bottom)
    (112, (1018, 89, 1043, 114)), (104, (1038, 104, 1069, 135)), (124, (935, 122, 1026, 155)),
    (122, (548, 122, 639, 155)), (123, (837, 122, 928, 155)), (121, (449, 122, 540, 155))]


def main_preview(entries, hovered):
    """The main window as its skin paint composes it, with one button hovered."""
    by_id = {rid: img for rid, _, img in entries}
    out = by_id[109].copy()
    for rid, (l, t, r, b) in MAIN_BUTTONS:
        w, h = r - l, b - t
        k = 1 if rid == hovered else 0
        out.alpha_composite(by_id[rid].crop((0, k * h, w, k * h + h)), (l, t))
    return out


def contact_sheet(entries, icons, path):
    entries = [(0, "main_window_preview_forum_hovered", main_preview(entries, 121)),
               (0, "main_window_preview_close_hovered", main_preview(entries, 104))] + entries
    pad = 12
    bg = (96, 96, 104, 255)
    tiles = []
    for rid, name, img in entries:
        scale = 1 if img.width > 200 else 2
        shown = img.resize((img.width * scale, img.height * scale), Image.NEAREST)
        tile = Image.new("RGBA", (max(shown.width, 150) + 2 * pad, shown.height + 2 * pad + 16), bg)
        checker = Image.new("RGBA", shown.size, (70, 70, 78, 255))
        cd = ImageDraw.Draw(checker)
        for y in range(0, shown.height, 8):
            for x in range(0, shown.width, 8):
                if (x // 8 + y // 8) % 2:
                    cd.rectangle([x, y, x + 7, y + 7], fill=(120, 120, 128, 255))
        checker.alpha_composite(shown)
        tile.paste(checker, (pad, pad + 16))
        ImageDraw.Draw(tile).text((pad, 2), "%d %s %dx%d" % (rid, name, img.width, img.height), font=font(12), fill=(255, 255, 255))
        tiles.append(tile)
    icon_tile = Image.new("RGBA", (200, 80), bg)
    x = pad
    for im in icons:
        icon_tile.alpha_composite(im, (x, 24))
        x += im.width + 10
    ImageDraw.Draw(icon_tile).text((pad, 2), "5 icon 16/32/48", font=font(12), fill=(255, 255, 255))
    tiles.append(icon_tile)
    width = 1900
    rows, row, rx = [], [], 0
    for t in tiles:
        if rx + t.width > width and row:
            rows.append(row)
            row, rx = [], 0
        row.append(t)
        rx += t.width
    rows.append(row)
    height = sum(max(t.height for t in r) for r in rows)
    sheet = Image.new("RGBA", (width, height), bg)
    y = 0
    for r in rows:
        x = 0
        for t in r:
            sheet.paste(t, (x, y))
            x += t.width
        y += max(t.height for t in r)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    sheet.save(path)


def main(argv):
    os.makedirs(SKIN, exist_ok=True)
    entries = images()
    for old in os.listdir(SKIN):
        if old.endswith(".png"):
            os.remove(os.path.join(SKIN, old))
    lines = ['// Skin images of the windows: resource type "PNG", numeric ids. Written by tools/make_skin.py.\n']
    for rid, name, img in sorted(entries):
        file = "%d_%s.png" % (rid, name)
        save_png(img, os.path.join(SKIN, file))
        lines.append('%d PNG "skin/%s"\n' % (rid, file))
    with open(os.path.join(ROOT, "res", "Skin.rc"), "w", encoding="ascii", newline="\n") as f:
        f.writelines(lines)
    icons = write_icon(os.path.join(ROOT, "res", "Morvane.ico"))
    if "--sheet" in argv:
        contact_sheet(entries, icons, argv[argv.index("--sheet") + 1])


if __name__ == "__main__":
    main(sys.argv[1:])
