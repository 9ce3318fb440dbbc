#!/usr/bin/env python3
"""Writes the hand-made fuzz inputs: the seeds and the known findings.

Run from anywhere; it writes beside itself. The inputs are small and checked
in; this script says how each was made.
"""
import os
import struct
import zlib

here = os.path.dirname(os.path.abspath(__file__))


def put(path, data):
    full = os.path.join(here, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "wb") as f:
        f.write(data)


def dictzip(chunks, chunk_length):
    """A dictzip file whose chunks inflate to the given byte strings."""
    packed = []
    for chunk in chunks:
        z = zlib.compressobj(9, zlib.DEFLATED, -15)
        packed.append(z.compress(chunk) + z.flush(zlib.Z_FULL_FLUSH))
    ra = struct.pack("<HHH", 1, chunk_length, len(packed))
    ra += b"".join(struct.pack("<H", len(p)) for p in packed)
    extra = b"RA" + struct.pack("<H", len(ra)) + ra
    head = b"\x1f\x8b\x08\x04" + b"\0\0\0\0" + b"\x02\x03" + struct.pack("<H", len(extra))
    return head + extra + b"".join(packed)


def span(offset, length, split):
    return struct.pack("<III", offset, length, split)


# Seeds.
put("seeds/book_chain/small-etext.txt",
    b"The Project Gutenberg eBook of A Tiny Book\r\n\r\n"
    b"*** START OF THE PROJECT GUTENBERG EBOOK A TINY BOOK ***\r\n"
    b"Chapter 1\r\n\r\nIt was a\tdark and  stormy\r\nnight.\r\n\r\n\r\nThe end.\r\n"
    b"*** END OF THE PROJECT GUTENBERG EBOOK A TINY BOOK ***\r\nLicence text.\r\n")
put("seeds/prefs/parlavox2.txt",
    b"#Window1Position 50,10,870,700\n#TextFontSize 18\n#CurrentBook Emma.txt\n")
put("seeds/prefs/damaged.txt",
    b"' a comment\r\n#window1position 50,10,670,2147483647\r\n#TEXTFONTSIZE -3.7\r\n#CurrentBook \r\n")
put("seeds/shelf/pointer-and-text.bin", struct.pack("<I", 12) + "Café au lait\tand more\n".encode())
put("seeds/shelf/latin1.bin", struct.pack("<I", 3) + "Caf\xe9 cr\xe8me".encode("latin-1"))
put("seeds/feed/parlavox.xml",
    b"<?xml version=\"1.0\"?>\n<update><CurrentVersion>2.2.1</CurrentVersion>"
    b"<Description>Faster books</Description><Free>Yes</Free></update>\n")
put("seeds/dictd_index/folded.index",
    b"00databaseutf8\tA\tB\napple\tB\tK\nbank\tL\tQ\nbank\tb\tF\nrun\tg\tM\n")
put("seeds/dictd_index/allchars.index",
    b"00-database-allchars\tA\tB\n00-database-utf8\tB\tB\nApple\tC\tK\nbank\tN\tQ\n")
put("seeds/dictzip/three-chunks.dz",
    span(10, 30, 7) + dictzip([b"0123456789abcdef", b"ghijklmnopqrstuv", b"wxyz!"], 16))
put("seeds/dictzip/plain.dict", span(2, 5, 2) + b"plain dictionary text\n")
put("seeds/morphology/lists.txt",
    b"went\nmice mouse\nwent_away go_away\n\x0cwent go\nran run\n\x0cbetter good well\n")

# Known findings, kept so they never come back.
# A non-final chunk that inflates short: later chunks must not shift into its
# place; the read is damage, not text.
put("regressions/dictzip/short-chunk.dz",
    span(0, 20, 16) + dictzip([b"0123456789", b"ghijklmnopqrstuv", b"wxyz!"], 16))
# A book whose text begins with U+FEFF: the character is part of the text and
# must survive a store and a load.
put("regressions/shelf/leading-feff.bin", struct.pack("<I", 1) + "\ufeffOnce upon a time".encode())
