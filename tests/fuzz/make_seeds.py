#!/usr/bin/env python3
"""Writes the fuzz targets' seed files: a few small, valid files of each kind
that between them reach every path of the loaders."""
import math
import os
import struct
import subprocess
import zlib

here = os.path.dirname(os.path.abspath(__file__))


def write(kind, name, data):
    with open(os.path.join(here, "corpus", kind, name), "wb") as out:
        out.write(data)


def chunk(tag, body):
    return struct.pack(">I", len(body)) + tag + body + struct.pack(">I", zlib.crc32(tag + body) & 0xFFFFFFFF)


def png(width, height, depth, colour, rows, interlace=0, extra=b""):
    header = struct.pack(">IIBBBBB", width, height, depth, colour, 0, 0, interlace)
    raw = b"".join(b"\x00" + row for row in rows)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + extra + chunk(b"IDAT", zlib.compress(raw)) +
            chunk(b"IEND", b""))


write("png", "rgba-1x1.png", png(1, 1, 8, 6, [b"\x00\xff\x00\xff"]))
write("png", "palette-alpha-2x2.png",
      png(2, 2, 2, 3, [b"\x10", b"\xe0"], extra=chunk(b"PLTE", b"\x00\x00\x00\xff\x00\x00\x00\xff\x00\xff\xff\xff") +
          chunk(b"tRNS", b"\x00\x80")))
write("png", "grey16-interlaced-3x2.png", png(3, 2, 16, 0, [b"\x00\x01\x80\x00\xff\xff"] * 2, interlace=1))
write("png", "grey-alpha-text-2x1.png",
      png(2, 1, 8, 4, [b"\x40\xff\x80\x00"], extra=chunk(b"tEXt", b"Title\x00seed") + chunk(b"gAMA", b"\x00\x00\xb1\x8f")))
write("png", "rgb-1x2.png", png(1, 2, 8, 2, [b"\x00\xff\x00", b"\x01\x02\x03"]))


def wave(channels, rate, bits, samples, extra=b"", fmt_extra=b""):
    align = channels * bits // 8
    fmt = struct.pack("<HHIIHH", 1, channels, rate, rate * align, align, bits) + fmt_extra
    body = b"WAVE" + b"fmt " + struct.pack("<I", len(fmt)) + fmt + extra
    body += b"data" + struct.pack("<I", len(samples)) + samples + (b"\x00" if len(samples) % 2 else b"")
    return b"RIFF" + struct.pack("<I", len(body)) + body


write("wave", "mono8.wav", wave(1, 8000, 8, bytes(range(0, 256, 16))))
write("wave", "stereo16-list.wav", wave(2, 22050, 16, b"\x00\x10" * 8, extra=b"LIST\x03\x00\x00\x00abc\x00"))
write("wave", "mono24-long-format.wav", wave(1, 44100, 24, b"\x01\x02\x03" * 5, fmt_extra=b"\x02\x00\xab\xcd"))


def midi(format_, division, tracks, counted=None, after=b""):
    """tracks are track bodies, or (name, body) for a chunk of another kind;
    counted is the number of tracks the header says, after is put at the end."""
    chunks = [t if isinstance(t, tuple) else (b"MTrk", t) for t in tracks]
    if counted is None:
        counted = sum(1 for name, _ in chunks if name == b"MTrk")
    out = b"MThd" + struct.pack(">IHHH", 6, format_, counted, division)
    for name, body in chunks:
        out += name + struct.pack(">I", len(body)) + body
    return out + after


end = b"\x00\xff\x2f\x00"
write("midi", "one-note.mid", midi(0, 96, [b"\x00\xff\x51\x03\x07\xa1\x20\x00\x90\x3c\x64\x60\x80\x3c\x00" + end]))
write("midi", "two-tracks-running-status.mid",
      midi(1, 480, [b"\x00\xff\x03\x04song\x00\xff\x58\x04\x04\x02\x18\x08" + end,
                    b"\x00\xc1\x10\x00\x91\x40\x50\x83\x60\x40\x00\x00\x43\x50\x83\x60\x43\x00\x00\xb1\x07\x64" +
                    b"\x00\xe1\x00\x40" + end]))
write("midi", "sysex-and-aftertouch.mid",
      midi(0, 120, [b"\x00\xf0\x05\x7e\x7f\x09\x01\xf7\x00\x90\x30\x40\x10\xa0\x30\x20\x10\xd0\x10\x40\x80\x30\x00" +
                    b"\x00\xff\x01\x03abc" + end]))

# One change from what the synthesizer cannot play: a chunk of another kind
# before a track, which it never gets past, and more tracks than its player
# holds. Each file here plays, or is refused for one count or one name, so
# that a changed letter or number makes the tune that stalls.
note = b"\x00\x90\x3c\x64\x60\x80\x3c\x00" + end
write("midi", "odd-chunk-after-the-tracks.mid", midi(1, 96, [note, note, (b"XFIH", b"\x01\x02")]))
write("midi", "three-tracks-counted-two.mid", midi(1, 96, [note, note, note], counted=2))
write("midi", "many-tracks.mid", midi(1, 96, [note] + [end] * 126))
write("midi", "many-tracks-counted-one-less.mid", midi(1, 96, [note] + [end] * 127, counted=127))
# A tempo of a microsecond a beat, notes a tick apart, held off by a rest
# of 2^28 ticks at the end.
write("midi", "fast-notes-then-a-rest.mid",
      midi(0, 96, [b"\x00\xff\x51\x03\x00\x00\x01" + b"\x01\x90\x3c\x64\x01\x80\x3c\x00" * 200 +
                   b"\x8f\xff\xff\x7f\x80\x3c\x00" + end]))


