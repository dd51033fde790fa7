#pragma once

#include "platform/Color.h"

#include <QString>
#include <cstdint>

// The user's settings: the editor control's appearance and behaviour, the tab width, where the
// find and help windows were last, and the file's format version. A record reads itself from,
// and writes itself whole to, "QuorvelPrefer.txt" in the configuration folder: one line per
// setting, its key, a tab and its value text. Two records share that file (QuorvelModule's gPref
// and mPref), so the last one written decides every key. Main thread only.
class PreferClass {
public:
    // The format version every write stores; a file below it is migrated when read.
    static constexpr std::int32_t currentVersion = 4;
    static constexpr const char* fileName = "QuorvelPrefer.txt";
    // The longest file that is read, in bytes. A file as written holds 42 short lines, some 1.3 KB,
    // and even with the longest font names the reader keeps it stays under 4 KB. A far longer one
    // is no preferences file, and every megabyte of short lines costs its reading about a second,
    // at each start and each reading again.
    static constexpr qint64 largestFileSize = 1024 * 1024;

    PreferClass();

    // Every setting but Version back to its default, as the file table in PreferClass.cpp holds
    // it. (The name is spelled so.)
    void Initilize();
    // Reads the file over the record: settings the file lacks keep their values, a key given
    // twice takes its last value, unknown keys are skipped. A value the file table does not
    // accept reads as the setting's default: a number outside its range (what the preferences
    // window can set, else a range around the default) or no number at all, text that is not
    // three numbers 0..255 for a colour, a font name over 256 characters. A switch is on exactly
    // for "1". So nothing in the file makes the program allocate in proportion to a value it
    // gives. A missing file is created from the record; a file below currentVersion (or without
    // a Version line) gets the system highlight colour as TextSelectionColor and is rewritten. A
    // file that cannot be read, is no plain file (a FIFO, a device) or is longer than
    // largestFileSize leaves the record as it was and is not written.
    void PreferRead();
    // Writes the whole record, Version as currentVersion, as a document is saved (AtomicFile): a
    // write that fails (folder missing, file not writable, disk full) leaves the old file whole
    // and answers false, with why in error when given. Version becomes currentVersion once the file
    // is located, written or not.
    bool PreferWrite(QString* error = nullptr);

    // The settings, in the order they are declared; the file orders them otherwise (PreferClass.cpp).
    Color BackColor;
    bool Border;
    Color BorderColor;
    Color CaretColor;
    Color DirtyLinesColor;
    bool DisplayDirtyLines;
    bool DisplayLineNumbers;
    bool DisplayRightMarginMarker;
    Color GutterBackgroundColor;
    Color GutterSeparationLineColor;
    std::int32_t leftMarginOffset;
    Color LineNumbersColor;
    QString LineNumbersTextFont;
    std::int32_t LineNumbersTextSize;
    std::int32_t RightMarginAtPixel;
    std::int32_t RightScrollMargin;
    Color TextColor;
    QString TextFont;
    Color TextSelectionColor;
    std::int32_t TextSize;
    bool ThickInsertionPoint;
    bool AutoCloseBrackets;
    bool AutoCompleteAppliesStandardCase;
    Color BracketHighlightColor;
    bool ClearHighlightedRangesOnTextChange;
    bool DisplayInvisibleCharacters;
    bool EnableAutocomplete;
    bool EnableLineFoldings;
    bool HighlightBlocksOnMouseOverGutter;
    bool HighlightMatchingBrackets;
    std::int32_t HighlightMatchingBracketsMode;
    bool AutoIndentNewLines;
    // The preferences file as last located by a read or a write ("" before); not a setting.
    QString mFile;
    bool KeepEntireTextIndented;
    bool IndentVisually;
    std::int32_t TabWidth;
    std::int32_t HelpWinLeft;
    std::int32_t HelpWinTop;
    std::int32_t HelpWinWidth;
    std::int32_t HelpWinHeight;
    std::int32_t FindWinLeft;
    std::int32_t FindWinTop;
    // 0 until a file's Version line is read or the record is written.
    std::int32_t Version = 0;
};
