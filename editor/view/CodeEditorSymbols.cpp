// Document symbols: the symbols of the lines that hold some, and the symbol a line belongs to.
//
// Main thread. The highlighter replaces a line's symbol table and adds lines to the set at its
// yield points, so the listing walks a copy of the set and a held reference to each table: a
// line coloured at a yield gives its old symbols, its new ones or none, and breaks no walk.
#include "editor/view/CodeEditor.h"

#include "highlight/DocumentSymbol.h"
#include "highlight/SymbolTable.h"
#include "platform/CoopThread.h"
#include "textmodel/LineManager.h"
#include "textmodel/TextLine.h"

namespace {
bool holdsSymbol(const TextLine* line)
{
    return line && line->LineSymbols && line->LineSymbols->count() > 0;
}

// The line's first symbol, its offset counted from the start of the document.
std::shared_ptr<DocumentSymbol> firstSymbolOf(const TextLine& line)
{
    const std::shared_ptr<SymbolTable> table = line.LineSymbols;
    const DocumentSymbol& symbol = *table->valueAt(0);
    return std::make_shared<DocumentSymbol>(symbol.Name, line.Offset() + symbol.Offset, symbol.Type);
}
} // namespace

std::optional<std::vector<std::shared_ptr<DocumentSymbol>>> CodeEditor::DocumentSymbols()
{
    if (!CurrentDocumentSymbols)
        return std::nullopt;
    std::vector<std::shared_ptr<DocumentSymbol>> symbols;
    for (const std::shared_ptr<TextLine>& line : CurrentDocumentSymbols->lines()) {
        if (const std::shared_ptr<SymbolTable> table = line->LineSymbols) {
            const int lineOffset = line->Offset();
            for (const auto& [name, symbol] : *table)
                symbols.push_back(std::make_shared<DocumentSymbol>(symbol->Name, lineOffset + symbol->Offset,
                                                                   symbol->Type));
        }
        // A long list lets the highlighter colour a line between two of its lines.
        CoopThread::yield();
    }
    return symbols;
}

int CodeEditor::SymbolCount() const
{
    return CurrentDocumentSymbols ? CurrentDocumentSymbols->count() : 0;
}

std::shared_ptr<DocumentSymbol> CodeEditor::SymbolAtLine(int lineIndex)
{
    indentUpTo(lineIndex);
    const std::shared_ptr<LineManager> table = lines();
    // Each round moves up by at least one line: the opening line is never below the line.
    for (int a = lineIndex; a >= 0;) {
        const LineManager::LinePtr line = table->getLine(a);
        if (holdsSymbol(line.get()))
            return firstSymbolOf(*line);
        if (line && line->isBlockStart()) {
            if (const LineManager::LinePtr above = table->getLine(a - 1); holdsSymbol(above.get()))
                return firstSymbolOf(*above);
        }
        const int opening = OpeningBlockLineForLine(a);
        if (opening < 0)
            return nullptr;
        const LineManager::LinePtr openingLine = table->getLine(opening);
        if (!openingLine)
            return nullptr;
        if (holdsSymbol(openingLine.get()))
            return firstSymbolOf(*openingLine);
        if (const LineManager::LinePtr above = table->getLine(opening - 1); holdsSymbol(above.get()))
            return firstSymbolOf(*above);
        a = opening - 1;
    }
    return nullptr;
}
