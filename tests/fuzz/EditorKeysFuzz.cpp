// Fuzz target: keys on a shown editor control in its document window, with the program's syntax
// definition, sent as the key events the window system delivers, the fold commands, the window's
// line commands, and the undo history. The input (see make_seeds.py):
//
//   settings byte   bit 0 AutoCloseBrackets, 1 AutoIndentNewLines, 2 IndentVisually,
//                   3 KeepEntireTextIndented, 4 EnableLineFoldings, 5 HighlightMatchingBrackets
//   length byte     then that many bytes: the first text, one Latin-1 character each
//   keys            one byte each, low four bits the key (Key below), the others Shift (0x10),
//                   Ctrl (0x20), Alt (0x40) and the key's other variant (0x80); Char and Word
//                   take the next byte too, and so does Pause with the variant (a Command);
//                   OtherChar with the variant is the character as an input method commits it
//                   (a line break or a tab for some control characters), with Shift marked
//
// Each key is one tick after the last; Pause lets four seconds pass (a new undo group) and the
// highlighter finish. Pause with Shift folds or unfolds at the caret as a click in the gutter does
// (on the caret's line, or the shown line above a hidden one), with Ctrl is Fold All, with Alt
// Unfold All, with the variant runs the command the next byte names. The control is painted every
// few steps, which re-indents the text while it is kept indented.
//
// No key or highlighter run may fail. After every step, with the lines lock held so that no
// highlighter is halfway through the lines: a line is hidden exactly when a folded line covers it;
// no step but a fold command hid a line that was shown; the caret's line is the line of its
// offset; after an arrow key without Shift the caret stands at an end of the selection, and
// neither end lies in a hidden line unless the key left the caret where it was; after an arrow key
// with Shift, whether or not it moved an end, neither end of the selection lies in a hidden line, a
// caret on a shown line is where it was (the anchor, also inside a selection, as Select All leaves
// it), and under folds the selection and the caret are what the same key gives on the same text
// unfolded, with each end a fold hides taken to an edge of its fold (ShiftMoveOracle.h); and a key
// that changed the text changed only lines shown after it. After every Undo
// that had something to undo and the paint that shows it, Redo is offered and brings the text
// back. At the end, undoing everything must give back the first text exactly, and redoing as
// many steps the last text exactly.

#include "FuzzBytes.h"
#include "FuzzCheck.h"
#include "FuzzWidgetApplication.h"
#include "ShiftMoveOracle.h"
#include "app/MenuBar1.h"
#include "app/PreferClass.h"
#include "app/QuorvelModule.h"
#include "app/vuveZIZED.h"
#include "docwindow/EditorWin.h"
#include "editor/view/CodeEditor.h"
#include "highlight/HighlightDefinition.h"
#include "highlight/LinesLock.h"
#include "platform/CoopThread.h"
#include "platform/ReportGuard.h"
#include "platform/Resources.h"
#include "platform/TextConvert.h"
#include "platform/Ticks.h"
#include "tests/platform/WaitInEventLoop.h"
#include "tests/textmodel/FoldCoverage.h"
#include "tests/textmodel/LinesHiddenByChange.h"
#include "textmodel/LineManager.h"
#include "textmodel/MessageCenter.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QTextCharFormat>
#include <QKeyEvent>
#include <QPointer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

enum Key {
    Char,      // next byte: the character (below 32: one beyond Latin-1)
    Return,    // variant: the keypad's Enter
    Backspace,
    Delete,
    Left,
    Right,
    Up,
    Down,
    HomeEnd,   // Home, variant End
    Page,      // Page Up, variant Page Down
    Tab,
    Undo,      // the control's Undo, as the Edit menu and the toolbar call it (the control
    Redo,      // refuses Ctrl+Z: the menus take it)
    Pause,     // with Shift: fold toggle; with Ctrl: Fold All; with Alt: Unfold All; variant: Command
    Word,      // next byte: a word the syntax definition knows, typed key by key
    OtherChar, // as Char: typing is most of what users do; variant: composed by an input method
    KeyCount
};
constexpr int kShift = 0x10;
constexpr int kCtrl = 0x20;
constexpr int kAlt = 0x40;
constexpr int kVariant = 0x80;

