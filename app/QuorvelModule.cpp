/*
 * Fills the state the windows share at start-up, empties it at exit, and turns preference values
 * into lines of text and back. Init reads the preferences, then puts the syntax definition file in
 * place if needed and loads it from disk, so that file and not the built-in text decides what the
 * editors get. Both files are located through GetPreferFile, which creates the folder on the way.
 * PreferClass calls back into the writers and parsers here; ParseInt and ParseColor answer with
 * nothing for unusable text, which lets it fall back to a setting's default.
 */
#include "app/QuorvelModule.h"

#include "app/PreferClass.h"
#include "app/vuveZIZED.h"
#include "highlight/HighlightDefinition.h"
#include "platform/ApplicationQuit.h"
#include "platform/AtomicFile.h"
#include "platform/Keyboard.h"
#include "platform/SimpleMessageBox.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QStandardPaths>
#include <algorithm>
#include <limits>

namespace {
const QString makerFolder = QStringLiteral("Ardwen Utilities");
const QString programFolder = QStringLiteral("Tavimo");
}

bool QuorvelModule::Init()
{
    // First: the preferences file's reader and writers separate key and value with it.
    gTab = QString(tabCharacter);

    gPref = std::make_shared<PreferClass>();
    // Can write as well as read: a missing file is created and one of an older format is
    // rewritten.
    gPref->PreferRead();

    const QByteArray defaultText = vuveZIZED();
    gTbXml = GetPreferFile(QString::fromLatin1(definitionFileName));
    if (!QFileInfo::exists(gTbXml) || Keyboard::AsyncOptionKey()) {
        // A failed write is not reported: the load below tells.
        AtomicFile::write(gTbXml, defaultText);
    }

    // Stays set even when the load fails, so callers must go by Init's answer and not by whether
    // gTbDef is null.
    gTbDef = std::make_shared<HighlightDefinition>();
    if (gTbDef->LoadFromXml(gTbXml))
        return true;
    SimpleMessageBox::show(QString::fromLatin1(definitionErrorMessage));
    ApplicationQuit::quit(0);
    return false;
}

void QuorvelModule::Release()
{
    // A reset drops only the module's own share; an object still held elsewhere lives on until
    // that holder lets go.
    gPref.reset();
    gTab.clear();
    gTbDef.reset();
    gTbXml.clear();
    mPref.reset();
}

QString QuorvelModule::GetPreferFolder()
{
    const QString preferences = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (preferences.isEmpty())
        return {};
    const QDir root(preferences);
    // Each level on every call; only the folders that result matter.
    root.mkpath(QStringLiteral("."));
    root.mkpath(makerFolder);
    root.mkpath(makerFolder + QLatin1Char('/') + programFolder);
    return root.filePath(makerFolder + QLatin1Char('/') + programFolder);
}

QString QuorvelModule::GetPreferFile(const QString& name)
{
    const QString folder = GetPreferFolder();
    // The empty case needs its own answer: a QDir made from an empty path means the working
    // directory, and the file would land there.
    return folder.isEmpty() ? QString() : QDir(folder).filePath(name);
}

bool QuorvelModule::WinPosCheck(int x, int y)
{
    QList<QRect> screens;
    // Without a QGuiApplication there are no screens to ask; the list stays empty and every point
    // counts as outside.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        for (const QScreen* screen : QGuiApplication::screens())
            screens << screen->geometry();
    }
    return WinPosCheck(x, y, screens);
}

// For a screen at 0 that is 1920 wide, x = 1920 passes and 1921 does not.
bool QuorvelModule::WinPosCheck(int x, int y, const QList<QRect>& screens)
{
    // QRect::contains leaves out x = left + width and y = top + height; these count as inside.
    return std::any_of(screens.begin(), screens.end(), [x, y](const QRect& screen) {
        return screen.left() <= x && x <= screen.left() + screen.width() && screen.top() <= y
            && y <= screen.top() + screen.height();
    });
}

void QuorvelModule::WriteBool(QTextStream& stream, const QString& key, bool value)
{
    stream << key << tabCharacter << (value ? '1' : '0') << '\n';
}

void QuorvelModule::WriteString(QTextStream& stream, const QString& key, const QString& value)
{
    stream << key << tabCharacter << value << '\n';
}

void QuorvelModule::WriteInt(QTextStream& stream, const QString& key, std::int32_t value)
{
    stream << key << tabCharacter << QString::number(value) << '\n';
}

void QuorvelModule::WriteColor(QTextStream& stream, const QString& key, Color value)
{
    // 0xEC56C0 goes out as 236/86/192; bits above the lowest 24 are dropped.
    stream << key << tabCharacter << QString::number((value >> 16) & 0xFF) << '/'
           << QString::number((value >> 8) & 0xFF) << '/' << QString::number(value & 0xFF) << '\n';
}

std::int32_t QuorvelModule::ToInt(const QString& text)
{
    return ParseInt(text).value_or(0);
}

std::optional<std::int32_t> QuorvelModule::ParseInt(const QString& text)
{
    qsizetype i = 0;
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    bool negative = false;
    if (i < text.size() && (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+'))) {
        negative = text.at(i) == QLatin1Char('-');
        ++i;
    }
    const qsizetype firstDigit = i;
    // One more than the largest 32-bit number, because the negative side reaches that far. The
    // running value is held at this limit after each digit, so the 64-bit arithmetic cannot
    // overflow however long the text is.
    constexpr std::int64_t limit = std::int64_t(std::numeric_limits<std::int32_t>::max()) + 1;
    std::int64_t magnitude = 0;
    for (; i < text.size() && text.at(i) >= QLatin1Char('0') && text.at(i) <= QLatin1Char('9'); ++i)
        magnitude = std::min(limit, magnitude * 10 + (text.at(i).unicode() - '0'));
    // No digit was read, as in "", "abc" or a lone "-"; this keeps such text apart from a real 0.
    if (i == firstDigit)
        return std::nullopt;
    const std::int64_t value = negative ? -magnitude : magnitude;
    // Only the positive limit is changed here: "99999999999" gives 2147483647, while
    // "-99999999999" is already at the minimum, -2147483648.
    return std::int32_t(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                 std::numeric_limits<std::int32_t>::max()));
}

Color QuorvelModule::ToColor(const QString& text)
{
    const QStringList fields = text.split(QLatin1Char('/'));
    const auto component = [&fields](int index) {
        return index < fields.size() ? std::clamp(ToInt(fields.at(index)), 0, 255) : 0;
    };
    // Lenient where ParseColor refuses: "300/x" becomes 255, 0, 0.
    return rgbColor(component(0), component(1), component(2));
}

std::optional<Color> QuorvelModule::ParseColor(const QString& text)
{
    const QStringList fields = text.split(QLatin1Char('/'));
    if (fields.size() < 3)
        return std::nullopt;
    std::int32_t components[3];
    for (int index = 0; index < 3; ++index) {
        const std::optional<std::int32_t> component = ParseInt(fields.at(index));
        // ParseInt clamps instead of wrapping, so an oversized number stays above 255 and is
        // refused here.
        if (!component || *component < 0 || *component > 255)
            return std::nullopt;
        components[index] = *component;
    }
    return rgbColor(components[0], components[1], components[2]);
}

bool QuorvelModule::ToBool(const QString& text)
{
    // An exact match with no trimming: " 1", "01" and "true" all read as off.
    return text == QLatin1String("1");
}
