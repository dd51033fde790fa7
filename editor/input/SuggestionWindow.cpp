#include "editor/input/SuggestionWindow.h"

#include "editor/input/AutocompleteOptions.h"
#include "platform/KeyText.h"
#include "platform/PixelFont.h"
#include "platform/TextConvert.h"
#include "textmodel/Message.h"
#include "textmodel/MessageCenter.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QListWidget>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace {
enum Kind : int {
    Cancelled = 1,
    OptionsRequest = 2,
    KeyHandedOn = 3,
    OptionChosen = 4,
};
} // namespace

SuggestionWindow::SuggestionWindow(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint)
{
    resize(120, 300);
    setMinimumSize(64, 64);

    mOptionList = new QListWidget(this);
    mOptionList->setFont(PixelFont::make(QStringLiteral("SmallSystem"), 0));
    mOptionList->setUniformItemSizes(true);
    mOptionList->setSelectionMode(QAbstractItemView::SingleSelection);
    mOptionList->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    mOptionList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    mOptionList->setDragEnabled(false);
    mOptionList->setAttribute(Qt::WA_MacShowFocusRect, false);
    mOptionList->installEventFilter(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(mOptionList);
    connect(mOptionList, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { optionList_CellClick(mOptionList->row(item)); });

    mTimer1 = new QTimer(this);
    mTimer1->setSingleShot(true);
    mTimer1->setInterval(10);
    connect(mTimer1, &QTimer::timeout, this, [this] { Timer1_Action(); });
}

void SuggestionWindow::setMainScreenForTest(std::optional<QRect> geometry)
{
    testScreen = geometry;
}

QRect SuggestionWindow::mainScreen()
{
    if (testScreen)
        return *testScreen;
    const QScreen* const screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry() : QRect();
}

std::shared_ptr<Message> SuggestionWindow::send(int kind, std::optional<Variant> value)
{
    auto message = std::make_shared<Message>(messageType(), this);
    message->AddInfo(1, kind);
    if (value)
        message->AddInfo(2, *value);
    MessageCenter::sendMessage(message);
    return message;
}

bool SuggestionWindow::requestAndLoadOptions()
{
    const std::shared_ptr<Message> request = send(OptionsRequest);
    const auto* options = request->Info(3).as<AutocompleteOptions>();
    if (!options)
        return false;
    loadSuggestions(options->Options);
    return true;
}

void SuggestionWindow::show(int x, int y)
{
    if (!requestAndLoadOptions()) {
        // Left open, the opener would keep a link to a pop-up nobody can close.
        cancel(true);
        return;
    }
    const int screenHeight = mainScreen().height();
    const int top = screenHeight < y + height() ? screenHeight - height() : y;
    move(x, top);
    QWidget::show();
    activateWindow();
    mOptionList->setFocus();
}

void SuggestionWindow::loadSuggestions(const std::vector<std::u32string>& options)
{
    mOptionList->clear();
    const QFontMetricsF metrics(font());
    int width = this->width();
    for (const std::u32string& option : options) {
        const QString text = TextConvert::toQString(option);
        auto* item = new QListWidgetItem(text);
        item->setSizeHint(QSize(0, rowHeight));
        mOptionList->addItem(item);
        // The width only grows: a reload with shorter options keeps it.
        const double textWidth = metrics.horizontalAdvance(text);
        if (width < textWidth)
            width = static_cast<int>(textWidth + 10);
    }
    if (mOptionList->count() > 0)
        mOptionList->setCurrentRow(0);
    const double rowsHeight = mOptionList->count() * double(rowHeight) + 4;
    const int newHeight = static_cast<int>(std::min(rowsHeight, mainScreen().height() / 2.0));
    // The minimum size is the window's frame rule, not the list's: a short list stays short.
    setMinimumSize(std::min(64, width), std::min(64, newHeight));
    resize(width, newHeight);
}

bool SuggestionWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == mOptionList) {
        if (event->type() == QEvent::KeyPress) {
            const std::u32string key = KeyText::fromEvent(*static_cast<QKeyEvent*>(event));
            if (!key.empty() && optionList_KeyDown(key))
                return true;
        } else if (event->type() == QEvent::InputMethod) {
            // Composed text is typed on as its keys would be, not searched for in the list; what is
            // still being composed shows at the opener's caret, where the text will go.
            typeComposedText(*static_cast<QInputMethodEvent*>(event));
            return true;
        } else if (event->type() == QEvent::InputMethodQuery) {
            // The list has the keys while it is open, and dead keys, a compose key and input methods
            // compose only for a widget that says it takes input methods; an item view says so only
            // while it edits an item.
            answerInputMethod(*static_cast<QInputMethodQueryEvent*>(event));
            return true;
        } else if (event->type() == QEvent::FocusOut) {
            optionList_LostFocus();
        }
    }
    return QWidget::eventFilter(watched, event);
}

