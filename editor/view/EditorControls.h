#pragma once

#include <QImage>
#include <QPoint>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class DocumentSymbol;
class QAction;
class QFontMetricsF;
class QMenu;
class QPainter;

// The symbol bar beside an editor control. From left to right: the selection information the
// owner gives it ("1:0" at first), the current document symbol with an icon for its kind and a
// knob that marks the section as a pop-up, and the application's version at the right edge. A
// click on the symbol section pops up a menu of the symbols the owner hands over through
// GetSymbols; a choice becomes the current symbol and is raised as SymbolSelected. The bar knows
// nothing of the editor: the owner copies the selection text and the current symbol into it.
//
// Its background and knob are bundle pictures, shared by every bar and read on first use; while
// one is missing it is simply not drawn. Main thread only.
class EditorControls : public QWidget {
    Q_OBJECT

public:
    // Both return a default when unbound: no symbols, nothing done.
    struct Events {
        std::function<std::vector<std::shared_ptr<DocumentSymbol>>(EditorControls&)> GetSymbols;
        // Raised after currentSymbol holds the choice.
        std::function<void(EditorControls&, const std::shared_ptr<DocumentSymbol>&)> SymbolSelected;
    };

    static constexpr int fontSize = 10;
    static constexpr int iconSize = 11;
    static constexpr const char* noSymbolText = "<No selected symbol>";

    explicit EditorControls(QWidget* parent = nullptr);
    ~EditorControls() override;

    Events events;

    std::shared_ptr<DocumentSymbol> currentSymbol() const { return mCurrentsymbol; }
    // Stores the symbol (nullptr allowed) and asks for a repaint.
    void setCurrentSymbol(std::shared_ptr<DocumentSymbol> symbol);
    QString TextSelectionInfo() const { return mTextselectioninfo; }
    // Stores the text and asks for a repaint.
    void setTextSelectionInfo(const QString& text);
    // The current symbol's name, or noSymbolText.
    QString Text() const;

    // Widths of the sections for the current text and symbol; a click is tested against them.
    int SelectionInfoWidth() const;
    int SymbolsWidth() const;

    // True when x lies in the symbol section, both ends included: the menu's answer. y is unused.
    bool Event_MouseDown(int x, int y);
    void Event_Paint(QPainter& g);
    // Paints the whole bar into g; nothing without a painter.
    void repaint(QPainter* g);
    using QWidget::repaint;

    // A new icon for a symbol kind: a square coloured for classes, methods or anything else, with
    // the kind's first character in white.
    static QImage ImageForSymbol(const std::u32string& kind);

    // Tests answer the menu instead of a user: the seam gets the menu and its screen position and
    // answers the chosen action, or nullptr when the menu was dismissed. An empty function
    // restores the real pop-up.
    static void setMenuSeam(std::function<QAction*(QMenu& menu, const QPoint& screenPosition)> seam);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

    // Builds and pops up the menu of the owner's symbols; false when there are none to show.
    bool showSymbolMenu();

private:
    // A shown bar asks for a repaint; its sections are measured again when next needed.
    void showChange();
    // The widths of the selection and symbol sections for the bar's font.
    void measureSections(const QFontMetricsF& metrics) const;
    void measureSectionsIfStale() const;

    std::shared_ptr<DocumentSymbol> mCurrentsymbol;
    mutable QImage mKnobPict;
    QString mTextselectioninfo = QStringLiteral("1:0");
    // Measured lazily: a change of the text can come once per edit, many times between paints.
    mutable bool mSectionsStale = false;
    mutable int mSelectionInfoWidth = 0;
    mutable int mSymbolsWidth = 0;
};