// The commands of the menus and of the window's buttons that act on lines.
enum Command {
    FoldCurrentBlock, // the Extras menu's, at the caret, which may be on a hidden line
    ToggleFoldAt,     // next byte: the line, shown or hidden, whose fold is toggled
    Comment,          // the comment button, adding the mark to the selected lines
    Uncomment,        // the same button on a commented line, taking it away
    Indent,           // the indent buttons
    Unindent,
    TabsToSpaces,     // the Edit menu's
    Paint,            // no command: the control painted at once, as the window system asks after a change
    SelectAll,        // the Edit menu's, which keeps the caret where it is, inside the selection
    CommandCount
};

// With a first text of at most 255 characters: enough for blocks inside blocks and a few screens
// of caret moves, little enough for a run in a fraction of a second. Every edit starts the
// highlighter's thread again, which is most of a key's cost under the sanitizers.
constexpr int kMaxKeys = 200;
// The control is painted every few keys rather than after each: a paint costs more than a key.
constexpr int kKeysPerPaint = 8;
constexpr int kWidth = 480;
constexpr int kHeight = 320;
constexpr std::int64_t kPauseTicks = 4 * Ticks::perSecond;

const char32_t* const kBeyondLatin1[] = {U"\u20AC", U"\u4E2D", U"\U0001F600", U"\u0301"};
// What phrases, snippets and dictation commit besides letters: line breaks of every kind and a tab.
const char* const kCommittedBreaks[] = {"\n", "\r\n", "\r", "a\tb"};

const char* const kWords[] = {
    "If a Then", "End If", "Else", "ElseIf b Then", "Sub main()", "End Sub", "Function f() As Integer",
    "End Function", "For i = 1 To 3", "Next", "While x", "Wend", "Do", "Loop", "Select Case x", "Case 1",
    "End Select", "Type T", "End Type", " _", "\"text\"", "! note", "REM x", "()", "[", "]", "{", "}",
    "  ", "Dim s As String", "Print s", "<#p#>"};

const std::shared_ptr<HighlightDefinition>& shippedDefinition()
{
    static const std::shared_ptr<HighlightDefinition> definition = [] {
        Resources::setFolderOverride(QStringLiteral(QUORVEL_SOURCE_DIR "/resources"));
        auto made = std::make_shared<HighlightDefinition>();
        if (!made->LoadFromXml(TextConvert::toU32(QString::fromUtf8(vuveZIZED())))) {
            std::fprintf(stderr, "the shipped syntax definition does not load\n");
            std::abort();
        }
        return made;
    }();
    return definition;
}

// The preferences a window applies to its control as it opens, from the settings byte; no file
// is read. Completion stays off: its pop-up is a window of its own.
std::shared_ptr<PreferClass> preferencesOf(int settings)
{
    auto pref = std::make_shared<PreferClass>();
    pref->AutoCloseBrackets = settings & 1;
    pref->AutoIndentNewLines = settings & 2;
    pref->IndentVisually = settings & 4;
    pref->KeepEntireTextIndented = settings & 8;
    pref->EnableLineFoldings = settings & 16;
    pref->HighlightMatchingBrackets = settings & 32;
    pref->EnableAutocomplete = false;
    return pref;
}

// The key that types a character, as the window system names it: by its capital, so that the
// window's line commands hear Ctrl+[ and Ctrl+].
Qt::Key keyOf(const QString& text)
{
    const QString capital = text.toUpper();
    return capital.size() == 1 ? static_cast<Qt::Key>(capital[0].unicode()) : Qt::Key_unknown;
}

// The change between two texts as one replacement, the shortest there is, placed as far on in
// the text as it goes.
struct Change {
    int offset = 0;
    int removed = 0;
    int inserted = 0;
};

