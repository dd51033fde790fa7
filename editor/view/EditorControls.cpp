/*
 * Draws a bar of text sections and pops up a symbol menu when its symbol section is pressed.
 * Setters store their value and, on a visible bar, mark the section widths stale; a paint, press
 * or width query measures them again, so drawing and hit testing share the same two cached widths.
 * A press goes through Event_MouseDown to showSymbolMenu, which asks the owner for symbols, runs
 * the menu and passes the choice to setCurrentSymbol before notifying the owner.
 */
#include "editor/view/EditorControls.h"

#include "highlight/DocumentSymbol.h"
#include "platform/AppVersion.h"
#include "platform/BundlePicture.h"
#include "platform/CaseFold.h"
#include "platform/Color.h"
#include "platform/DrawableText.h"
#include "platform/MenuItemText.h"
#include "platform/PixelFont.h"
#include "platform/TextConvert.h"
#include "textmodel/EditorGlobals.h"

#include <QAction>
#include <QFontMetricsF>
#include <QIcon>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <algorithm>

namespace {

constexpr Color textColor = 0x444444;
constexpr Color separatorColor = 0xCCCCCC;
constexpr Color frameColor = 0x888888;
constexpr Color classIconColor = 0x9393C0;
constexpr Color methodIconColor = 0x82A3D5;
constexpr Color otherIconColor = 0x888888;
constexpr Color iconLetterColor = 0xFFFFFF;

// Room around the texts and pictures of the bar, in pixels.
constexpr int textLeft = 5;
constexpr int sectionPadding = 10;
constexpr int knobRightMargin = 5;
constexpr int iconGap = 2;
constexpr int iconTextGap = 4;
constexpr int versionRightMargin = 2;
// A method is listed indented under the class before it.
const QString methodIndent = QStringLiteral("    ");

BundlePicture& plasticBack()
{
    static BundlePicture picture(QStringLiteral("plasticBack.bmp"));
    return picture;
}

// The knob in the left half, its mask in the right half.
BundlePicture& knobImage()
{
    static BundlePicture picture(QStringLiteral("knobImage.bmp"));
    return picture;
}

std::function<QAction*(QMenu&, const QPoint&)>& menuSeam()
{
    static std::function<QAction*(QMenu&, const QPoint&)> seam;
    return seam;
}

// A character above U+FFFF takes two UTF-16 units, so a leading high surrogate is kept together
// with the unit after it; taking one unit would leave half a character. The size test covers a
// text that consists of a lone surrogate.
QString firstCharacter(const QString& text)
{
    if (text.isEmpty())
        return {};
    return text.left(text.at(0).isHighSurrogate() && text.size() > 1 ? 2 : 1);
}

} // namespace

EditorControls::EditorControls(QWidget* parent) : QWidget(parent) {}

EditorControls::~EditorControls() = default;

void EditorControls::setCurrentSymbol(std::shared_ptr<DocumentSymbol> symbol)
{
    mCurrentsymbol = std::move(symbol);
    showChange();
}

void EditorControls::setTextSelectionInfo(const QString& text)
{
    mTextselectioninfo = text;
    showChange();
}

void EditorControls::showChange()
{
    // A hidden bar only stores the change: the paint that follows its showing measures the
    // sections whatever the flag says.
    if (!isVisible())
        return;
    // A click before the next paint measures the sections itself, so it meets them where they now
    // lie. A synchronous repaint would paint the whole window, the editor control included, from
    // inside the change of its text that reported the new selection.
    mSectionsStale = true;
    update();
}

void EditorControls::measureSectionsIfStale() const
{
    if (mSectionsStale)
        measureSections(QFontMetricsF(PixelFont::make(QStringLiteral("System"), fontSize), this));
}

int EditorControls::SelectionInfoWidth() const
{
    measureSectionsIfStale();
    return mSelectionInfoWidth;
}

int EditorControls::SymbolsWidth() const
{
    measureSectionsIfStale();
    return mSymbolsWidth;
}

