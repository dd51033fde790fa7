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
# A line stays hidden with no fold left in the text: a change in place of hidden lines, after
# folds toggled between changes that moved their blocks.
write("line_table", "fault-hidden-line-with-no-fold-left",
      load("  b{\n\r{\n\r \n\r\n\r}\r\n}\r\n\n") + replace(1, 0, "\na") + mark() + fold_all()
      + replace(22, 0, "\rbb") + mark() + toggle(8) + mark() + toggle(8) + replace(12, 0, "\r") + mark() + toggle(8)
      + mark() + toggle(6) + replace(3, 3, "b\r\r\r\r", mark=False))
# The removal of a block's end, undone and redone as the undo history does it, with the block
# folded in between: the fold stays closed over the shown lines its block grew over.
write("line_table", "fault-fold-grows-over-shown-lines",
      load("{\n  {\n    x\n  }\n  y\n  }\n}\n{\n  z\n}\n") + mark() + remove(6, 10) + insert(6, "    x\n  }\n")
      + mark() + toggle(1) + remove(6, 10) + mark())
# Found with these targets, each cut down by hand: a fold whose hidden lines a change removed
# stays folded over the line below them;
write("line_table", "found-fold-whose-hidden-lines-are-all-removed-stays-folded",
      load("{\na\n}\nz") + mark() + toggle(0) + remove(2, 4))
# a change of more than one character in a fold's hidden end line shows the line under the fold;
write("line_table", "found-edit-in-a-folds-hidden-end-line-shows-it",
      load("{\n}abc\nz") + mark() + toggle(0) + remove(4, 2))
# lines a change makes in place of hidden ones show under the fold that still covers them;
write("line_table", "found-lines-made-in-place-of-hidden-ones-show-under-the-fold",
      load("{\n\ta\n\tb\n}\nz") + mark() + toggle(0) + replace(2, 6, "  a\n  b"))
# and the marks pass hides the shown lines a folded block comes to reach when its end loses its mark.
write("line_table", "found-marks-pass-hides-shown-lines-below-a-fold",
      load("{\na\n}\nb\n}\nz") + mark() + toggle(0) + replace(4, 1, "x", mark=False) + mark())
# A removal from the LF of a CR+LF on through a folded block's end line moves the shown line below
# up into the end line's place: it was made hidden, and the marks folded it away.
write("line_table", "fault-removal-from-the-lf-of-a-crlf-hides-the-shown-line-below",
      load("{\r\na\r\n}\r\n}{\r\nb\r\n}\r\nz") + mark() + toggle(0) + remove(5, 4) + mark())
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

# ------------------------------------------------------------------ preferences_reader: the preferences file

FRESH_PREFERENCES = [
    "Version\t4", "AutoCloseBrackets\t0", "AutoCompleteAppliesStandardCase\t1", "AutoIndentNewLines\t1",
    "BackColor\t255/255/255", "Border\t1", "BorderColor\t136/136/136", "BracketHighlightColor\t236/86/192",
    "CaretColor\t0/0/0", "ClearHighlightedRangesOnTextChange\t0", "DirtyLinesColor\t255/153/153",
    "DisplayDirtyLines\t1", "DisplayInvisibleCharacters\t0", "DisplayLineNumbers\t1", "DisplayRightMarginMarker\t0",
    "EnableAutocomplete\t1", "EnableLineFoldings\t1", "GutterBackgroundColor\t238/238/238",
    "GutterSeparationLineColor\t136/136/136", "HighlightBlocksOnMouseOverGutter\t1", "HighlightMatchingBrackets\t1",
    "HighlightMatchingBracketsMode\t1", "IndentVisually\t0", "KeepEntireTextIndented\t0", "leftMarginOffset\t6",
    "LineNumbersColor\t136/136/136", "LineNumbersTextFont\tSystem", "LineNumbersTextSize\t11",
    "RightMarginAtPixel\t0", "RightScrollMargin\t150", "TabWidth\t2", "TextColor\t0/0/0", "TextFont\tSystem",
    "TextSelectionColor\t56/117/215", "TextSize\t12", "ThickInsertionPoint\t1", "HelpWinLeft\t0", "HelpWinTop\t0",
    "HelpWinWidth\t0", "HelpWinHeight\t0", "FindWinLeft\t0", "FindWinTop\t0"]
