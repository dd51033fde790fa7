/*
 * Builds the document window's toolbar once, in the constructor, with the items standing in the
 * order of the calls. addButton makes the command items and addSpace the gaps, and both put the
 * name on the QAction they return, by which the window later finds and dispatches items. No click
 * is handled here.
 */
#include "docwindow/TestToolbar.h"

#include "docwindow/WindowPictures.h"

#include <QAction>
#include <QPixmap>
#include <QWidget>

TestToolbar::TestToolbar(QWidget* parent) : QToolBar(parent)
{
    setMovable(false);
    setFloatable(false);
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    setIconSize(QSize(iconSide, iconSide));
    // A main window's context menu offers this action for hiding the bar; invisible, it leaves no
    // entry there.
    toggleViewAction()->setVisible(false);

    // The captions are fixed English texts, not localized.
    newTool = addButton("newTool", QStringLiteral("New"), tool_new());
    openTool = addButton("openTool", QStringLiteral("Open"), tool_src());
    saveTool = addButton("saveTool", QStringLiteral("Save"), tool_save());
    ToolItem7 = addSpace("ToolItem7", false);
    undoTool = addButton("undoTool", QStringLiteral("Undo"), tool_undo());
    redoTool = addButton("redoTool", QStringLiteral("Redo"), tool_redo());
    findTool = addButton("findTool", QStringLiteral("Find"), tool_find());
    ToolItem6 = addSpace("ToolItem6", false);
    ToolItem5 = addSpace("ToolItem5", true);
    settingTool = addButton("settingTool", QStringLiteral("Setting"), tool_prefer());
    helpTool = addButton("helpTool", QStringLiteral("References"), tool_help());
}

QAction* TestToolbar::addButton(const char* name, const QString& caption, const QImage& icon)
{
    // A missing picture gives a button without icon that still works.
    QAction* item = addAction(icon.isNull() ? QIcon() : QIcon(QPixmap::fromImage(icon)), caption);
    item->setObjectName(QString::fromLatin1(name));
    item->setEnabled(true);
    item->setToolTip(QString());
    return item;
}

QAction* TestToolbar::addSpace(const char* name, bool flexible)
{
    auto* space = new QWidget(this);
    if (flexible)
        space->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    else
        space->setFixedWidth(spaceWidth);
    // addWidget gives the widget to the action it returns; the name goes on that action because
    // the window goes through actions().
    QAction* item = addWidget(space);
    item->setObjectName(QString::fromLatin1(name));
    return item;
}
