#pragma once

#include <QColor>
#include <QDialog>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class HighlightContext;
class HighlightDefinition;
class QPainter;
class QPushButton;
class QRect;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;

// The syntax colours window: one row per context of a syntax definition, a context's
// sub-contexts as its row's children, with the text colour, the background colour and bold,
// italic and underline of each. Every change is made at once on the definition's own context
// objects (the window keeps no copy of a style) and applied at once to every document window;
// there is no cancel. "Save" writes the definition to the syntax-definition file.
//
// Shown modally by show(), which answers whether anything was changed. A new window for every
// showing: the answer is never cleared. Main thread only; the highlighter threads of the
// document windows read the contexts it changes, and ReHighlight after every change makes them
// read them again.
class SyntaxColors : public QDialog {
    Q_OBJECT

public:
    static constexpr int designWidth = 278;
    static constexpr int designHeight = 300;
    static constexpr int minimumSide = 64;
    static constexpr int maximumSide = 32000;
    static constexpr const char* designTitle = "Syntax Color";
    // The list's rows and heading row; the window is this much taller than the list.
    static constexpr int rowHeight = 24;
    static constexpr int listMargin = 52;
    static constexpr int sizeTimerPeriodMs = 5;
    static constexpr int buttonTextSize = 11;
    // The list's columns.
    enum Column { nameColumn = 0, colorColumn, backColumn, boldColumn, italicColumn, underlineColumn, columnCount };
    // A colour swatch in columns 1 and 2: a square framed in black, two pixels below the cell's top.
    static constexpr int swatchSide = 20;
    static constexpr int swatchTop = 2;
    static constexpr int swatchInset = 18;
    static constexpr const char* highlightPromptSuffix = " highlight color";
    static constexpr const char* backPromptSuffix = " back color";
    static constexpr const char* saveErrorMessage = "Error saving";

    explicit SyntaxColors(QWidget* parent = nullptr);
    ~SyntaxColors() override;

    // Stores the definition, lists its contexts (every folder open), takes its name as the title,
    // runs the window modally and answers whether anything was changed. A nil definition raises
    // NilObjectException before the window shows.
    bool show(std::shared_ptr<HighlightDefinition> definition);
    using QDialog::show;

    // Gives the shared definition (QuorvelModule::gTbDef) to every open document window's editor
    // and re-highlights it, with one beep per document window.
    void UpdateWin();

    // --- controls (SyntaxColorsLayout.cpp)
    QTreeWidget* definitionColors() const { return mDefinitionColors; }
    QPushButton* btnOk() const { return mBtnOk; }
    QTimer* sizeTimer() const { return mSizeTimer; }
    QPushButton* btnSave() const { return mBtnSave; }

    // --- handlers (SyntaxColors.cpp)
    void definitionColors_Open();
    void definitionColors_ExpandRow(QTreeWidgetItem* row);
    void definitionColors_CollapseRow(QTreeWidgetItem* row);
    // Draws the swatch of columns 1 and 2 into cell (the cell's rectangle in g); true when drawn.
    bool definitionColors_CellBackgroundPaint(QPainter& g, const QRect& cell, QTreeWidgetItem* row, int column);
    // Chooses a colour in columns 1 and 2; true when the click needs no further handling.
    bool definitionColors_CellClick(QTreeWidgetItem* row, int column);
    // A style check box of columns 3 to 5 changed.
    void definitionColors_CellAction(QTreeWidgetItem* row, int column);
    void btnOk_Action();
    void btnSave_Action();
    void sizeTimer_Action();

    // The context a row stands for (column 0's tag), or nil.
    static std::shared_ptr<HighlightContext> contextOf(const QTreeWidgetItem* row);

    // --- seams, so that tests never block. An empty function restores the real behaviour.
    // The colour chooser gets the starting colour and the prompt and answers the chosen colour,
    // or an invalid colour for a cancel.
    using ColorChooser = std::function<QColor(const QColor& initial, const QString& prompt)>;
    static void setColorChooser(ColorChooser chooser);
    // Runs the window modally in place of exec(): tests act on the window and return.
    using ModalRunner = std::function<void(SyntaxColors& window)>;
    static void setModalRunner(ModalRunner runner);

protected:
    // Adds a row per context (the placeholder context only when top) under parent (nil: the
    // top level), then applies the size rule.
    void ShowContexts(const std::vector<std::shared_ptr<HighlightContext>>& contexts, bool top,
                      QTreeWidgetItem* parent = nullptr);
    void showDefinition();
    // Height from the number of rows the list shows.
    void applySizeRule();
    // Rows the list shows: those whose every ancestor is expanded.
    int visibleRowCount() const;

    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

    // The definition shown and edited; held until the window goes.
    std::shared_ptr<HighlightDefinition> definition;
    // Set by every confirmed colour and every style change, never cleared. (Hides QDialog's
    // result(), which this window does not use.)
    bool result = false;

private:
    // SyntaxColorsLayout.cpp
    void Layout();
    void CreateControls();
    void _CreateControls0();

    QTreeWidget* mDefinitionColors = nullptr;
    QPushButton* mBtnOk = nullptr;
    QTimer* mSizeTimer = nullptr;
    QPushButton* mBtnSave = nullptr;
};