write("preferences_reader", "ordinary-fresh-file", "\n".join(FRESH_PREFERENCES) + "\n")
write("preferences_reader", "ordinary-empty-file", "")
# An old version with keys in other letter cases, a key given twice, second tabs, values that are
# no numbers or out of every range, colours of too few and too many fields, CR+LF line ends.
write("preferences_reader", "ordinary-old-version-odd-values",
      "\r\n".join(["version\t3", "TABWIDTH\t7", "TabWidth\t-3", "TextSize\t99999999999", "leftMarginOffset\t 12abc",
                   "RightScrollMargin\t+40.5", "HelpWinLeft\t-2147483649", "FindWinTop\t\t5",
                   "BackColor\t1/2", "CaretColor\t300/-4/7/9", "TextColor\tred", "Border\ttrue",
                   "DisplayLineNumbers\t1\tignored", "TextFont\tDejaVu Sans Mono", "LineNumbersTextFont",
                   "HighlightMatchingBracketsMode\t7", "Unknown\t1", "TextSize \t30"]) + "\r\n")
# Text that is no plain UTF-8: a byte order mark, zero bytes, broken sequences, a lone CR inside a
# value, characters beyond the first plane, a font name longer than any real one.
write("preferences_reader", "ordinary-bytes-that-are-no-plain-text",
      b"\xef\xbb\xbfVersion\t4\nTextFont\tMono\x00Sans\nLineNumbersTextFont\t\xff\xfe\xc3(\n"
      + b"TextFont\tA\rB\n" + "LineNumbersTextFont\t\u00e9\U0001F600\n".encode("utf-8")
      + b"TextFont\t" + b"F" * 300 + b"\nVersion\t99")

# ------------------------------------------------------------------ help_reader: a property list

def plist(body, declaration=True):
    head = '<?xml version="1.0" encoding="UTF-8"?>\r' if declaration else ""
    head += ('<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" '
             '"http://www.apple.com/DTDs/PropertyList-1.0.dtd">\r<plist version="1.0">\r')
    return head + body + "\r</plist>\r"


write("help_reader", "ordinary-reference-shape", plist(
    "<dict>\r\t<key>Documentation</key>\r\t<string>The manual.\rAsk questions.</string>\r"
    "\t<key>Events</key>\r\t<dict>\r\t\t<key>Ding</key>\r"
    "\t\t<string>SUB Ding(count AS INTEGER)\r\rRuns when the bell rings.</string>\r"
    "\t\t<key>Overview</key>\r\t\t<string>Events are subroutines.</string>\r"
    "\t\t<key>tap</key>\r\t\t<string>SUB tap(ctrl AS Control)\r\rRuns on a tap.</string>\r\t</dict>\r"
    "\t<key>GUI Classes</key>\r\t<dict>\r\t\t<key>Button</key>\r\t\t<dict>\r"
    "\t\t\t<key>Label</key>\r\t\t\t<string>Label AS STRING\r\rThe title.</string>\r"
    "\t\t\t<key>Overview</key>\r\t\t\t<string>A push button.</string>\r"
    "\t\t\t<key>width</key>\r\t\t\t<string>width AS INTEGER\r\rIn pixels.</string>\r"
    "\t\t</dict>\r\t</dict>\r</dict>"))
# The shapes the generator never writes: names in other cases and with prefixes, a key without
# text, a key last, keys after keys, values of other names, a string no key took, entities,
# line ends written as references, two Overviews, an empty dict.
write("help_reader", "ordinary-odd-shapes", plist(
    "<DICT><KEY>a</KEY><String>x</String><Key>g</Key><dict><key>m</key><STRING>y</STRING>"
    "<key>overview</key><string>first</string><key>Overview</key><string>second</string></dict>"
    "<key></key><string>lost</string><key>k</key><key>v</key><key>n</key><integer>42</integer>"
    "<key>t</key><true/><string>stray</string><key>&lt;e&gt;</key><string>x &amp; y&#13;z&#13;&#10;w</string>"
    "<p:key xmlns:p=\"urn:p\">prefixed</p:key><string>p</string><key>empty</key><dict/>"
    "<key>bare</key><string/><key>last</key></DICT>", declaration=False))
write("help_reader", "ordinary-not-xml", plist("<dict><key>a</key><string>x</dict>"))
write("help_reader", "ordinary-deep-nesting",
      plist("<dict>" + "".join("<key>level %d</key><dict>" % i for i in range(40))
            + "<key>leaf</key><string>deep</string>" + "</dict>" * 41))

# ------------------------------------------------------------------ document_decoding: a file's bytes