def ogg(channels, frames):
    """A tone encoded by oggenc, as the build encodes the tunes."""
    tone = b"".join(struct.pack("<h", int(8000 * math.sin(i / 10))) * channels for i in range(frames))
    fmt = struct.pack("<HHIIHH", 1, channels, 44100, 44100 * 2 * channels, 2 * channels, 16)
    body = b"WAVEfmt " + struct.pack("<I", len(fmt)) + fmt + b"data" + struct.pack("<I", len(tone)) + tone
    wav = b"RIFF" + struct.pack("<I", len(body)) + body
    return subprocess.run(["oggenc", "-Q", "-q", "0", "-s", "7", "-o", "-", "-"], input=wav, stdout=subprocess.PIPE,
                          check=True).stdout


write("ogg", "stereo-fifth-of-a-second.ogg", ogg(2, 8820))
write("ogg", "mono-tenth-of-a-second.ogg", ogg(1, 4410))
# Just too short to loop: a changed granule position makes it long enough.
write("ogg", "stereo-too-short.ogg", ogg(2, 4000))


# Format 4: the seats, the dice, the start tick, the options (volumes, wins,
# screen, the two key sets' up, left, down, right, bomb and trigger) and the
# computer players' strength (0 easy, 1 normal, 2 hard). A frame's 0x80 bit
# brings the count of pads plugged in.
def replay(frames, seats=(4, 2, 0, 2), strength=1):
    head = b"BLASTPIT REPLAY\n" + struct.pack("<H", 4) + bytes([4]) + b"fuzz" + bytes(seats)
    head += struct.pack("<I", 7) + struct.pack("<4I", 7, 7926, 15845, 23764) + struct.pack("<I", 1000)
    head += bytes([8, 8, 0, 1]) + bytes([0x11, 0x1E, 0x1F, 0x20, 0x13, 0x21, 0x17, 0x24, 0x25, 0x26, 0x19, 0x27])
    return head + bytes([strength]) + frames


pad = struct.pack("<hhIB", -1000, 0, 1, 0)
write("replay", "quiet-second.replay", replay(b"\x20\x10" + b"\x00" * 61 + b"\x40" + struct.pack("<IQ", 62, 1) + b"\x41"))
write("replay", "pads-and-keys.replay",
      replay(b"\x23\x08" + pad + pad + b"\x10\x02\x11\x13\x00" + b"\x11" + pad + b"\x30\x64\x01\x11\x00"))
write("replay", "cut-short.replay", replay(b"\x21\x08" + pad[:5]))
write("replay", "four-hard-computers.replay", replay(b"\x20\x10" + b"\x00" * 61 + b"\x41", (4, 0, 0, 4), 2))
write("replay", "pad-plugged-in.replay", replay(b"\x20\x10" + b"\x00" * 9 + b"\x80\x03" + b"\x00" * 9 + b"\x41", (3, 2, 1, 0)))

write("settings", "every-value.ini",
      b"# kept as it is\n[sound]\nmusic=3\neffects=0\n\n[match]\nwins-needed=9\ncpu-strength=hard\n\n[screen]\nwidth=1280\n"
      b"height=960\nfull-screen=false\n\n[dialog]\nkeyboard-players=1\ncomputer-players=3\nask=false\n\n"
      b"[keys1]\nup=UP\nleft=LEFT\ndown=DOWN\nright=RIGHT\nbomb=RIGHT CTRL\ntrigger=PAD *\n\n"
      b"[keys2]\nup=S\nleft=D\ndown=W\nright=A\nbomb=F\ntrigger=LEFT SHIFT\n")
write("settings", "out-of-range-and-unknown.ini",
      b"[sound]\nmusic=11\neffects=loud\nbalance=left\n[screen]\nfull-screen=maybe\nwidth=-1\n"
      b"[network]\nhost=example\n[keys1]\nup[ja]=\xe4\xb8\x8a\nbomb=ESCAPE\n")
write("settings", "clashing-keys.ini", b"[keys1]\nup=I\nleft=Z\ndown=Z\n[keys2]\nup=L\nbomb=W\n")


def packet(kind, sequence, body):
    return struct.pack("<2sBI", b"BP", kind, sequence) + body


def framed(*packets):
    return b"".join(bytes([len(p)]) + p for p in packets)


def text(s):
    return bytes([len(s)]) + s


hello = packet(1, 1, struct.pack("<H", 1) + text(b"0.1.0") + text(b"kitchen") + b"\x02")
welcome = packet(2, 2, b"\x01\x02" + text(b"host") + b"\x01" + text(b"kitchen") + b"\x02")
start = packet(3, 3, struct.pack("<IIBBB", 99, 123456, 1, 2, 3))
commands = packet(4, 4, struct.pack("<Ih4IB", 250, -2, 10, 11, 0, 0, 2) +
                  struct.pack("<BBIB", 1, 2, 10, 3) + bytes([0x01, 0x10, 0x02, 0x20, 0x44, 0x00]) +
                  struct.pack("<BBIB", 0, 1, 11, 1) + b"\x7f")
digest = packet(5, 5, struct.pack("<BIQ", 1, 125, 0x0123456789ABCDEF))
left = packet(6, 6, struct.pack("<BIB", 2, 77, 1))
goodbye = packet(7, 7, b"\x01" + text(b"0.2.0"))
write("packet", "joining.bin", framed(hello, welcome, start))
write("packet", "playing.bin", framed(commands, digest, commands, left, goodbye))