// Widths include padding and are cut to whole pixels. A selection text 20 wide gives 20 + 10 = 30.
// A symbol name 100 wide with a knob of 7 gives 100 + 10 + 7 + 5 = 122, and a current symbol adds
// 11 + 2 for its icon, making 135. The cached fields are mutable because the const width getters
// may trigger this.
void EditorControls::measureSections(const QFontMetricsF& metrics) const
{
    mSectionsStale = false;
    mSelectionInfoWidth = static_cast<int>(metrics.horizontalAdvance(mTextselectioninfo) + sectionPadding);
    // While the knob is null each measurement tries to load it again. A null image counts as width
    // 0, so the section then holds only the knob's margin.
    if (mKnobPict.isNull())
        mKnobPict = EditorGlobals::loadMaskedPicture(knobImage().picture());
    mSymbolsWidth = static_cast<int>(metrics.horizontalAdvance(DrawableText::of(Text())) + sectionPadding
                                     + mKnobPict.width() + knobRightMargin);
    if (mCurrentsymbol)
        mSymbolsWidth += iconSize + iconGap;
}

QString EditorControls::Text() const
{
    return mCurrentsymbol ? TextConvert::toQString(mCurrentsymbol->Name) : QString::fromLatin1(noSymbolText);
}

bool EditorControls::Event_MouseDown(int x, int)
{
    // A text set since the last paint may have moved the section, so the widths are refreshed
    // before the test. With widths 30 and 135, x from 30 to 165 opens the menu.
    measureSectionsIfStale();
    if (x < mSelectionInfoWidth || x > mSelectionInfoWidth + mSymbolsWidth)
        return false;
    return showSymbolMenu();
}

void EditorControls::Event_Paint(QPainter& g)
{
    repaint(&g);
}

void EditorControls::repaint(QPainter* g)
{
    // A painter that is not active has no device, and the size of the bar is read from the device.
    if (g == nullptr || g->device() == nullptr)
        return;
    const int width = g->device()->width();
    const int height = g->device()->height();
    g->setRenderHint(QPainter::Antialiasing, false);
    g->setRenderHint(QPainter::TextAntialiasing, false);

    const QImage& back = plasticBack().picture();
    if (!back.isNull())
        g->drawImage(QRect(0, 0, width, height), back);

    const QFont font = PixelFont::make(QStringLiteral("System"), fontSize);
    g->setFont(font);
    g->setPen(toQColor(textColor));
    const QFontMetricsF metrics(font, g->device());
    // Centres the font's ascent in the height and lifts it by one pixel: height 20 and ascent 10
    // give (20 + 10) / 2 - 1 = 14. All texts of the bar share this baseline.
    const int baseline = static_cast<int>((height + metrics.ascent()) / 2 - 1);

    g->drawText(QPoint(textLeft, baseline), mTextselectioninfo);
    // Must come before anything to the right of the selection text is drawn, since those positions
    // derive from the two widths. It runs whether or not they are stale, using the metrics of the
    // device being painted.
    measureSections(metrics);

    // A name is document text: drawn and measured as the view draws its lines.
    const QString text = DrawableText::of(Text());
    if (mCurrentsymbol) {
        const QImage icon = ImageForSymbol(mCurrentsymbol->Type);
        g->drawImage(mSelectionInfoWidth + textLeft, static_cast<int>((height - icon.height()) / 2.0), icon);
        g->drawText(QPoint(mSelectionInfoWidth + icon.width() + textLeft + iconTextGap, baseline), text);
    } else {
        g->drawText(QPoint(mSelectionInfoWidth + textLeft, baseline), text);
    }

    // Aligned to the right end of the section: with widths 30 and 135 and a knob of 7, it starts
    // at 153 and leaves five pixels before the separator at 165.
    if (!mKnobPict.isNull())
        g->drawImage(mSelectionInfoWidth + mSymbolsWidth - mKnobPict.width() - knobRightMargin,
                     static_cast<int>((height - mKnobPict.height()) / 2.0 + 1), mKnobPict);

    g->setPen(toQColor(separatorColor));
    g->drawLine(mSelectionInfoWidth, 0, mSelectionInfoWidth, height);
    g->drawLine(mSelectionInfoWidth + mSymbolsWidth, 0, mSelectionInfoWidth + mSymbolsWidth, height);

    // Top and bottom of the frame lie outside the bar: only its left and right edges show.
    g->setPen(toQColor(frameColor));
    g->setBrush(Qt::NoBrush);
    // For a height of 20 the horizontal edges fall on rows -1 and 20, just outside the visible
    // rows 0 to 19.
    g->drawRect(QRect(0, -1, width - 1, height + 1));

    const QString version = AppVersion::shortVersion();
    // The pen still holds the frame colour, so the version appears in that grey rather than in the
    // text colour.
    g->drawText(QPoint(static_cast<int>(width - metrics.horizontalAdvance(version) - versionRightMargin), baseline),
                version);
}

