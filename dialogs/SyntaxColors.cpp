// The syntax colours window's behaviour: listing the contexts, the swatches, choosing colours,
// toggling styles, applying the definition to the documents and saving it.

#include "dialogs/SyntaxColors.h"

#include "app/App.h"
#include "app/QuorvelModule.h"
#include "docwindow/EditorWin.h"
#include "editor/view/CodeEditor.h"
#include "highlight/HighlightContext.h"
#include "highlight/HighlightDefinition.h"
#include "platform/Beep.h"
#include "platform/Color.h"
#include "platform/CoopThread.h"
#include "platform/Exceptions.h"
#include "platform/ReportGuard.h"
#include "platform/SimpleMessageBox.h"
#include "platform/TextConvert.h"

#include <QColorDialog>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QSignalBlocker>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <algorithm>

namespace {
SyntaxColors::ColorChooser& colorChooser()
{
    static SyntaxColors::ColorChooser chooser;
    return chooser;
}

SyntaxColors::ModalRunner& modalRunner()
{
    static SyntaxColors::ModalRunner runner;
    return runner;
}

constexpr Color frameColor = 0x000000;
} // namespace

SyntaxColors::SyntaxColors(QWidget* parent) : QDialog(parent)
{
    Layout();
    CreateControls();
}

SyntaxColors::~SyntaxColors() = default;

void SyntaxColors::setColorChooser(ColorChooser chooser)
{
    colorChooser() = std::move(chooser);
}

void SyntaxColors::setModalRunner(ModalRunner runner)
{
    modalRunner() = std::move(runner);
}

bool SyntaxColors::show(std::shared_ptr<HighlightDefinition> shown)
{
    if (!shown)
        throw NilObjectException("SyntaxColors.show: no definition");
    definition = std::move(shown);
    showDefinition();
    setWindowTitle(TextConvert::toQString(definition->Name()));
    if (modalRunner())
        modalRunner()(*this);
    else
        exec();
    return result;
}

void SyntaxColors::showDefinition()
{
    ShowContexts(definition->Contexts(), true);
}

void SyntaxColors::ShowContexts(const std::vector<std::shared_ptr<HighlightContext>>& contexts, bool top,
                                QTreeWidgetItem* parent)
{
    // Filling the list is no user's change: itemChanged must mark only the user's toggles.
    const QSignalBlocker quiet(mDefinitionColors);
    for (const auto& context : contexts) {
        if (!context)
            throw NilObjectException("SyntaxColors.ShowContexts: nil context");
        // The placeholder closes every context's list of sub-contexts; it is listed once, at the
        // top level.
        if (context->isPlaceholder && !top) {
            CoopThread::yield();
            continue;
        }
        const auto subContexts = context->Contexts();
        const bool folder = !subContexts.empty() && !subContexts.front()->isPlaceholder;
        auto* const row = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(mDefinitionColors);
        row->setText(nameColumn, TextConvert::toQString(context->Name()));
        row->setData(nameColumn, Qt::UserRole, QVariant::fromValue(context));
        row->setFlags(row->flags() | Qt::ItemIsUserCheckable);
        row->setCheckState(boldColumn, context->Bold() ? Qt::Checked : Qt::Unchecked);
        row->setCheckState(italicColumn, context->Italic() ? Qt::Checked : Qt::Unchecked);
        row->setCheckState(underlineColumn, context->Underline() ? Qt::Checked : Qt::Unchecked);
        if (folder) {
            row->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
            // With signals blocked the list raises no expand event: list the children here.
            definitionColors_ExpandRow(row);
            row->setExpanded(true);
        }
        CoopThread::yield();
    }
    applySizeRule();
}

std::shared_ptr<HighlightContext> SyntaxColors::contextOf(const QTreeWidgetItem* row)
{
    if (!row)
        return nullptr;
    return row->data(nameColumn, Qt::UserRole).value<std::shared_ptr<HighlightContext>>();
}

int SyntaxColors::visibleRowCount() const
{
    int rows = 0;
    for (QTreeWidgetItemIterator it(mDefinitionColors); *it; ++it) {
        bool shown = true;
        for (const QTreeWidgetItem* up = (*it)->parent(); up && shown; up = up->parent())
            shown = up->isExpanded();
        rows += shown ? 1 : 0;
    }
    return rows;
}

void SyntaxColors::applySizeRule()
{
    const int height = std::clamp((visibleRowCount() + 1) * rowHeight + listMargin, minimumSide, maximumSide);
    setFixedSize(width(), height);
}

void SyntaxColors::definitionColors_Open()
{
    // The style columns are check-box columns: their rows are user-checkable (ShowContexts).
    // Nothing else to set on a QTreeWidget, whose check boxes are per cell.
}

void SyntaxColors::definitionColors_ExpandRow(QTreeWidgetItem* row)
{
    const auto context = contextOf(row);
    if (!context)
        return;
    // The children are listed afresh at every expansion, so that they show the contexts as they
    // are now and the folders among them open again.
    const QSignalBlocker quiet(mDefinitionColors);
    qDeleteAll(row->takeChildren());
    ShowContexts(context->Contexts(), false, row);
}

