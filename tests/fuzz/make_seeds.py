#!/usr/bin/env python3
"""Writes the seed corpus of the fuzz targets into corpus/<target>/.

Each seed is either an ordinary input (a start for the fuzzer) or the smallest input we know
that shows one fault; the name says which. Run it again after changing a seed here; the fuzzer's
own finds are saved beside these by hand (see scripts/fuzz.sh)."""

import os
import random
import shutil
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))


def write(target, name, data):
    folder = os.path.join(HERE, "corpus", target)
    os.makedirs(folder, exist_ok=True)
    if isinstance(data, str):
        data = data.encode("utf-8")
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


# ------------------------------------------------------------------ syntax_reader: a definition file

def definition(body):
    return '<?xml version="1.0" encoding="UTF-8"?>\n<highlightDefinition version="1.3">\n' + body + "</highlightDefinition>\n"


CONTEXTS = """<contexts defaultColor="#000000" caseSensitive="no">
 <highlightContext name="Comment" highlightColor="#3C8A2E" italic="true"><startRegEx>/\\*</startRegEx><endRegEx>\\*/</endRegEx></highlightContext>
 <highlightContext name="String" highlightColor="#B0321E"><entryRegEx>"[^"\\r\\n]*"?</entryRegEx></highlightContext>
 <highlightContext name="Keyword" highlightColor="#1C1CA8" bold="true"><keywords><string>Sub</string><string>If</string><string>Then</string></keywords>
  <highlightContext name="Inner" highlightColor="#123456"><regExes><string>\\d+</string></regExes></highlightContext></highlightContext>
</contexts>
"""
PLACEHOLDERS = '<placeholders highlightColor="#0000AA">&lt;#[a-z]+#&gt;</placeholders>\n'

write("syntax_reader", "ordinary-bundled-definition",
      open(os.path.join(ROOT, "resources", "vuveZIZED.txt"), "rb").read())
write("syntax_reader", "ordinary-blocks-symbols-nesting",
      definition('<name>small</name>\n<blockStartMarker indent="1">\\{</blockStartMarker>\n'
                 '<blockEndMarker>\\}</blockEndMarker>\n<lineContinuationMarker indent="2">_$</lineContinuationMarker>\n'
                 '<symbols><symbol type="method"><entryRegEx>^Sub \\w+</entryRegEx></symbol></symbols>\n'
                 + CONTEXTS))
# The placeholder context reaches only the contexts read after it; the writer puts it first.
write("syntax_reader", "fault-contexts-before-placeholders", definition(CONTEXTS + PLACEHOLDERS))
# Loads, then the highlighter raises on the pattern that does not compile.
write("syntax_reader", "fault-invalid-entry-pattern",
      definition('<contexts defaultColor="#000000" caseSensitive="no">\n'
                 '<highlightContext name="String" highlightColor="#B0321E"><entryRegEx>"[^"]*(</entryRegEx></highlightContext>\n'
                 "</contexts>\n"))
# Backtracking without end on a line of the file itself: the match limit raises.
write("syntax_reader", "fault-match-limit",
      definition('<contexts defaultColor="#000000" caseSensitive="no">\n'
                 '<highlightContext name="Runaway" highlightColor="#B0321E"><entryRegEx>(a+)+b</entryRegEx></highlightContext>\n'
                 "</contexts>\n<!--" + "a" * 30 + "!-->\n"))

# ------------------------------------------------------------------ highlight_engine: recipe, "--", document

write("highlight_engine", "ordinary-bundled-definition",
      "V\n--\nSub main(x As Integer) ! says hello\n  If x > 1 Then Print \"big\" Else Print 2.5E3\n"
      "REM done\nEnd Sub\n")
write("highlight_engine", "ordinary-blocks-nesting-placeholders-last",
      "S/\\*\nE\\*/\nM\"[^\"\\r\\n]*\"?\nKSub\nKThen\n{\nX\\d+\n}\nP<#[a-z]+#>\n--\n"
      "Sub a /* open <#x#>\nstill \"in\" 12\nclosed */ \"s <#y#>\" Then 42\r\nlast")
write("highlight_engine", "ordinary-case-sensitive-empty-end",
      "C\nSrem\nE$\nM[A-Z]+\n--\nREM not a comment\nrem a comment\nABC def\n")
write("highlight_engine", "fault-invalid-entry-pattern", 'M"[^"]*(\n--\nx = "abc\n')
write("highlight_engine", "fault-match-limit", "M(a+)+b\n--\n" + "a" * 30 + "!\n")
# The appended CR gets no segment of its own, so the line's last segment is dropped instead.
write("highlight_engine", "fault-last-segment-placeholder", "P..\n--\nab\nx")
write("highlight_engine", "fault-last-segment-match-start", "M'\\K.*\n--\nx = 'note")
write("highlight_engine", "fault-last-segment-verb", "Ma(*COMMIT)b\n--\nxa\ny")
# Patterns that do not compile alone, joined into the combined one, shift the other contexts.
write("highlight_engine", "fault-unbalanced-empty-groups", "M)|(\nMb\n--\nb c\n")
write("highlight_engine", "fault-unbalanced-other-group", "Ma)|(b\nMx\n--\na b x\n")
# Found with these targets: with the placeholder context read first, every context hands it down to its
# white-space sub-context too, which then is no leaf: blanks, tabs and line endings inside a
# context become plain text segments.
write("highlight_engine", "found-whitespace-gets-placeholder-sub-context", "P<#[a-z]+#>\nS/\\*\nE\\*/\n--\na /* b\nc\n")

