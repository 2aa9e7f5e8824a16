#!/usr/bin/env python3
# Reads the results of a segmauto run, NAME.dic, NAME.num and NAME.par,
# and prints the most frequent forms and the first lines of the corpus
# rebuilt from the codes. Usage: python3 lire.py NAME [LINES]
import re
import sys
from array import array

nom = sys.argv[1]
nblignes = int(sys.argv[2]) if len(sys.argv) > 2 else 1
LIGNE = 4999742          # the code of a line break
SIGNE = 4999999          # SIGNE - b is the punctuation byte b

# NAME.dic: one article a line, " count rank  text"; line v is code v.
dic = []                 # (text, count, alphabetical rank)
with open(nom + ".dic", encoding="latin-1", newline="") as f:
    for ligne in f:
        m = re.match(r" (\d+) +(\d+)  (.*)", ligne.rstrip("\r\n"))
        dic.append((m.group(3), int(m.group(1)), int(m.group(2))))

# NAME.par: line 2 holds the thirteen counters.
with open(nom + ".par", encoding="latin-1", newline="") as f:
    par = [int(x) for x in f.read().split("\r\n")[1].split()]
formes, signes, types, contenus = par[4], par[8], par[9], par[10]
debtype = formes + signes            # first line of the key types
debcontenu = debtype + types         # first line of the key contents
etiquete = par[0] != par[1]          # --tags: a category and a lemma follow

# NAME.num: 32-bit integers, least significant byte first.
try:
    import numpy as np
    codes = np.fromfile(nom + ".num", dtype="<i4").tolist()
except ImportError:
    codes = array("i")
    with open(nom + ".num", "rb") as f:
        codes.frombytes(f.read())
    if sys.byteorder == "big":
        codes.byteswap()

print(f"{len(dic)} articles, {formes} forms, {len(codes)} codes")
print("the most frequent forms:")
for texte, nb, rang in dic[:min(5, formes)]:
    print(f"  {nb:5d} {texte} (alphabetical rank {rang})")

# The first lines back: forms, signs and keys <type=content>; with --tags
# each word and sign carries its group [category lemma].
mots = []
i = 0
while i < len(codes) and nblignes > 0:
    c = codes[i]
    i += 1
    if c == LIGNE:
        print(" ".join(mots))
        mots = []
        nblignes -= 1
        continue
    if c > LIGNE:
        mots.append(chr(SIGNE - c))
    elif debtype <= c < debcontenu:
        mots.append("<" + dic[c][0] + "=" + dic[codes[i]][0] + ">")
        i += 1
        continue
    else:
        mots.append(dic[c][0])
    if etiquete:
        mots[-1] += " [" + dic[codes[i]][0] + " " + dic[codes[i + 1]][0] + "]"
        i += 2
if mots and nblignes > 0:
    print(" ".join(mots))
