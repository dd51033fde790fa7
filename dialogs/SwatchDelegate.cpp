#include "dialogs/SwatchDelegate.h"

#include "platform/ReportGuard.h"

#include <QPainter>

SwatchDelegate::SwatchDelegate(int rowHeight, CellPainter painter, QObject* parent)
    : QStyledItemDelegate(parent), mRowHeight(rowHeight), mPainter(std::move(painter))
{
}

void SwatchDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // Saved and restored around the owner's drawing, so that a failure in it leaves the painter
    // as the list expects it.
    painter->save();
    const bool drawn = mPainter && ReportGuard::run([&] { return mPainter(*painter, option.rect, index); }, false);
    painter->restore();
    if (!drawn)
        QStyledItemDelegate::paint(painter, option, index);
}

QSize SwatchDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    return {QStyledItemDelegate::sizeHint(option, index).width(), mRowHeight};
}
