// Fuzz target: keys on a shown editor control with the program's syntax definition, sent as the
// key events the window system delivers, and its undo history. The input (see make_seeds.py):
//
//   settings byte   bit 0 AutoCloseBrackets, 1 AutoIndentNewLines, 2 IndentVisually,
//                   3 KeepEntireTextIndented, 4 EnableLineFoldings, 5 HighlightMatchingBrackets
//   length byte     then that many bytes: the first text, one Latin-1 character each
//   keys            one byte each, low four bits the key (Key below), the others Shift (0x10),
//                   Ctrl (0x20), Alt (0x40) and the key's other variant (0x80); Char and Word
//                   take the next byte too
//
// Each key is one tick after the last; Pause lets four seconds pass (a new undo group) and the
// highlighter finish. Pause with Shift folds or unfolds at the caret as a click in the gutter does
// (on the caret's line, or the shown line above a hidden one), with Ctrl is Fold All, with Alt
// Unfold All. No key or highlighter run may fail. Once the highlighter has finished after the
// keys, a line is hidden exactly when a folded block covers it. At the end, undoing everything
// must give back the first text exactly, and redoing as many steps the last text exactly; the
// folds cover the hidden lines after each too.

#include "FuzzBytes.h"
#include "FuzzCheck.h"
#include "FuzzWidgetApplication.h"
#include "app/vuveZIZED.h"
#include "editor/view/CodeEditor.h"
#include "highlight/HighlightDefinition.h"
#include "platform/CoopThread.h"
#include "platform/ReportGuard.h"
#include "platform/Resources.h"
#include "platform/TextConvert.h"
#include "platform/Ticks.h"
#include "tests/platform/WaitInEventLoop.h"
#include "tests/textmodel/FoldCoverage.h"
#include "textmodel/LineManager.h"
#include "textmodel/MessageCenter.h"

#include <QApplication>
#include <QKeyEvent>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iterator>
#include <memory>
#include <string>
#include <utility>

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
    Pause,     // with Shift: fold toggle; with Ctrl: Fold All; with Alt: Unfold All
    Word,      // next byte: a word the syntax definition knows, typed key by key
    OtherChar, // as Char: typing is most of what users do
    KeyCount
};
constexpr int kShift = 0x10;
constexpr int kCtrl = 0x20;
constexpr int kAlt = 0x40;
constexpr int kVariant = 0x80;

// With a first text of at most 255 characters: enough for blocks inside blocks and a few screens
// of caret moves, little enough for a run in a fraction of a second. Every edit starts the
// highlighter's thread again, which is most of a key's cost under the sanitizers.
constexpr int kMaxKeys = 200;
// The control is painted every few keys rather than after each: a paint costs more than a key.
constexpr int kKeysPerPaint = 8;
constexpr int kWidth = 400;
constexpr int kHeight = 200;
constexpr std::int64_t kPauseTicks = 4 * Ticks::perSecond;

const char32_t* const kBeyondLatin1[] = {U"\u20AC", U"\u4E2D", U"\U0001F600", U"\u0301"};

const char* const kWords[] = {
    "If a Then", "End If", "Else", "ElseIf b Then", "Sub main()", "End Sub", "Function f() As Integer",
    "End Function", "For i = 1 To 3", "Next", "While x", "Wend", "Do", "Loop", "Select Case x", "Case 1",
    "End Select", "Type T", "End Type", " _", "\"text\"", "! note", "REM x", "()", "[", "]", "{", "}",
    "  ", "Dim s As String", "Print s", "<#p#>"};