void SuggestionWindow::typeComposedText(const QInputMethodEvent& composed)
{
    // What is left for the opener: the commit's rest once a key of it ended the pop-up's life and
    // gave the focus back to the control that opened it (the rest goes there, as the next keys
    // would), and the preedit.
    QInputMethodEvent forOpener(composed.preeditString(), composed.attributes());
    const std::vector<std::u32string> keys = KeyText::fromComposedText(composed.commitString());
    for (auto key = keys.begin(); key != keys.end(); ++key) {
        // A tab an input method commits is text: it ends the choice and goes into the document.
        if (!optionSubmitted && key->front() == KeyText::tab)
            cancel(true);
        if (optionSubmitted) {
            std::u32string rest;
            for (; key != keys.end(); ++key)
                rest += *key == std::u32string(1, KeyText::returnKey) ? U"\n" : *key;
            forOpener.setCommitString(TextConvert::toQString(rest));
            break;
        }
        optionList_KeyDown(*key);
    }
    showPreedit(forOpener);
}

void SuggestionWindow::showPreedit(QInputMethodEvent& event)
{
    if (event.commitString().isEmpty() && event.preeditString().isEmpty() && !mPreeditShown)
        return;
    mPreeditShown = !event.preeditString().isEmpty() && !optionSubmitted;
    if (parentWidget())
        QCoreApplication::sendEvent(parentWidget(), &event);
    // The caret the input method is told of has moved into the preedit.
    if (!optionSubmitted)
        QGuiApplication::inputMethod()->update(Qt::ImCursorRectangle);
}

void SuggestionWindow::answerInputMethod(QInputMethodQueryEvent& query) const
{
    // The input method places its candidate list at the opener's caret, where the text goes.
    QWidget* const opener = parentWidget();
    for (unsigned bit = 1; bit != 0; bit <<= 1) {
        const auto asked = static_cast<Qt::InputMethodQuery>(bit);
        if (!(query.queries() & asked))
            continue;
        QVariant value;
        if (asked == Qt::ImEnabled) {
            value = true;
        } else if (opener && (asked == Qt::ImCursorRectangle || asked == Qt::ImAnchorRectangle)) {
            const QPoint openerCorner = mOptionList->mapFromGlobal(opener->mapToGlobal(QPoint(0, 0)));
            value = opener->inputMethodQuery(Qt::ImCursorRectangle).toRect().translated(openerCorner);
        } else if (opener && asked == Qt::ImFont) {
            value = opener->inputMethodQuery(Qt::ImFont);
        } else {
            value = mOptionList->inputMethodQuery(asked);
        }
        query.setValue(asked, value);
    }
    query.accept();
}

bool SuggestionWindow::optionList_KeyDown(const std::u32string& key)
{
    switch (key.front()) {
    case KeyText::escape:
    case KeyText::backspace:
    case KeyText::forwardDelete:
        cancel(true);
        return true;
    case KeyText::tab:
    case KeyText::returnKey:
    case KeyText::enter:
    case U' ':
        submit(U"");
        return true;
    case KeyText::left:
    case KeyText::right:
    case KeyText::up:
    case KeyText::down:
        return false;
    default:
        break;
    }
    send(KeyHandedOn, Variant(key));
    if (optionSubmitted)
        return true; // the key itself ended the pop-up's life
    if (!requestAndLoadOptions() || mOptionList->count() == 0)
        cancel(true);
    return true;
}

bool SuggestionWindow::optionList_CellClick(int row)
{
    if (const QListWidgetItem* item = mOptionList->item(row))
        submit(TextConvert::toU32(item->text()));
    return false;
}

void SuggestionWindow::optionList_LostFocus()
{
    cancel(false);
}

void SuggestionWindow::cancel(bool refocus)
{
    if (optionSubmitted)
        return;
    optionSubmitted = true;
    dropPreedit();
    send(Cancelled, Variant(refocus));
    StartTimer();
}

void SuggestionWindow::submit(const std::u32string& text)
{
    if (optionSubmitted)
        return;
    optionSubmitted = true;
    dropPreedit();
    std::u32string chosen = text;
    if (chosen.empty()) {
        if (const QListWidgetItem* item = mOptionList->currentItem(); item && item->isSelected())
            chosen = TextConvert::toU32(item->text());
    }
    send(OptionChosen, Variant(chosen));
    StartTimer();
}

void SuggestionWindow::dropPreedit()
{
    // The pop-up's end ends what was being composed in it, as losing the focus does in a text field.
    if (!mPreeditShown)
        return;
    mPreeditShown = false;
    QInputMethodEvent cleared;
    if (parentWidget())
        QCoreApplication::sendEvent(parentWidget(), &cleared);
}

void SuggestionWindow::StartTimer()
{
    mTimer1->start();
}

void SuggestionWindow::Timer1_Action()
{
    close();
    deleteLater();
}