// The kind alone decides the picture. An empty kind gives a plain square in the fallback colour,
// without a letter.
QImage EditorControls::ImageForSymbol(const std::u32string& kind)
{
    // Full colour, so that a kind's colour is exactly its own.
    QImage icon(iconSize, iconSize, QImage::Format_RGB32);
    Color fill = otherIconColor;
    if (CaseFold::equals(kind, U"class"))
        fill = classIconColor;
    else if (CaseFold::equals(kind, U"method"))
        fill = methodIconColor;
    icon.fill(toQColor(fill));

    const QString letter = firstCharacter(TextConvert::toQString(kind));
    if (!letter.isEmpty()) {
        QPainter painter(&icon);
        painter.setRenderHint(QPainter::TextAntialiasing, false);
        const QFont font = PixelFont::make(QStringLiteral("arial"), fontSize);
        painter.setFont(font);
        painter.setPen(toQColor(iconLetterColor));
        const QFontMetricsF metrics(font, &icon);
        // Centred by the letter's advance, cut to whole pixels: an advance of 7 in the 11-pixel
        // square starts at 2.
        painter.drawText(QPoint(static_cast<int>((iconSize - metrics.horizontalAdvance(letter)) / 2),
                                static_cast<int>((iconSize + metrics.ascent()) / 2 - 1)),
                         letter);
    }
    return icon;
}

void EditorControls::setMenuSeam(std::function<QAction*(QMenu&, const QPoint&)> seam)
{
    menuSeam() = std::move(seam);
}

void EditorControls::paintEvent(QPaintEvent*)
{
    QPainter g(this);
    Event_Paint(g);
}

void EditorControls::mousePressEvent(QMouseEvent* event)
{
    // The button is not examined, so a press of any button counts. The event is accepted whatever
    // the answer, which keeps it from passing on to the parent widget.
    const QPoint at = event->position().toPoint();
    Event_MouseDown(at.x(), at.y());
    event->accept();
}

// The result tells whether a menu was put up, not whether something was chosen: dismissing it
// still answers true.
bool EditorControls::showSymbolMenu()
{
    if (!events.GetSymbols)
        return false;
    std::vector<std::shared_ptr<DocumentSymbol>> symbols = events.GetSymbols(*this);
    // Null entries go first, because the sort and the menu loop dereference each symbol.
    std::erase(symbols, nullptr);
    if (symbols.empty())
        return false;
    // Document order puts a method after the class it follows in the text, which the indent relies
    // on. Symbols with equal offsets keep the owner's order.
    std::stable_sort(symbols.begin(), symbols.end(),
                     [](const auto& a, const auto& b) { return a->Offset < b->Offset; });

    // No parent: the bar may go away while the menu is up.
    QMenu menu;
    for (std::size_t i = 0; i < symbols.size(); ++i) {
        const DocumentSymbol& symbol = *symbols[i];
        const QString name = MenuItemText::literal(DrawableText::of(TextConvert::toQString(symbol.Name)));
        QAction* item = menu.addAction(QIcon(QPixmap::fromImage(ImageForSymbol(symbol.Type))),
                                       CaseFold::equals(symbol.Type, U"method") ? methodIndent + name : name);
        item->setCheckable(true);
        // Compared by offset, not by pointer, because an owner may build new objects for each
        // listing, as CodeEditor::DocumentSymbols does. Entries that share the current offset are
        // all ticked.
        item->setChecked(mCurrentsymbol && symbol.Offset == mCurrentsymbol->Offset);
        // An index into the sorted list, which stays unchanged while the menu is up.
        item->setData(static_cast<int>(i));
    }

    const QPoint position = mapToGlobal(QPoint(SelectionInfoWidth(), 0));
    const QPointer<EditorControls> self(this);
    // The pop-up runs its own event loop, so the bar is checked before any member is used again.
    // The chosen action belongs to the local menu and remains readable until this method returns.
    QAction* chosen = menuSeam() ? menuSeam()(menu, position) : menu.exec(position);
    if (!self || chosen == nullptr)
        return true;
    const int index = chosen->data().toInt();
    if (index < 0 || index >= static_cast<int>(symbols.size()))
        return true;
    const std::shared_ptr<DocumentSymbol> symbol = symbols[static_cast<std::size_t>(index)];
    setCurrentSymbol(symbol);
    if (self && events.SymbolSelected)
        events.SymbolSelected(*this, symbol);
    return true;
}