Change changeBetween(const std::u32string& before, const std::u32string& after)
{
    const std::size_t shorter = std::min(before.size(), after.size());
    std::size_t head = 0;
    while (head < shorter && before[head] == after[head])
        ++head;
    std::size_t tail = 0;
    while (tail < shorter - head && before[before.size() - 1 - tail] == after[after.size() - 1 - tail])
        ++tail;
    return {static_cast<int>(head), static_cast<int>(before.size() - head - tail),
            static_cast<int>(after.size() - head - tail)};
}

constexpr std::int64_t kStartTicks = 1000;
std::int64_t now = kStartTicks;
std::exception_ptr failure;

class Session {
public:
    Session(int settings, const std::u32string& text) : first(text)
    {
        QuorvelModule::mPref = preferencesOf(settings);
        QuorvelModule::gTbDef = shippedDefinition();
        window = new EditorWin();
        // The shared menus that the first window made end with the process, before the statics
        // they read, which they made: so their end is set after them.
        [[maybe_unused]] static const bool menusReleasedAtExit = [] {
            std::atexit([] { MenuBar1::Release(); });
            return true;
        }();
        window->resize(kWidth, kHeight);
        window->show();
        // As a file is opened: the text, then its indentation worked out without changing it.
        editor().setText(text);
        editor().ComputeIndentation();
        settle();
    }

    ~Session()
    {
        delete window.data();
        QApplication::processEvents();
    }

    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    void run(FuzzBytes& bytes)
    {
        for (int keys = 0, step = 1; keys < kMaxKeys && !bytes.atEnd(); ++step) {
            const int code = bytes.byte();
            Qt::KeyboardModifiers modifiers;
            if (code & kShift)
                modifiers |= Qt::ShiftModifier;
            if (code & kCtrl)
                modifiers |= Qt::ControlModifier;
            if (code & kAlt)
                modifiers |= Qt::AltModifier;
            const bool variant = code & kVariant;
            mStep = "step " + std::to_string(step) + " (" + std::to_string(code) + ")";
            switch (static_cast<Key>(code & 0x0F)) {
            case Char:
            case OtherChar: {
                const int c = bytes.byte();
                const QString text = c < 0x20 ? TextConvert::toQString(kBeyondLatin1[c % 4])
                                              : QString(QChar(static_cast<char16_t>(c)));
                if (variant && (code & 0x0F) == OtherChar)
                    compose(c < 0x20 && (c & 4) ? QString::fromLatin1(kCommittedBreaks[c % 4]) : text,
                            modifiers & Qt::ShiftModifier);
                else
                    press(keyOf(text), modifiers, text);
                break;
            }
            case Return:
                press(variant ? Qt::Key_Enter : Qt::Key_Return, modifiers);
                break;
            case Backspace:
                press(Qt::Key_Backspace, modifiers);
                break;
            case Delete:
                press(Qt::Key_Delete, modifiers);
                break;
            case Left:
                press(Qt::Key_Left, modifiers, QString(), Kind::Move);
                break;
            case Right:
                press(Qt::Key_Right, modifiers, QString(), Kind::Move);
                break;
            case Up:
                press(Qt::Key_Up, modifiers, QString(), Kind::Move);
                break;
            case Down:
                press(Qt::Key_Down, modifiers, QString(), Kind::Move);
                break;
            case HomeEnd:
                press(variant ? Qt::Key_End : Qt::Key_Home, modifiers);
                break;
            case Page:
                press(variant ? Qt::Key_PageDown : Qt::Key_PageUp, modifiers);
                break;
            case Tab:
                press(Qt::Key_Tab, modifiers, QStringLiteral("\t"));
                break;
            case Undo:
                undo();
                break;
            case Redo:
                perform(Kind::Other, "Redo", [this] { editor().Redo(); });
                break;
            case Pause:
                if (variant)
                    command(bytes.byte(), bytes);
                else if (modifiers & Qt::ShiftModifier)
                    perform(Kind::Fold, "fold toggle at the caret", [this] {
                        editor().ToggleLineFold(editor().private_lines()->previousVisibleLine(editor().CaretLine()));
                    });
                else if (modifiers & Qt::ControlModifier)
                    perform(Kind::Fold, "Fold All", [this] { editor().FoldAllLines(); });
                else if (modifiers & Qt::AltModifier)
                    perform(Kind::Other, "Unfold All", [this] { editor().UnfoldAllLines(); });
                else
                    perform(Kind::Other, "pause", [this] { pause(); });
                break;
            case Word: {
                const QString word = QString::fromLatin1(kWords[bytes.byte() % std::size(kWords)]);
                for (const QChar c : word)
                    press(keyOf(QString(c)), Qt::NoModifier, QString(c));
                keys += static_cast<int>(word.size()) - 1;
                break;
            }
            case KeyCount:
                break;
            }
            ++keys;
            ++now;
            if (step % kKeysPerPaint == 0)
                perform(Kind::Other, "paint", [] { QApplication::processEvents(); });
        }
        mStep = "after the keys";
        perform(Kind::Other, "the highlighter's end", [this] { settle(); });
    }