BOM8 = b"\xef\xbb\xbf"
SAMPLE = "Sub main()\r\n  Print \"caf\u00e9 \u20ac \U0001F600\"\rEnd Sub\n"
write("document_decoding", "ordinary-ascii", b"Sub main()\n  Print 1\r\nEnd Sub\r")
write("document_decoding", "ordinary-utf8", SAMPLE.encode("utf-8"))
write("document_decoding", "ordinary-utf8-marked", BOM8 + SAMPLE.encode("utf-8"))
write("document_decoding", "ordinary-utf16le-marked", b"\xff\xfe" + SAMPLE.encode("utf-16-le"))
write("document_decoding", "ordinary-utf16be-marked", b"\xfe\xff" + SAMPLE.encode("utf-16-be"))
write("document_decoding", "ordinary-utf16le-unmarked", "Print \"abc\"\n".encode("utf-16-le"))
write("document_decoding", "ordinary-utf16be-unmarked", "Print \"abc\"\n".encode("utf-16-be"))
write("document_decoding", "ordinary-utf32le-marked", b"\xff\xfe\x00\x00" + SAMPLE.encode("utf-32-le"))
write("document_decoding", "ordinary-utf32be-marked", b"\x00\x00\xfe\xff" + SAMPLE.encode("utf-32-be"))
write("document_decoding", "ordinary-latin1", "Print \"caf\u00e9 na\u00efve\"\n".encode("latin-1"))
write("document_decoding", "ordinary-windows1252",
      "Print \u201ccaf\u00e9 \u2013 \u20ac5\u2026\u201d\r\n".encode("cp1252") + b"\x81\x8d\x8f\x90\x9d")
# UTF-8 the decoder rejects, read as Windows-1252: an encoded surrogate that the guess lets through.
# Units that are no character, each read as U+FFFD: UTF-16 cut short (with a mark and by its zero
# bytes) or with a lone surrogate, UTF-32 past the last code point or cut short.
write("document_decoding", "ordinary-utf8-encoded-surrogate", b"a\xed\xa0\x80b\xc3\xa9")
write("document_decoding", "ordinary-utf16-odd-length", b"\xff\xfea\x00b")
write("document_decoding", "ordinary-utf16-unmarked-odd-length", b"\x00a\x00b\x00")
write("document_decoding", "ordinary-utf16-lone-surrogate", b"\xfe\xff\xd8\x00\x00a")
write("document_decoding", "ordinary-utf32-past-the-last-code-point", b"\x00\x00\xfe\xff\x00\x11\x00\x00")
write("document_decoding", "ordinary-utf32-cut-off", b"\xff\xfe\x00\x00a\x00\x00\x00b\x00")
# Texts that read back wrong without a mark: one that starts with U+FEFF, one with zero characters
# that look like UTF-16.
write("document_decoding", "ordinary-text-starting-with-feff", BOM8 + BOM8 + b"x\r\ny")
write("document_decoding", "ordinary-zero-characters", b"\xfe\xff\x00a\x00\x00\x00b\x00\x00\x00c")

# ------------------------------------------------------------------ editor_keys: settings, first text, keys

(CHAR, RETURN, BACKSPACE, DELETE, LEFT, RIGHT, UP, DOWN, HOMEEND, PAGE, TAB, UNDO, REDO, PAUSE, WORD,
 OTHERCHAR) = range(16)
SHIFT, CTRL, ALT, VARIANT = 0x10, 0x20, 0x40, 0x80
AUTO_CLOSE, AUTO_INDENT, INDENT_VISUALLY, KEEP_INDENTED, FOLDING, MATCH_BRACKETS = 1, 2, 4, 8, 16, 32
(FOLD_CURRENT_BLOCK, TOGGLE_FOLD_AT, COMMENT, UNCOMMENT, INDENT, UNINDENT, TABS_TO_SPACES, PAINT, SELECT_ALL) = range(9)
WORDS = ["If a Then", "End If", "Else", "ElseIf b Then", "Sub main()", "End Sub", "Function f() As Integer",
         "End Function", "For i = 1 To 3", "Next", "While x", "Wend", "Do", "Loop", "Select Case x", "Case 1",
         "End Select", "Type T", "End Type", " _", "\"text\"", "! note", "REM x", "()", "[", "]", "{", "}",
         "  ", "Dim s As String", "Print s", "<#p#>"]


def session(settings, text):
    data = text.encode("latin-1")
    return bytes([settings, len(data)]) + data


def typed(text):
    return b"".join(bytes([CHAR, ord(c)]) for c in text)


def word(w):
    return bytes([WORD, WORDS.index(w)])


