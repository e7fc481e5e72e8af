#!/usr/bin/env python3
# Usage: make_foreign_layout.py foreign_layout.cfb
# Writes a compound file with a layout unlike storecon's own writer: FAT and
# directory first, fragmented chains, a degenerate sibling tree, a
# fragmented mini-stream chain.
import struct, sys
FREE, END, FATSECT = 0xFFFFFFFF, 0xFFFFFFFE, 0xFFFFFFFD
NOSTREAM = 0xFFFFFFFF
def content(tag, n): return bytes(((i * 7 + tag) % 251) for i in range(n))
alpha, beta = content(1, 5000), content(2, 4600)
tiny, summ = content(3, 10), content(4, 200)
nsect = 25
fat = [FREE] * 128
fat[0] = FATSECT
fat[1] = 2; fat[2] = END          # directory
fat[3] = END                      # mini FAT
a = list(range(4, 24, 2)); b = list(range(5, 24, 2))
for chain in (a, b):
    for x, y in zip(chain, chain[1:]): fat[x] = y
    fat[chain[-1]] = END
fat[24] = END                     # mini stream
sectors = [bytearray(512) for _ in range(nsect)]
sectors[0][:] = struct.pack('<128I', *fat)
def spread(chain, data):
    for i, s in enumerate(chain): sectors[s][:len(data[i*512:(i+1)*512])] = data[i*512:(i+1)*512]
spread(a, alpha); spread(b, beta)
mini = bytearray(320)
mini[0:10] = tiny
summ_chain = [2, 4, 1, 3]
for i, m in enumerate(summ_chain): chunk = summ[i*64:(i+1)*64]; mini[m*64:m*64+len(chunk)] = chunk
sectors[24][:320] = mini
minifat = [FREE] * 128
minifat[0] = END
for x, y in zip(summ_chain, summ_chain[1:]): minifat[x] = y
minifat[summ_chain[-1]] = END
sectors[3][:] = struct.pack('<128I', *minifat)
def entry(name, typ, left=NOSTREAM, right=NOSTREAM, child=NOSTREAM, start=0, size=0, clsid=b'\0'*16, t=0):
    n = name.encode('utf-16-le') + b'\0\0'
    e = n.ljust(64, b'\0') + struct.pack('<HBB', len(n) if name or typ else 0, typ, 1)
    e += struct.pack('<III', left, right, child) + clsid + struct.pack('<IQQIQ', 0, t, t, start, size)
    assert len(e) == 128
    return e
ents = [
    entry('Root Entry', 5, child=1, start=24, size=320),
    entry('z', 2, right=2, start=END, size=0),
    entry('Sub', 1, right=3, child=7, clsid=bytes(range(16)), t=0x01D0000000000000),
    entry('Beta', 2, right=4, start=b[0], size=len(beta)),
    entry('Alpha', 2, right=5, start=a[0], size=len(alpha)),
    entry('\x05SummaryInformation', 2, start=summ_chain[0], size=len(summ)),
    entry('', 0),
    entry('tiny', 2, start=0, size=len(tiny)),
]
d = b''.join(ents)
sectors[1][:] = d[:512]; sectors[2][:] = d[512:]
hdr = bytearray(512)
hdr[0:8] = bytes([0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1])
struct.pack_into('<HHHHH', hdr, 0x18, 0x3E, 3, 0xFFFE, 9, 6)
struct.pack_into('<IIIIIIIII', hdr, 0x28, 0, 1, 1, 0, 4096, 3, 1, END, 0)
difat = [0] + [FREE] * 108
struct.pack_into('<109I', hdr, 0x4C, *difat)
open(sys.argv[1], 'wb').write(bytes(hdr) + b''.join(bytes(s) for s in sectors))
