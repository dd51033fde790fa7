#pragma once

#include <QListWidget>
#include <QRgb>

// The help window's category list: one column of rows whose even rows (0, 2, 4, ...) lie on a
// light blue stripe, also the rows below the last item that the list's area shows, so the
// stripes run to the bottom. The selection is drawn over the stripe as usual.
class HelpList : public QListWidget {
public:
    static constexpr QRgb stripeColor = 0xEDF3FE;

    explicit HelpList(QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int rowHeight() const;
    // Fills the background of one row, whatever it holds; the dlb_CellBackgroundPaint of the list.
    void paintRowBackground(QPainter& painter, int row, const QRect& rect) const;
};