def key(k, modifiers=0, times=1):
    return bytes([k | modifiers]) * times


def command(c, line=None):
    return bytes([PAUSE | VARIANT, c] + ([] if line is None else [line]))


def fold_all():
    return key(PAUSE, CTRL)


write("editor_keys", "ordinary-type-blocks",
      session(AUTO_INDENT | FOLDING | MATCH_BRACKETS, "Sub main()\n  x = 1\nEnd Sub\n")
      + key(DOWN) + key(HOMEEND, VARIANT) + key(RETURN) + word("If a Then") + key(RETURN) + word("Print s")
      + key(RETURN) + word("End If") + key(PAUSE) + key(UNDO) + key(REDO) + key(BACKSPACE, times=3)
      + key(LEFT, CTRL) + key(RIGHT, SHIFT, 3) + typed("y") + key(BACKSPACE, ALT) + key(PAUSE)
      + word("For i = 1 To 3") + key(RETURN) + key(TAB) + word("Next") + key(RETURN) + key(UNDO, times=2)
      + typed("z"))
write("editor_keys", "ordinary-selections-deletes-and-line-ends",
      session(AUTO_INDENT, "one\r\ntwo\rthree\nfour\r\n\r\nfive")
      + key(DOWN, SHIFT, 2) + key(DELETE) + key(RIGHT, ALT) + key(DELETE, ALT) + key(UP, SHIFT | ALT)
      + key(BACKSPACE) + key(HOMEEND, SHIFT | VARIANT) + typed("x") + key(DOWN, CTRL) + key(UP, CTRL)
      + key(PAGE, VARIANT) + key(PAGE) + key(RIGHT, SHIFT | CTRL) + key(LEFT, SHIFT) + key(RETURN)
      + key(RETURN, VARIANT) + key(DELETE, times=4) + bytes([CHAR, 0x01, OTHERCHAR, 0x02, CHAR, 0xE9])
      + key(UNDO) + typed("q") + key(REDO))
write("editor_keys", "ordinary-brackets-kept-indented",
      session(AUTO_CLOSE | AUTO_INDENT | KEEP_INDENTED | FOLDING, "If a Then\n    b = (1)\n  End If\n")
      + key(DOWN) + key(RIGHT, times=2) + key(BACKSPACE, times=2) + key(DELETE) + typed("([{") + key(RIGHT)
      + key(RETURN) + word("Else") + key(RETURN) + word("End If") + key(PAUSE) + key(UNDO, times=3)
      + key(REDO, times=2) + word("{") + typed("a") + word("}") + key(TAB, SHIFT) + typed("x"))
write("editor_keys", "ordinary-indented-visually",
      session(INDENT_VISUALLY | FOLDING, "Sub a()\nFor i = 1 To 2\nNext\nEnd Sub")
      + key(DOWN, times=2) + key(RETURN) + word("While x") + key(RETURN) + word("Wend") + key(UP, ALT)
      + key(BACKSPACE, times=5) + key(UNDO) + key(PAUSE) + typed(" _") + key(RETURN) + typed("x"))
write("editor_keys", "ordinary-folded-join-undone",
      session(FOLDING, "Function Total() As Double\nDim total As Double\ntotal = 0\nFor i = 1 To 10\n"
                       "total = total + i\nNext i\nReturn total\nEnd Function\n")
      + key(DOWN, times=3) + key(PAUSE, SHIFT) + key(DOWN) + key(HOMEEND) + key(BACKSPACE) + key(UNDO))
write("editor_keys", "ordinary-line-commands-over-folds",
      session(AUTO_INDENT | FOLDING, "Sub a()\n\tx = 1\nIf x Then\ny = 2\nEnd If\nEnd Sub\nz = 3\n")
      + command(TOGGLE_FOLD_AT, 2) + key(DOWN) + key(DOWN, SHIFT, 3) + command(COMMENT) + command(INDENT)
      + command(INDENT) + command(UNCOMMENT) + command(UNINDENT) + command(TABS_TO_SPACES) + key(PAUSE)
      + key(DOWN, times=2) + command(FOLD_CURRENT_BLOCK) + bytes([CHAR | CTRL, ord("]")])
      + bytes([CHAR | CTRL, ord("[")]) + fold_all() + command(TOGGLE_FOLD_AT, 0) + command(PAINT) + key(UNDO, times=3)
      + key(REDO))
