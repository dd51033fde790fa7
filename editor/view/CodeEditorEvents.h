#pragma once

#include "platform/Color.h"

#include <QImage>
#include <functional>
#include <memory>
#include <string>

class AutocompleteOptions;
class CodeEditor;
class QMenu;
class QPainter;
class TextLine;
class TextPlaceholder;

// The extension points of an editor control: one handler per event, bound by the owner window
// before it opens the control. A handler gets the control first, then the event's arguments;
// by-reference arguments come in as the control set them and go back as the handler leaves them.
// The control raises an event only through raiseEvent(), so an unbound event is skipped: it yields
// false, a null object or picture, and leaves by-reference arguments alone.
struct CodeEditorEvents {
    // The completion options of the word at the caret; nullptr for none.
    std::function<std::shared_ptr<AutocompleteOptions>(CodeEditor&, const std::u32string& prefix)>
        AutocompleteOptionsForPrefix;
    std::function<void(CodeEditor&, const std::u32string& openChar, int openPos, const std::u32string& closeChar,
                       int closePos)>
        BlockCharsMatched;
    std::function<void(CodeEditor&)> Close;
    // True: the control adds none of its own items.
    std::function<bool(CodeEditor&, QMenu& base, int x, int y)> ConstructContextualMenu;
    std::function<void(CodeEditor&)> EnableMenuItems;
    std::function<void(CodeEditor&)> GotFocus;
    std::function<void(CodeEditor&, int lineIndex, int x, int y)> GutterClicked;
    std::function<void(CodeEditor&)> HighlightingComplete;
    std::function<void(CodeEditor&)> HorizontalScrollValueChanged;
    // True: the owner took the key.
    std::function<bool(CodeEditor&, const std::u32string& key)> KeyDown;
    std::function<void(CodeEditor&, int lineCount)> LineCountChanged;
    std::function<void(CodeEditor&)> LostFocus;
    std::function<void(CodeEditor&, float width)> MaxLineLengthChanged;
    // True: the owner took the click.
    std::function<bool(CodeEditor&, int x, int y)> MouseDown;
    std::function<void(CodeEditor&)> MouseExit;
    std::function<void(CodeEditor&, int x, int y)> MouseMove;
    std::function<void(CodeEditor&, int x, int y)> MouseUp;
    std::function<void(CodeEditor&)> Open;
    // The row events (PaintAboveLine, PaintBelowLine, UseBackgroundColorForLine,
    // UseBookmarkIconForLine) are raised for the rows a paint draws: a paint into the window keeps
    // the rows that did not change, the caret's old and new rows aside. An owner whose answer for
    // a line changes for any other reason marks the line (InvalidateLine) or asks for a Redraw.
    // PaintOver may draw anywhere: while it is bound every paint draws everything.
    std::function<void(CodeEditor&, int lineIndex, QPainter& g, int x, int y, int w, int h)> PaintAboveLine;
    std::function<void(CodeEditor&, int lineIndex, QPainter& g, int x, int y, int w, int h)> PaintBelowLine;
    std::function<void(CodeEditor&, QPainter& g, int gutterWidth)> PaintOver;
    std::function<void(CodeEditor&, const std::u32string& label, int lineIndex, const std::shared_ptr<TextLine>& line,
                       const std::shared_ptr<TextPlaceholder>& placeholder, bool doubleClick)>
        PlaceholderSelected;
    std::function<void(CodeEditor&)> ScrollValuesChanged;
    // line counts from 1, column from 0.
    std::function<void(CodeEditor&, int line, int column, int length)> SelChanged;
    // True: the pop-up opens at the x and y the handler left.
    std::function<bool(CodeEditor&, int& x, int& y)> ShouldDisplaySuggestionWindowAtPos;
    // True: completion starts instead of the key being typed.
    std::function<bool(CodeEditor&, const std::u32string& key, bool hasAutocompleteOptions)> ShouldTriggerAutocomplete;
    std::function<void(CodeEditor&)> TextChanged;
    std::function<void(CodeEditor&, int offset, const std::u32string& text)> TextInserted;
    std::function<void(CodeEditor&, int offset, const std::u32string& text)> TextRemoved;
    // True: the line's background is lineColor.
    std::function<bool(CodeEditor&, int lineIndex, Color& lineColor)> UseBackgroundColorForLine;
    // A null picture: the shared bookmark picture.
    std::function<QImage(CodeEditor&, int lineIndex)> UseBookmarkIconForLine;
    std::function<void(CodeEditor&)> VerticalScrollValueChanged;

    // The widget's own double-click, passed to the owner unchanged.
    std::function<void(CodeEditor&, int x, int y)> DoubleClick;
};
