// The about box's design: its window properties and its two labels.

#include "app/AboutWin.h"

#include <QFontDatabase>
#include <QLabel>

namespace {
constexpr int minimumSide = 64;
constexpr int maximumSide = 32000;

// A transparent label in black, text size 11 of the system font, that cannot be selected.
QLabel* makeLabel(QWidget* parent, const QRect& geometry, bool bold, Qt::Alignment alignment)
{
    auto* label = new QLabel(parent); // owned by the box
    QFont font(QFontDatabase::systemFont(QFontDatabase::GeneralFont).family());
    font.setPixelSize(AboutWin::labelTextSize);
    font.setBold(bold);
    label->setFont(font);
    label->setGeometry(geometry);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Qt::black);
    label->setPalette(palette);
    label->setAlignment(alignment | Qt::AlignTop);
    label->setTextInteractionFlags(Qt::NoTextInteraction);
    label->setAutoFillBackground(false);
    return label;
}
}

void AboutWin::Layout()
{
    mBackdrop = icn_quorvelapp_about512();
    setModal(true);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                   | Qt::WindowMinimizeButtonHint);
    resize(defaultWidth, defaultHeight);
    setMinimumSize(minimumSide, minimumSide);
    setMaximumSize(maximumSide, maximumSide);
    QPalette background = palette();
    background.setColor(QPalette::Window, Qt::white);
    setPalette(background);
    setAutoFillBackground(true);
}

void AboutWin::CreateControls()
{
    CreateControls0();
}

void AboutWin::CreateControls0()
{
    // The version label runs past the right edge on purpose: its text starts 48 pixels from it.
    mLabel1 = makeLabel(this, QRect(464, 59, 100, 20), true, Qt::AlignLeft);
    mLabel2 = makeLabel(this, QRect(278, 122, 214, 58), false, Qt::AlignRight);
    mLabel2->setText(QStringLiteral("www.example.com\nwww.example.org\ncontact@example.com"));
}