    void checkUndoAndRedo()
    {
        // Hidden, so that no paint indents the lines due: a change of its own in the text compared
        // below.
        window->hide();
        const std::u32string last = editor().Text();
        int steps = 0;
        mStep = "undoing everything";
        while (editor().CanUndo()) {
            perform(Kind::Other, "Undo", [this] { editor().Undo(); });
            ++steps;
        }
        perform(Kind::Other, "the highlighter's end", [this] { settle(); });
        FUZZ_CHECK(editor().Text() == first, "undoing " << steps << " steps gives " << shown(editor().Text())
                                                        << ", not the first text " << shown(first)
                                                        << "; the last text was " << shown(last));
        mStep = "redoing everything";
        for (int i = 0; i < steps; ++i) {
            FUZZ_CHECK(editor().CanRedo(), "only " << i << " of " << steps << " undone steps can be redone");
            perform(Kind::Other, "Redo", [this] { editor().Redo(); });
        }
        FUZZ_CHECK(editor().Text() == last, "redoing " << steps << " steps gives " << shown(editor().Text())
                                                       << ", not the last text " << shown(last)
                                                       << "; the first text was " << shown(first));
        perform(Kind::Other, "the highlighter's end", [this] { settle(); });
    }

private:
    // What a step may do to the lines: a key may change only lines it leaves shown; only a fold
    // command may hide lines. A move with Shift keeps the caret as its anchor.
    enum class Kind { Key, Move, ShiftMove, Fold, Other };

    struct Snapshot {
        std::u32string text;
        std::vector<LinePlace> lines;
        std::vector<FoldedBlock> folds;
        SelectionEnds selection;
        bool caretShown = false;
    };

    CodeEditor& editor() { return *window->TestField(); }

    Snapshot snapshot()
    {
        const LinesLock lock(editor());
        const LineManager& table = *editor().private_lines();
        const int caret = editor().CaretPos();
        const TextLine* const caretLine = table.madeLine(table.getLineNumberForOffset(caret, 0));
        return {editor().Text(), linePlaces(table), foldedBlocks(table), selectionEnds(editor()),
                !caretLine || caretLine->visible()};
    }

    static SelectionEnds selectionEnds(CodeEditor& control)
    {
        return {control.SelStart(), control.SelStart() + control.SelLength(), control.CaretPos()};
    }

    template <typename Action>
    void perform(Kind kind, const char* what, Action action)
    {
        const Snapshot before = snapshot();
        action();
        checkNoFailure(mStep + " " + what);
        check(before, kind, what);
    }