write("editor_keys", "ordinary-kept-indented-and-painted",
      session(AUTO_INDENT | KEEP_INDENTED | FOLDING, "Sub a()\nx = 1\n      If x Then\ny = 2\n End If\nEnd Sub\n")
      + key(DOWN) + key(RIGHT, times=5) + typed("0") + command(PAINT) + key(DOWN) + key(RETURN)
      + word("For i = 1 To 3") + command(PAINT) + key(PAUSE) + key(UNDO) + command(PAINT) + key(REDO))

# The faults of folds under keys and of undoing; the first five start from this text.
TWO_SUBS = "Sub Main()\n  Dim i As Integer\n  Print i\nEnd Sub\nSub B()\n  Print 2\nEnd Sub\n"
# Typing over a selection that Fold All has since hidden changes text out of sight.
write("editor_keys", "fault-typing-over-a-selection-folded-away",
      session(FOLDING, TWO_SUBS) + key(DOWN, times=2) + key(RIGHT, times=4) + key(UP, SHIFT) + fold_all()
      + typed("ab"))
# So does a key at a caret that Fold All has hidden: Return, and Backspace.
write("editor_keys", "fault-return-at-a-caret-folded-away",
      session(FOLDING, TWO_SUBS) + key(DOWN) + key(RIGHT, times=5) + fold_all() + key(RETURN) + typed("ab"))
write("editor_keys", "fault-backspace-at-a-caret-folded-away",
      session(FOLDING, TWO_SUBS) + key(DOWN, times=2) + fold_all() + key(BACKSPACE) + typed("ab"))
# Typing over a line ending and undoing it leaves the caret's line one too high.
write("editor_keys", "fault-caret-line-after-undoing-a-joined-line",
      session(0, TWO_SUBS) + key(DOWN, times=2) + key(LEFT, SHIFT) + typed("x") + key(UNDO))
# Fold Current Block at a caret Fold All has hidden folds the hidden block around it, and the key
# typed next lands on a hidden line.
write("editor_keys", "fault-fold-current-block-at-a-hidden-caret",
      session(FOLDING, "Sub Main()\n  For i = 1 To 3\n    x = 1\n  Next i\nEnd Sub\ntail = 1\n")
      + key(DOWN, times=2) + key(RIGHT, times=5) + fold_all() + command(FOLD_CURRENT_BLOCK) + typed("2"))
# Redoing the removal of a block's end under a fold made after the Undo leaves the fold over
# lines it shows.
write("editor_keys", "fault-redo-under-a-fold-made-after-the-undo",
      session(FOLDING, "Sub Main()\n  For i = 1 To 3\n    x = 1\n  Next i\n  y = 2\n  Next j\nEnd Sub\n"
                       "Sub B()\n  Print 2\nEnd Sub\n")
      + key(DOWN, times=2) + key(DOWN, SHIFT, 2) + key(DELETE) + key(UNDO) + command(TOGGLE_FOLD_AT, 1) + key(REDO))
# With the text kept indented, the paint after an Undo re-indents the lines it brought back: a
# change of its own, which takes the Redo away.
write("editor_keys", "fault-no-redo-after-a-kept-indented-paint",
      session(KEEP_INDENTED, "Sub Main()\n    x = 1\n    y = 2\nEnd Sub")
      + key(DOWN) + key(RIGHT, times=9) + typed("0") + command(PAINT) + key(UNDO))
# Shift+Up from a caret Fold All has hidden anchors the selection below the fold; Shift+Down then
# carries the start past that anchor, and the selection collapsed onto the start, taking the caret.
write("editor_keys", "fault-ends-passing-each-other-under-a-fold",
      session(FOLDING, "y\nIf a Then\nx = 1\nEnd If\nabc def\n")
      + key(DOWN, times=2) + key(RIGHT, times=3) + fold_all() + key(UP, SHIFT) + key(DOWN, SHIFT) + typed("z"))
# A caret that Fold All hid inside a selection moves like a moving end: after Select All, Shift+Down
# collapses the selection at the column it aims for, and the key typed next lands in the header.
SUB_OF_TWO_LINES = "Dim a\nSub One()\n  x = 1\n  y = 2\nEnd Sub\ntail = 2\n"
write("editor_keys", "fault-caret-folded-away-inside-a-selection",
      session(FOLDING, SUB_OF_TWO_LINES) + key(DOWN, times=2) + key(RIGHT, times=6) + fold_all()
      + command(SELECT_ALL) + key(DOWN, SHIFT) + typed("q"))
