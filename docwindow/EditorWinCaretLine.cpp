// Work that waits for the editor control to settle: the comment button follows the caret line
// 100 ms after the selection last changed, and a word double-clicked with Option or Command is
// looked up in the help or followed to its definition 500 ms later, once the control has
// selected it.
#include "docwindow/EditorWin.h"

#include "app/App.h"
#include "app/LocalizeModule.h"
#include "docwindow/PictureButton.h"
#include "docwindow/WindowPictures.h"
#include "editor/view/CodeEditor.h"
#include "help/HelpWin.h"
#include "highlight/DocumentSymbol.h"
#include "platform/CaseFold.h"
#include "platform/ModifierKeys.h"
#include "platform/TextConvert.h"
#include "textmodel/TextLine.h"

#include <QLineEdit>
#include <algorithm>
#include <QTimer>

namespace {
bool isWhiteSpace(char32_t c)
{
    return c == U' ' || c == U'\t' || c == U'\r' || c == U'\n' || c == U'\f' || c == U'\v';
}
} // namespace

void EditorWin::SelLineChange_Action()
{
    CodeEditor* const field = mControls.TestField;
    // Only the caret line is read, never the rest of the text; of a long line, its head, which is
    // what the button looks at (a line of millions of characters is not copied at each move).
    const int start = field->CharPosAtLineNum(lastLine - 1);
    const int next = field->CharPosAtLineNum(lastLine);
    const int length = (next < 0 ? field->TextLength() : next) - start;
    std::u32string line = start < 0 ? std::u32string() : field->Text(start, std::min(length, TextLine::longLineHead));
    const std::u32string delimiter = field->LineDelimiter();
    if (!delimiter.empty()) {
        const std::size_t end = line.find(delimiter);
        if (end != std::u32string::npos)
            line.resize(end);
    }
    mLastLineString = line;
    const auto first = std::find_if_not(line.begin(), line.end(), isWhiteSpace);
    mCommLine = first != line.end() && *first == U'!';
    mControls.CommBtn->setToolTip(mCommLine ? LocalizeModule::kUncomment() : LocalizeModule::kComment());
    mControls.CommBtn->setBackdrop(mCommLine ? Uncommentsmall() : Commentsmalltb());
}

void EditorWin::TestField_DoubleClick(int, int)
{
    const bool option = ModifierKeys::OptionKey();
    const bool command = ModifierKeys::CommandKey();
    if (!option && !command)
        return;
    if (option)
        mFieldDoubleClickKey = 0;
    if (command)
        mFieldDoubleClickKey = 1;
    mControls.FieldDoubleClick->start();
}

std::vector<std::u32string> EditorWin::definitionPatterns(const std::u32string& word, const std::u32string& delimiter)
{
    std::vector<std::u32string> patterns;
    for (const std::u32string keyword : {U"Sub ", U"Function "})
        for (const std::u32string& after : {std::u32string(U" "), std::u32string(U"("), std::u32string(U"!"), delimiter})
            patterns.push_back(keyword + word + after);
    return patterns;
}

void EditorWin::lookUpInHelp(const std::u32string& text)
{
    HelpWin* const help = HelpWin::Instance();
    if (!help)
        return;
    // An open help window may lie behind this one: a search it runs there would go unseen.
    if (App::exists())
        App::instance().BringToFront(help);
    else
        help->show();
    if (!text.empty())
        help->ftf()->setText(TextConvert::toQString(text));
}

void EditorWin::FieldDoubleClick_Action()
{
    CodeEditor* const field = mControls.TestField;
    const std::u32string word = field->SelText();
    if (word.empty())
        return;
    if (mFieldDoubleClickKey == 0) {
        lookUpInHelp(word);
        return;
    }
    const auto symbols = field->DocumentSymbols();
    if (!symbols)
        return;
    const std::u32string delimiter = field->LineDelimiter();
    std::vector<std::u32string> patterns = definitionPatterns(word, delimiter);
    for (std::u32string& pattern : patterns)
        pattern = CaseFold::fold(pattern);
    for (const auto& symbol : *symbols) {
        // A symbol's name stops before its line's end: with the delimiter after it, "Sub Draw"
        // at the end of a line is a definition too.
        const std::u32string name = CaseFold::fold(symbol->Name + delimiter);
        for (const std::u32string& pattern : patterns) {
            if (pattern.empty() || name.find(pattern) == std::u32string::npos)
                continue;
            const int line = field->LineNumAtCharPos(symbol->Offset);
            field->SelectLine(line, true);
            field->setScrollPosition(line - 5);
            DoNaviSet(line, -1, QString());
            return;
        }
    }
}