    void check(const Snapshot& before, Kind kind, const char* what)
    {
        const LinesLock lock(editor());
        const LineManager& table = *editor().private_lines();
        const std::u32string text = editor().Text();
        const std::string faults = foldCoverageFaults(table);
        FUZZ_CHECK(faults.empty(), mStep << " " << what << ": lines hidden with no fold over them or shown under one: "
                                         << faults << " (v shown, - hidden, F folded, f folded and hidden, ! wrong) in "
                                         << shown(text));
        const int caretLine = table.getLineNumberForOffset(editor().CaretPos(), 0);
        FUZZ_CHECK(editor().CaretLine() == caretLine, mStep << " " << what << ": the caret line is "
                                                            << editor().CaretLine() << ", but the caret at "
                                                            << editor().CaretPos() << " is on line " << caretLine
                                                            << ", in " << shown(text));
        const int selStart = editor().SelStart();
        const int selEnd = selStart + editor().SelLength();
        const auto splitsLineEnding = [&text](int at) {
            return at > 0 && at < static_cast<int>(text.size()) && text[at - 1] == U'\r' && text[at] == U'\n';
        };
        FUZZ_CHECK(selEnd <= static_cast<int>(text.size()) && !splitsLineEnding(selStart) && !splitsLineEnding(selEnd)
                       && !splitsLineEnding(editor().CaretPos()),
                   mStep << " " << what << ": the selection " << selStart << " to " << selEnd << " with the caret at "
                         << editor().CaretPos() << " runs past the text or splits a CR+LF, in " << shown(text));
        if (kind == Kind::Move || kind == Kind::ShiftMove) {
            FUZZ_CHECK(kind == Kind::ShiftMove || selStart == selEnd || editor().CaretPos() == selStart
                           || editor().CaretPos() == selEnd,
                       mStep << " " << what << ": the caret at " << editor().CaretPos() << " is not an end of the selection "
                             << selStart << " to " << selEnd << ", in " << shown(text));
            const auto shownAt = [&table](int at) {
                const TextLine* const line = table.madeLine(table.getLineNumberForOffset(at, 0));
                return !line || line->visible();
            };
            const bool caretLeftAlone = kind == Kind::Move && selStart == selEnd && selStart == before.selection.caret;
            FUZZ_CHECK((shownAt(selStart) && shownAt(selEnd)) || caretLeftAlone,
                       mStep << " " << what << ": the selection " << selStart << " to " << selEnd
                             << " ends in a hidden line, in " << shown(text));
        }
        if (kind == Kind::ShiftMove && before.caretShown) {
            FUZZ_CHECK(editor().CaretPos() == before.selection.caret,
                       mStep << " " << what << ": the caret, the anchor at " << before.selection.caret << ", went to "
                             << editor().CaretPos() << " with the selection " << selStart << " to " << selEnd
                             << ", in " << shown(text));
        }
        if (kind == Kind::ShiftMove && mUnfolded) {
            const std::string faults = shiftMoveFaults(before.text, before.lines, before.folds, mShiftMove,
                                                       before.selection, *mUnfolded, selectionEnds(editor()));
            FUZZ_CHECK(faults.empty(), mStep << " " << what << " under folds, " << faults << ", in "
                                             << shown(before.text) << " with the lines" << hiddenLineList(before) << " hidden");
        }
        const Change change = changeBetween(before.text, text);
        if (kind != Kind::Fold) {
            const std::string hidden =
                linesHiddenByChange(before.lines, linePlaces(table), change.offset, change.removed, change.inserted);
            FUZZ_CHECK(hidden.empty(), mStep << " " << what << " hid lines that were shown:" << hidden << " in "
                                             << shown(text) << "; before: " << shown(before.text));
        }
        if (kind == Kind::Key && (change.removed > 0 || change.inserted > 0)) {
            // The lines of the change as it stands in the text now; at the end of a text that ends
            // with a line ending, the caret's line past the last is shown.
            const int firstLine = table.getLineNumberForOffset(change.offset, 0);
            const int lastLine = table.getLineNumberForOffset(change.offset + std::max(0, change.inserted - 1), 0);
            for (int i = firstLine; i <= std::min(lastLine, table.Count() - 1); ++i) {
                const TextLine* const line = table.madeLine(i);
                FUZZ_CHECK(!line || line->visible(), mStep << " " << what << " changed line " << i
                                                           << ", which is hidden, replacing " << change.removed
                                                           << " characters at " << change.offset << " with "
                                                           << shown(text.substr(change.offset, change.inserted))
                                                           << ", in " << shown(text) << "; before: "
                                                           << shown(before.text));
            }
        }
    }