void SyntaxColors::definitionColors_CollapseRow(QTreeWidgetItem*)
{
    mSizeTimer->start();
}

void SyntaxColors::sizeTimer_Action()
{
    applySizeRule();
}

bool SyntaxColors::definitionColors_CellBackgroundPaint(QPainter& g, const QRect& cell, QTreeWidgetItem* row,
                                                        int column)
{
    if (column != colorColumn && column != backColumn)
        return false;
    const auto context = contextOf(row);
    if (!context)
        return false;
    const int x = static_cast<int>((cell.width() - swatchInset) / 2.0);
    const int x2 = static_cast<int>((cell.width() - swatchInset) / 2.0 + (swatchSide - 1));
    g.translate(cell.topLeft());
    g.setRenderHint(QPainter::Antialiasing, false);
    g.setPen(Qt::NoPen);
    if (column == colorColumn) {
        g.fillRect(x, swatchTop, swatchSide, swatchSide, toQColor(context->HighlightColor()));
    } else if (context->HasBackgroundColor()) {
        g.fillRect(x, swatchTop, swatchSide, swatchSide, toQColor(context->BackgroundColor()));
    } else {
        // The no-background mark, in the cell's fresh drawing colour (black).
        g.setPen(QPen(Qt::black, 1));
        g.drawLine(x, swatchTop, x2, swatchTop + swatchSide - 1);
    }
    g.setPen(QPen(toQColor(frameColor), 1));
    g.setBrush(Qt::NoBrush);
    g.drawRect(x, swatchTop, swatchSide - 1, swatchSide - 1);
    return true;
}

bool SyntaxColors::definitionColors_CellClick(QTreeWidgetItem* row, int column)
{
    const auto context = contextOf(row);
    if (!context)
        return true;
    if (column != colorColumn && column != backColumn)
        return false;
    const bool back = column == backColumn;
    const QString prompt = TextConvert::toQString(context->Name())
                           + QString::fromUtf8(back ? backPromptSuffix : highlightPromptSuffix);
    const QColor initial = toQColor(back ? context->BackgroundColor() : context->HighlightColor());
    const QColor chosen = colorChooser() ? colorChooser()(initial, prompt)
                                         : QColorDialog::getColor(initial, this, prompt);
    if (!chosen.isValid())
        return false;
    // Pure black as a background means none: setBackgroundColor takes the mark off with it.
    if (back)
        context->setBackgroundColor(fromQColor(chosen));
    else
        context->setHighlightColor(fromQColor(chosen));
    result = true;
    mDefinitionColors->viewport()->update();
    UpdateWin();
    return false;
}

void SyntaxColors::definitionColors_CellAction(QTreeWidgetItem* row, int column)
{
    const auto context = contextOf(row);
    if (!context || column < boldColumn || column > underlineColumn)
        return;
    const bool on = row->checkState(column) == Qt::Checked;
    if (column == boldColumn)
        context->setBold(on);
    else if (column == italicColumn)
        context->setItalic(on);
    else
        context->setUnderline(on);
    result = true;
    UpdateWin();
}

bool SyntaxColors::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == mDefinitionColors->viewport() && event->type() == QEvent::MouseButtonPress) {
        const auto* const mouse = static_cast<QMouseEvent*>(event);
        const QPoint at = mouse->position().toPoint();
        QTreeWidgetItem* const row = mDefinitionColors->itemAt(at);
        if (row && mouse->button() == Qt::LeftButton) {
            const int column = mDefinitionColors->columnAt(at.x());
            return ReportGuard::run([&] { return definitionColors_CellClick(row, column); }, true);
        }
    }
    return QDialog::eventFilter(watched, event);
}

void SyntaxColors::UpdateWin()
{
    // Each window is asked again after the yield: one may have closed meanwhile.
    QList<QPointer<EditorWin>> windows;
    for (EditorWin* const window : App::EditorWindows())
        windows << window;
    for (const QPointer<EditorWin>& window : windows) {
        if (window) {
            CodeEditor* const field = window->TestField();
            if (field->SyntaxDefinition() != QuorvelModule::gTbDef)
                field->setSyntaxDefinition(QuorvelModule::gTbDef);
            field->ReHighlight();
            Beep::beep();
        }
        CoopThread::yield();
    }
}

void SyntaxColors::btnOk_Action()
{
    close();
}

void SyntaxColors::btnSave_Action()
{
    if (QuorvelModule::gTbXml.isEmpty() || !definition)
        return;
    // The writer replaces the file only once the whole text is written: a failure leaves the
    // old file as it was, so the next start still loads it.
    if (!definition->SaveAsXml(QuorvelModule::gTbXml))
        SimpleMessageBox::show(QString::fromUtf8(saveErrorMessage));
}
