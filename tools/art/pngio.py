"""Reading and writing 8-bit RGBA PNG images with the standard library only.

The writer is deterministic: the same pixels always give the same bytes
(no time stamps, one filter, a fixed compression level).
"""
import struct
import zlib

SIGNATURE = b"\x89PNG\r\n\x1a\n"


class PngError(Exception):
    pass


class Image:
    """Pixels as a bytearray of RGBA rows, top row first."""

    def __init__(self, width, height, pixels=None):
        self.width = width
        self.height = height
        self.pixels = pixels if pixels is not None else bytearray(width * height * 4)

    def row(self, y):
        start = y * self.width * 4
        return self.pixels[start:start + self.width * 4]

    def blit(self, src, x, y):
        """Copies the whole of src with its top-left at (x, y); no clipping."""
        stride = self.width * 4
        for row in range(src.height):
            dst = (y + row) * stride + x * 4
            self.pixels[dst:dst + src.width * 4] = src.row(row)

    def pixel(self, x, y):
        i = (y * self.width + x) * 4
        return bytes(self.pixels[i:i + 4])

    def set_pixel(self, x, y, rgba):
        i = (y * self.width + x) * 4
        self.pixels[i:i + 4] = rgba


def _paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def _unfilter(data, width, height, bpp):
    stride = width * bpp
    out = bytearray(stride * height)
    prev = bytearray(stride)
    pos = 0
    for y in range(height):
        if pos >= len(data):
            raise PngError("image data ends early")
        kind = data[pos]
        pos += 1
        line = bytearray(data[pos:pos + stride])
        if len(line) != stride:
            raise PngError("image data ends early")
        pos += stride
        if kind == 1:
            for i in range(bpp, stride):
                line[i] = (line[i] + line[i - bpp]) & 0xFF
        elif kind == 2:
            for i in range(stride):
                line[i] = (line[i] + prev[i]) & 0xFF
        elif kind == 3:
            for i in range(stride):
                left = line[i - bpp] if i >= bpp else 0
                line[i] = (line[i] + ((left + prev[i]) >> 1)) & 0xFF
        elif kind == 4:
            for i in range(stride):
                left = line[i - bpp] if i >= bpp else 0
                upleft = prev[i - bpp] if i >= bpp else 0
                line[i] = (line[i] + _paeth(left, prev[i], upleft)) & 0xFF
        elif kind != 0:
            raise PngError("unknown filter %d" % kind)
        out[y * stride:(y + 1) * stride] = line
        prev = line
    return out


def read_png(path):
    """Reads an 8-bit RGBA or RGB, non-interlaced PNG (what rsvg-convert writes)."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != SIGNATURE:
        raise PngError("%s: not a PNG file" % path)
    pos = 8
    header = None
    idat = []
    while pos + 8 <= len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat.append(body)
        elif kind == b"IEND":
            break
    if header is None:
        raise PngError("%s: no header" % path)
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour not in (2, 6) or interlace != 0:
        raise PngError("%s: only 8-bit RGB(A) non-interlaced images are read" % path)
    bpp = 4 if colour == 6 else 3
    raw = _unfilter(zlib.decompress(b"".join(idat)), width, height, bpp)
    if bpp == 4:
        return Image(width, height, raw)
    rgba = bytearray(width * height * 4)
    rgba[0::4] = raw[0::3]
    rgba[1::4] = raw[1::3]
    rgba[2::4] = raw[2::3]
    rgba[3::4] = b"\xff" * (width * height)
    return Image(width, height, rgba)


def _chunk(kind, body):
    crc = zlib.crc32(kind + body) & 0xFFFFFFFF
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", crc)


def encode_png(image):
    stride = image.width * 4
    raw = bytearray()
    for y in range(image.height):
        raw.append(0)
        raw += image.pixels[y * stride:(y + 1) * stride]
    header = struct.pack(">IIBBBBB", image.width, image.height, 8, 6, 0, 0, 0)
    return (SIGNATURE + _chunk(b"IHDR", header) + _chunk(b"IDAT", zlib.compress(bytes(raw), 9))
            + _chunk(b"IEND", b""))
