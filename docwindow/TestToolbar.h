#pragma once

#include <QToolBar>

class QAction;

// The document window's toolbar: eight command buttons with their pictures and captions under
// them, and three spacing items. A command button is a QAction whose objectName is the item's
// name; the window dispatches a click by that name. The flexible space pushes Setting and
// References to the right end. The bar cannot be moved or hidden.
class TestToolbar : public QToolBar {
    Q_OBJECT

public:
    static constexpr int iconSide = 32;
    // The width of a fixed space item.
    static constexpr int spaceWidth = 16;

    explicit TestToolbar(QWidget* parent = nullptr);

    // The items in order, each owned by the bar; the spaces are widget actions.
    QAction* newTool = nullptr;
    QAction* openTool = nullptr;
    QAction* saveTool = nullptr;
    QAction* ToolItem7 = nullptr;
    QAction* undoTool = nullptr;
    QAction* redoTool = nullptr;
    QAction* findTool = nullptr;
    QAction* ToolItem6 = nullptr;
    QAction* ToolItem5 = nullptr;
    QAction* settingTool = nullptr;
    QAction* helpTool = nullptr;

private:
    QAction* addButton(const char* name, const QString& caption, const QImage& icon);
    QAction* addSpace(const char* name, bool flexible);
};