    // Redo is offered after an Undo that had something to undo, once the window shows what it
    // undid (a paint may re-indent the lines it brought back), and brings back the text as it
    // was; the Undo done again leaves the text as the Undo alone would have. The text as it was is
    // what the window showed: an Undo first does the re-indentation a change left to the paint,
    // and takes it back with the change.
    void undo()
    {
        const bool undoable = editor().CanUndo();
        if (undoable)
            perform(Kind::Other, "paint before Undo", [this] { editor().repaint(); });
        const std::u32string done = editor().Text();
        perform(Kind::Other, "Undo", [this] { editor().Undo(); });
        if (!undoable)
            return;
        perform(Kind::Other, "paint after Undo", [this] { editor().repaint(); });
        const std::u32string undone = editor().Text();
        FUZZ_CHECK(editor().CanRedo(), mStep << ": Redo is not offered after an Undo, which changed " << shown(done)
                                             << " to " << shown(undone));
        perform(Kind::Other, "Redo after Undo", [this] { editor().Redo(); });
        FUZZ_CHECK(editor().Text() == done, mStep << ": Undo then Redo gives " << shown(editor().Text())
                                                  << ", not the text before the Undo " << shown(done)
                                                  << "; the Undo gave " << shown(undone));
        perform(Kind::Other, "Undo after Redo", [this] { editor().Undo(); });
        FUZZ_CHECK(editor().Text() == undone, mStep << ": Undo, Redo and Undo give " << shown(editor().Text())
                                                    << ", not what the first Undo gave " << shown(undone));
    }

    void command(int code, FuzzBytes& bytes)
    {
        EditorWin& win = *window;
        switch (static_cast<Command>(code % CommandCount)) {
        case FoldCurrentBlock:
            perform(Kind::Fold, "Fold Current Block", [&win] { win._ExtrasFoldCurrentBlock_Action(); });
            break;
        case ToggleFoldAt: {
            const int count = std::max(1, editor().LineCount());
            const int line = bytes.byte() % count;
            perform(Kind::Fold, "fold toggle on a line", [this, line] { editor().ToggleLineFold(line); });
            break;
        }
        case Comment:
            perform(Kind::Other, "Comment", [&win] { win.AddDelString(false, {U"!"}, false); });
            break;
        case Uncomment:
            perform(Kind::Other, "Uncomment", [&win] { win.AddDelString(true, {U"!"}, false); });
            break;
        case Indent:
            perform(Kind::Other, "Indent", [&win] { win.indBtn_MouseDown(1, 0, 0); });
            break;
        case Unindent:
            perform(Kind::Other, "Unindent", [&win] { win.indBtn_MouseDown(0, 0, 0); });
            break;
        case TabsToSpaces:
            perform(Kind::Other, "Tabs to Spaces", [&win] { win._EditTab2Space_Action(); });
            break;
        case Paint:
            perform(Kind::Other, "paint", [this] { editor().repaint(); });
            break;
        case SelectAll:
            perform(Kind::Other, "Select All",
                    [this] { editor().EditMenuItemAction(QStringLiteral("EditSelectAll")); });
            break;
        case CommandCount:
            break;
        }
    }

