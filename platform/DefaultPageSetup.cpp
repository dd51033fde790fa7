/*
 * Measures an upright page of the default locale's paper: 612 points wide for US Letter, 595 for
 * A4.
 */
#include "platform/DefaultPageSetup.h"

#include <QLocale>
#include <QPageLayout>
#include <QPageSize>
#include <QRect>

int DefaultPageSetup::pageWidth()
{
    const QPageSize::PageSizeId paper =
        QLocale().measurementSystem() == QLocale::ImperialUSSystem ? QPageSize::Letter : QPageSize::A4;
    const QPageLayout layout(QPageSize(paper), QPageLayout::Portrait, QMarginsF());
    return layout.fullRectPoints().width();
}