# ------------------------------------------------------------------ line_table: binary operations

INSERT, REMOVE, REPLACE, LOAD, MARK, TOGGLE, REVEAL, RANGE, FOLDALL = range(9)
MARKED = 9  # added to an edit's code: the edit marks its lines


def load(text):
    data = text.encode("latin-1")
    return bytes([LOAD, len(data)]) + data


def insert(offset, text, mark=True):
    data = text.encode("latin-1")
    return bytes([INSERT + (MARKED if mark else 0)]) + struct.pack("<H", offset) + bytes([len(data)]) + data


def remove(offset, count, mark=True):
    return bytes([REMOVE + (MARKED if mark else 0)]) + struct.pack("<H", offset) + bytes([count])


def replace(offset, removed, text, mark=True):
    data = text.encode("latin-1")
    return bytes([REPLACE + (MARKED if mark else 0)]) + struct.pack("<H", offset) + bytes([removed, len(data)]) + data


def mark():
    return bytes([MARK])


def toggle(line):
    return bytes([TOGGLE, line])


def reveal(line):
    return bytes([REVEAL, line])


def lines_in_range(offset, code):
    return bytes([RANGE]) + struct.pack("<H", offset) + bytes([code])


def fold_all(fold=True):
    return bytes([FOLDALL, 0 if fold else 1])


write("line_table", "ordinary-edits-and-line-endings",
      load("ab\r\ncd\ref\ngh") + insert(2, "\n") + remove(4, 1) + replace(5, 3, "x\r\n\ry") + insert(0, "q")
      + remove(0, 15) + insert(0, "\r") + insert(1, "\n") + lines_in_range(0, 3))
write("line_table", "ordinary-nested-folds",
      load("{\n a\n {\n  b\n }\n c\n}\nd") + mark() + toggle(2) + toggle(0) + reveal(3) + toggle(0) + fold_all()
      + reveal(5) + fold_all(False) + insert(10, "x") + mark() + toggle(0) + lines_in_range(2, 40))
rng = random.Random(20240611)
ops = [load("{\na\n}\nb\r\nc\rd")]
for _ in range(120):
    kind = rng.randrange(9)
    offset = rng.randrange(300)
    text = "".join(rng.choice("ab {}\r\n") for _ in range(rng.randrange(6)))
    ops.append([insert(offset, text), remove(offset, rng.randrange(9)), replace(offset, rng.randrange(9), text),
                load(text * 4), mark(), toggle(rng.randrange(20)), reveal(rng.randrange(20)),
                lines_in_range(offset, rng.randrange(60)), fold_all(rng.randrange(2) == 0)][kind])
write("line_table", "ordinary-random-mix", b"".join(ops))
# Line 1 is made again inside the fold and comes back visible; revealing line 3 stops at it.
write("line_table", "fault-remade-line-in-fold",
      load("{\na\nb\nc\n}\nz") + mark() + toggle(0) + replace(2, 1, "xy") + reveal(3))
# offset + INT_MAX overflows: only the first line comes back.
write("line_table", "fault-lines-in-range-int-max", load("ab\ncd\nef") + lines_in_range(1, 255))
write("line_table", "fault-lines-in-range-to-int-max", load("ab\ncd\nef") + lines_in_range(4, 254))

# ------------------------------------------------------------------ line_highlighter: recipe, "--", document, "==", commands

BLOCK_COMMENT = "S/\\*\nE\\*/\n"
write("line_highlighter", "ordinary-bundled-definition-edits",
      "V\n--\nSub main()\n  Print \"a\"\n  x = 1 ! note\nEnd Sub\n==\n"
      "e 1 8 0  + 2\nr\ne 2 0 0 REM \nh 2\ne 0 0 0 ! \\n\nv 0 3\nr\ne 3 0 4 \n")
write("line_highlighter", "ordinary-open-and-close-a-comment",
      BLOCK_COMMENT + "M\"[^\"]*\"\n--\na\nb \"s\"\nc\nd\ne\n==\n"
      "e 1 0 0 /* \nr\ne 3 1 0 */\nr\ne 3 0 2 \nh 3\ne 0 0 0 x\\r\\ny\nv 2 2\nr\ne 1 0 3 \n")
# The edit makes the first line again; its new object has no end context to compare with, so
# the lines that the comment no longer reaches stay coloured as comment.
write("line_highlighter", "fault-stale-colour-after-resplit",
      BLOCK_COMMENT + "--\na /* b\nc\nd\ne\n==\nr\ne 0 6 0 */\n")
# Found with these targets: the edit comes before the first run has highlighted anything. The
# line break at the top moves "e" from line 1 to line 2, but the work list keeps its indexes, so
# line 1 (now "a") is done twice and "e" never.
write("line_highlighter", "found-pending-line-moved-down-is-never-highlighted", "--\na\ne\n==\ne 0 0 0 \\n\n")

print("seeds written to", os.path.join(HERE, "corpus"))