    // A press and its release, as the window system delivers them to the focused control. The
    // window takes Ctrl+[ and Ctrl+] for its unindent and indent of the selected lines, which
    // may lie under a fold: no typing.
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers, const QString& text = QString(), Kind kind = Kind::Key)
    {
        const bool lineCommand = (modifiers & Qt::ControlModifier) && (text == u"[" || text == u"]");
        if (lineCommand)
            kind = Kind::Other;
        else if (kind == Kind::Move && (modifiers & Qt::ShiftModifier))
            kind = Kind::ShiftMove;
        mUnfolded.reset();
        if (kind == Kind::ShiftMove && editor().private_lines()->invisibleLines() > 0)
            mUnfolded = unfoldedMove(key, modifiers);
        perform(kind, "key", [&] { sendKey(editor(), key, modifiers, text); });
    }

    // What an input method sends: the text committed, and the same text being composed after it,
    // shown at the caret while the next keys come, until the next composed text; marked, its first
    // character in a look of its own, as a clause being converted is.
    void compose(const QString& text, bool marked)
    {
        mUnfolded.reset();
        perform(Kind::Key, "composed text", [&] {
            QList<QInputMethodEvent::Attribute> attributes = {
                {QInputMethodEvent::Cursor, static_cast<int>(text.size()), 1, QVariant()}};
            if (marked) {
                QTextCharFormat clause;
                clause.setBackground(Qt::yellow);
                clause.setUnderlineStyle(QTextCharFormat::WaveUnderline);
                attributes.append({QInputMethodEvent::TextFormat, 0, 1, QVariant(QTextFormat(clause))});
            }
            QInputMethodEvent event(text, attributes);
            event.setCommitString(text);
            QApplication::sendEvent(&editor(), &event);
        });
    }

    static void sendKey(CodeEditor& control, Qt::Key key, Qt::KeyboardModifiers modifiers, const QString& text)
    {
        QKeyEvent down(QEvent::KeyPress, key, modifiers, text);
        QApplication::sendEvent(&control, &down);
        QKeyEvent up(QEvent::KeyRelease, key, modifiers, text);
        QApplication::sendEvent(&control, &up);
    }

    // The move with Shift on a control that holds the same text with nothing folded, from the same
    // selection and caret.
    SelectionEnds unfoldedMove(Qt::Key key, Qt::KeyboardModifiers modifiers)
    {
        using Way = ShiftMove::Way;
        mShiftMove = {key == Qt::Key_Left ? Way::Left : key == Qt::Key_Right ? Way::Right : key == Qt::Key_Up ? Way::Up
                                                                                                             : Way::Down,
                      (modifiers & Qt::AltModifier) != 0, (modifiers & Qt::ControlModifier) != 0};
        if (twin.Text() != editor().Text())
            twin.setText(editor().Text());
        const SelectionEnds before = selectionEnds(editor());
        twin.setSelStart(before.caret);
        twin.selectKeepingHiddenEnds(before.start, before.end - before.start);
        FUZZ_CHECK(selectionEnds(twin) == before, mStep << ": the unfolded control does not take the selection");
        sendKey(twin, key, modifiers, QString());
        return selectionEnds(twin);
    }

    static std::string hiddenLineList(const Snapshot& snapshot)
    {
        std::string lines;
        for (std::size_t i = 0; i < snapshot.lines.size(); ++i) {
            if (!snapshot.lines[i].shown) {
                lines += ' ';
                lines += std::to_string(i);
            }
        }
        return lines;
    }

    // Four seconds without a key: a new undo group, and the marks and colours catch up.
    void pause()
    {
        now += kPauseTicks;
        settle();
    }

    // Until the highlighter has gone over what it was given and its messages have arrived.
    void settle()
    {
        waitInEventLoop([this] { return !editor().HighLighterTaskBusy(); });
        QApplication::processEvents();
        checkNoFailure("highlighting");
    }

    static void checkNoFailure(const std::string& during)
    {
        if (!failure)
            return;
        std::string what = "an exception that is no std::exception";
        try {
            std::rethrow_exception(std::exchange(failure, nullptr));
        } catch (const std::exception& e) {
            what = e.what();
        } catch (...) {
        }
        FUZZ_CHECK(false, during << " failed: " << what);
    }

    QPointer<EditorWin> window;
    // Never shown, never folded; the oracle of moves with Shift under folds.
    CodeEditor twin;
    std::optional<SelectionEnds> mUnfolded;
    ShiftMove mShiftMove;
    const std::u32string first;
    std::string mStep;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    ensureWidgetApplication();
    MessageCenter::resetForTests();
    now = kStartTicks;
    Ticks::setSource([] { return now; });
    ReportGuard::setReporter([](std::exception_ptr e) { failure = e; });
    CoopThread::setUnhandledExceptionHandler([](std::exception_ptr e) { failure = e; });

    FuzzBytes bytes(data, size);
    const int settings = bytes.byte();
    const std::u32string text = bytes.text(bytes.byte());
    {
        Session session(settings, text);
        session.run(bytes);
        session.checkUndoAndRedo();
    }
    QApplication::processEvents();
    MessageCenter::resetForTests();
    return 0;
}
