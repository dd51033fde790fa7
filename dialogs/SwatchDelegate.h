#pragma once

#include <QStyledItemDelegate>
#include <functional>

// Paints the cells of a list through its owner first: the owner draws what it wants (the
// colour swatches) and answers true, or false to leave the cell to the usual painting. Every
// row is rowHeight pixels high. Main thread only.
class SwatchDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    using CellPainter = std::function<bool(QPainter& g, const QRect& cell, const QModelIndex& index)>;

    SwatchDelegate(int rowHeight, CellPainter painter, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    const int mRowHeight;
    const CellPainter mPainter;
};