# So does one at the start of a selection made before Fold All: Shift+Up collapses it.
write("editor_keys", "fault-caret-folded-away-at-a-selections-end",
      session(FOLDING, SUB_OF_TWO_LINES) + key(DOWN, times=2) + key(RIGHT, times=2) + key(RIGHT, SHIFT, 2)
      + fold_all() + key(UP, SHIFT) + typed("q"))
# In the block that ends the text, a move with Shift from a caret that Fold All hid took the hidden
# anchor to the fold's far edge and then opened the fold: Shift+Right at "End Su|b" selected the
# block from the end of "Sub B()", and the key typed next replaced it all.
write("editor_keys", "fault-shift-right-from-a-caret-hidden-in-the-block-ending-the-text",
      session(FOLDING, "Sub A()\n  x = 1\nEnd Sub\nSub B()\n  z = 3\n  w = 4\nEnd Sub")
      + key(DOWN, times=6) + key(RIGHT, CTRL) + key(LEFT) + fold_all() + key(RIGHT, SHIFT) + typed("q"))
# A move with Shift that moves no end left an end of the selection in a hidden line: at the end of
# a selection that ends in the block ending the text, Shift+Right...
write("editor_keys", "fault-shift-right-at-the-end-of-the-text-in-a-folded-block",
      session(FOLDING, "Sub A()\n  x = 1\nEnd Sub") + command(SELECT_ALL) + fold_all() + key(RIGHT, SHIFT))
# ... and at the start of the text, Shift+Command-Up from a caret that Fold All hid.
write("editor_keys", "fault-shift-command-up-at-the-start-from-a-hidden-caret",
      session(FOLDING, SUB_OF_TWO_LINES) + key(DOWN, times=2) + key(UP, SHIFT | CTRL) + fold_all()
      + key(UP, SHIFT | CTRL))
# After Select All around a caret that Fold All hid, Shift+Command-Left at the start of the last,
# empty line rightly moves nothing, which the check took for a moved anchor.
write("editor_keys", "fault-shift-command-left-with-nowhere-to-go-after-select-all",
      session(FOLDING, "Sub A()\n  x = 1\nEnd Sub\ny = 2\n") + key(DOWN) + key(RIGHT) + fold_all()
      + command(SELECT_ALL) + key(LEFT, SHIFT | CTRL))
# Moves with Shift under folds of each kind: nested blocks, CR+LF endings, a block that ends the
# text, from a caret inside a selection and from an end of one that Fold All hid.
write("editor_keys", "ordinary-shift-moves-under-folds",
      session(FOLDING, "Dim a\r\nSub One()\r\n  If a Then\r\n    x = 1\r\n  End If\r\n  y = 2\r\nEnd Sub\r\n"
                       "tail = 2\r\nSub Two()\r\n  z = 3\r\nEnd Sub")
      + key(DOWN, times=3) + key(RIGHT, times=5) + key(RIGHT, SHIFT, 2) + fold_all() + key(UP, SHIFT)
      + key(DOWN, SHIFT, 2) + key(LEFT, SHIFT | ALT) + command(SELECT_ALL) + key(DOWN, SHIFT | CTRL)
      + key(LEFT, SHIFT, 3) + key(RIGHT, SHIFT | ALT) + key(PAUSE, ALT) + key(LEFT) + key(UP, CTRL) + key(DOWN, times=3)
      + key(RIGHT, times=6) + fold_all() + command(SELECT_ALL) + key(UP, SHIFT) + key(RIGHT, SHIFT | CTRL)
      + key(DOWN, SHIFT, 2) + key(LEFT, SHIFT) + key(PAUSE, ALT) + key(DOWN, CTRL) + key(UP, times=2) + fold_all()
      + key(LEFT, SHIFT) + key(UP, SHIFT) + typed("q") + key(UNDO))
rng = random.Random(20240612)
keys = []
for _ in range(180):
    k = rng.randrange(16)
    keys.append(bytes([k | rng.choice([0, 0, 0, SHIFT, CTRL, ALT, VARIANT, SHIFT | ALT])]))
    if k in (CHAR, OTHERCHAR):
        keys.append(bytes([rng.choice(b"abc {}()\"!_ 0123=\x00\x01\xe9")]))
    elif k == WORD:
        keys.append(bytes([rng.randrange(len(WORDS))]))
write("editor_keys", "ordinary-random-mix",
      session(AUTO_CLOSE | AUTO_INDENT | FOLDING | MATCH_BRACKETS,
              "Sub main()\n  If a Then\n    b = \"s\" ! c\n  End If\nEnd Sub\n") + b"".join(keys))

print("seeds written to", os.path.join(HERE, "corpus"))
