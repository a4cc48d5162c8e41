"""The atlas packer: places frames on power-of-two pages.

Frames are placed on shelves, tallest first; each frame keeps `padding`
texels of its own on every side, which the caller fills by extruding the
frame's edge so that filtering never reads a neighbour. The order of the
input does not matter: frames are sorted by size and then by name, so the
same frames always give the same pages.
"""


class PackError(Exception):
    pass


class Page:
    def __init__(self, width, height):
        self.width = width
        self.height = height
        self.places = {}  # name -> (x, y) of the frame itself, padding excluded


def _sizes(limit):
    sizes = []
    w = 1
    while w <= limit:
        h = 1
        while h <= limit:
            sizes.append((w, h))
            h *= 2
        w *= 2
    # Smallest area first; of two equal areas the wider page (fewer shelves).
    sizes.sort(key=lambda s: (s[0] * s[1], -s[0], s[1]))
    return sizes


def _shelf(frames, width, height, padding):
    """Places frames (sorted) in order; returns {name: (x, y)} of those that fit."""
    places = {}
    x = y = shelf_height = 0
    for name, w, h in frames:
        pw, ph = w + 2 * padding, h + 2 * padding
        if pw > width or ph > height:
            continue
        if x + pw > width:
            y += shelf_height
            x = shelf_height = 0
        if y + ph > height:
            continue
        if shelf_height == 0:
            shelf_height = ph
        if ph > shelf_height:
            # Sorted tallest first, so only a new page starts a taller shelf.
            continue
        places[name] = (x + padding, y + padding)
        x += pw
    return places


def pack(frames, padding=2, max_size=2048):
    """frames: iterable of (name, width, height). Returns a list of Pages."""
    frames = sorted(frames, key=lambda f: (-f[2], -f[1], f[0]))
    names = [f[0] for f in frames]
    if len(set(names)) != len(names):
        raise PackError("two frames have the same name")
    for name, w, h in frames:
        if w <= 0 or h <= 0:
            raise PackError("%s: empty frame %dx%d" % (name, w, h))
        if w + 2 * padding > max_size or h + 2 * padding > max_size:
            raise PackError("%s: %dx%d does not fit a %d page" % (name, w, h, max_size))
    pages = []
    remaining = frames
    while remaining:
        area = sum((w + 2 * padding) * (h + 2 * padding) for _, w, h in remaining)
        chosen = None
        for width, height in _sizes(max_size):
            if width * height < area:
                continue
            places = _shelf(remaining, width, height, padding)
            if len(places) == len(remaining):
                chosen = (width, height, places)
                break
        if chosen is None:
            places = _shelf(remaining, max_size, max_size, padding)
            chosen = (max_size, max_size, places)
        width, height, places = chosen
        page = Page(width, height)
        page.places = places
        pages.append(page)
        remaining = [f for f in remaining if f[0] not in places]
    return pages


def extrude(image, x, y, w, h, padding):
    """Copies the frame's edge texels outward into its padding."""
    for row in range(y, y + h):
        left = image.pixel(x, row)
        right = image.pixel(x + w - 1, row)
        for k in range(1, padding + 1):
            image.set_pixel(x - k, row, left)
            image.set_pixel(x + w - 1 + k, row, right)
    stride = image.width * 4
    top = image.pixels[y * stride + (x - padding) * 4:y * stride + (x + w + padding) * 4]
    bottom_y = y + h - 1
    bottom = image.pixels[bottom_y * stride + (x - padding) * 4:bottom_y * stride + (x + w + padding) * 4]
    for k in range(1, padding + 1):
        start = (y - k) * stride + (x - padding) * 4
        image.pixels[start:start + len(top)] = top
        start = (bottom_y + k) * stride + (x - padding) * 4
        image.pixels[start:start + len(bottom)] = bottom
