#!/usr/bin/env python3
"""A TrueType font that HarfBuzz opens and shapes with but cannot subset.

usage: unsubsettable_font.py SOURCE.ttf OUT.ttf

Copies SOURCE with its 'post' table marked as format 4.0, an old Apple
format the subsetter refuses (its check of the table fails, and with it the
whole subset); shaping never reads that table. The table's checksum and the
file's checksum adjustment are made right again, so that the file is
otherwise sound.
"""

import struct
import sys

POST_FORMAT_4 = 0x00040000


def checksum(data):
    data = bytes(data) + b"\0" * (-len(data) % 4)
    return sum(struct.unpack(">%dI" % (len(data) // 4), data)) & 0xFFFFFFFF


def tables(font):
    """(offset of its record, tag, offset, length) of each table."""
    count = struct.unpack_from(">H", font, 4)[0]
    for i in range(count):
        record = 12 + 16 * i
        tag, _, offset, length = struct.unpack_from(">4sIII", font, record)
        yield record, tag, offset, length


def main(source, out):
    font = bytearray(open(source, "rb").read())
    found = {tag: (record, offset, length) for record, tag, offset, length in tables(font)}
    if b"post" not in found or b"head" not in found:
        sys.exit("%s: no 'post' or 'head' table" % source)
    record, offset, length = found[b"post"]
    struct.pack_into(">I", font, offset, POST_FORMAT_4)
    struct.pack_into(">I", font, record + 4, checksum(font[offset:offset + length]))
    # head's checkSumAdjustment (at 8) is left out of head's own checksum and
    # makes the whole file's sum 0xB1B0AFBA.
    record, offset, length = found[b"head"]
    struct.pack_into(">I", font, offset + 8, 0)
    struct.pack_into(">I", font, record + 4, checksum(font[offset:offset + length]))
    struct.pack_into(">I", font, offset + 8, (0xB1B0AFBA - checksum(font)) & 0xFFFFFFFF)
    open(out, "wb").write(font)


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    main(sys.argv[1], sys.argv[2])
