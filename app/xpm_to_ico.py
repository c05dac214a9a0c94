#!/usr/bin/env python3
"""Writes MAINICON.ico, the Windows form of the program's icon, from
MAINICON.xpm: 32 x 32 pixels, 16 colours, transparent where the XPM says None.
Run it after changing the XPM; the build uses both files as they stand."""
import pathlib
import re
import struct

HERE = pathlib.Path(__file__).parent


def main():
    strings = re.findall(r'"([^"]*)"', (HERE / "MAINICON.xpm").read_text())
    width, height, count, per_pixel = map(int, strings[0].split())
    colours = {}
    for line in strings[1:1 + count]:
        value = line[per_pixel:].split()[-1]
        colours[line[:per_pixel]] = None if value == "None" else tuple(int(value[i:i + 2], 16) for i in (1, 3, 5))
    palette = sorted({c for c in colours.values() if c is not None})
    assert len(palette) <= 16, "a 16-colour icon"
    palette += [(0, 0, 0)] * (16 - len(palette))
    index = {key: palette.index(c) if c is not None else 0 for key, c in colours.items()}

    pixels, mask = b"", b""
    for row in reversed(strings[1 + count:1 + count + height]):  # bitmaps run bottom up
        keys = [row[i * per_pixel:(i + 1) * per_pixel] for i in range(width)]
        pixels += bytes((index[keys[x]] << 4) | index[keys[x + 1]] for x in range(0, width, 2))
        bits = "".join("1" if colours[k] is None else "0" for k in keys)
        mask += int(bits, 2).to_bytes(width // 8, "big")

    header = struct.pack("<IiiHHIIiiII", 40, width, height * 2, 1, 4, 0, len(pixels) + len(mask), 0, 0, 16, 0)
    image = header + b"".join(bytes((b, g, r, 0)) for r, g, b in palette) + pixels + mask
    directory = struct.pack("<HHH", 0, 1, 1) + struct.pack("<BBBBHHII", width, height, 16, 0, 1, 4, len(image), 22)
    (HERE / "MAINICON.ico").write_bytes(directory + image)


if __name__ == "__main__":
    main()