const std::shared_ptr<const HighlightDefinition>& shippedDefinition()
{
    static const std::shared_ptr<const HighlightDefinition> definition = [] {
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

constexpr std::int64_t kStartTicks = 1000;
std::int64_t now = kStartTicks;
std::exception_ptr failure;

class Session {
public:
    Session(int settings, const std::u32string& text) : first(text)
    {
        editor.resize(kWidth, kHeight);
        editor.setSyntaxDefinition(shippedDefinition());
        editor.AutoCloseBrackets = settings & 1;
        editor.AutoIndentNewLines = settings & 2;
        editor.setIndentVisually(settings & 4);
        editor.setKeepEntireTextIndented(settings & 8);
        editor.setEnableLineFoldings(settings & 16);
        editor.HighlightMatchingBrackets = settings & 32;
        editor.show();
        // As a file is opened: the text, then its indentation worked out without changing it.
        editor.setText(text);
        editor.ComputeIndentation();
        settle();
    }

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
            switch (static_cast<Key>(code & 0x0F)) {
            case Char:
            case OtherChar: {
                const int c = bytes.byte();
                const QString text = c < 0x20 ? TextConvert::toQString(kBeyondLatin1[c % 4])
                                              : QString(QChar(static_cast<char16_t>(c)));
                press(Qt::Key_unknown, modifiers, text);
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
                press(Qt::Key_Left, modifiers);
                break;
            case Right:
                press(Qt::Key_Right, modifiers);
                break;
            case Up:
                press(Qt::Key_Up, modifiers);
                break;
            case Down:
                press(Qt::Key_Down, modifiers);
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
                editor.Undo();
                break;
            case Redo:
                editor.Redo();
                break;
            case Pause:
                if (modifiers & Qt::ShiftModifier)
                    editor.ToggleLineFold(editor.private_lines()->previousVisibleLine(editor.CaretLine()));
                else if (modifiers & Qt::ControlModifier)
                    editor.FoldAllLines();
                else if (modifiers & Qt::AltModifier)
                    editor.UnfoldAllLines();
                else
                    pause();
                break;
            case Word: {
                const QString word = QString::fromLatin1(kWords[bytes.byte() % std::size(kWords)]);
                for (const QChar c : word)
                    press(Qt::Key_unknown, Qt::NoModifier, QString(c));
                keys += static_cast<int>(word.size()) - 1;
                break;
            }
            case KeyCount:
                break;
            }
            ++keys;
            ++now;
            if (step % kKeysPerPaint == 0)
                QApplication::processEvents();
            checkNoFailure("step " + std::to_string(step) + " (" + std::to_string(code) + ")");
        }
        settle();
        checkFolds("after the keys");
    }

    void checkUndoAndRedo()
    {
        // The folds are checked once the highlighter has finished, which takes the event loop; a
        // paint there would indent the lines due, a change of its own in the text compared below.
        editor.hide();
        const std::u32string last = editor.Text();
        int steps = 0;
        while (editor.CanUndo()) {
            editor.Undo();
            ++steps;
        }
        checkNoFailure("undoing");
        settle();
        checkFolds("after undoing everything");
        FUZZ_CHECK(editor.Text() == first, "undoing " << steps << " steps gives " << shown(editor.Text())
                                                      << ", not the first text " << shown(first)
                                                      << "; the last text was " << shown(last));
        for (int step = 0; step < steps; ++step) {
            FUZZ_CHECK(editor.CanRedo(), "only " << step << " of " << steps << " undone steps can be redone");
            editor.Redo();
        }
        checkNoFailure("redoing");
        FUZZ_CHECK(editor.Text() == last, "redoing " << steps << " steps gives " << shown(editor.Text())
                                                     << ", not the last text " << shown(last)
                                                     << "; the first text was " << shown(first));
        settle();
        checkFolds("after redoing everything");
    }

private:
    // A press and its release, as the window system delivers them to the focused control.
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers, const QString& text = QString())
    {
        QKeyEvent down(QEvent::KeyPress, key, modifiers, text);
        QApplication::sendEvent(&editor, &down);
        QKeyEvent up(QEvent::KeyRelease, key, modifiers, text);
        QApplication::sendEvent(&editor, &up);
    }

    // Four seconds without a key: a new undo group, and the marks and colours catch up.
    void pause()
    {
        now += kPauseTicks;
        settle();
    }

    void checkFolds(const char* when)
    {
        const std::string faults = foldCoverageFaults(*editor.private_lines());
        FUZZ_CHECK(faults.empty(), when << ": lines hidden without a fold over them or shown under one: " << faults
                                        << " (v shown, - hidden, F folded, f folded and hidden, ! wrong) in "
                                        << shown(editor.Text()));
    }

    // Until the highlighter has gone over what it was given and its messages have arrived.
    void settle()
    {
        waitInEventLoop([this] { return !editor.HighLighterTaskBusy(); });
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

    CodeEditor editor;
    const std::u32string first;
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
