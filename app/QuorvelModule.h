#pragma once

#include "platform/Color.h"

#include <QList>
#include <QRect>
#include <QString>
#include <QTextStream>
#include <cstdint>
#include <memory>
#include <optional>

class HighlightDefinition;
class PreferClass;

// The state the windows share for the whole run, the start-up configuration that fills it, the
// configuration folder ("Ardwen Utilities/Tavimo" in the user's configuration location) and the
// line writers and value parsers of the preferences file. Plain globals without locks: only
// main-thread code writes them; editors' highlighter threads read gTbDef, which is set before
// any editor exists and never replaced.
class QuorvelModule {
public:
    QuorvelModule() = delete;

    static constexpr const char* definitionFileName = "vuveZIZED.xml";
    // Shown when the syntax definition cannot be loaded at start-up; the program then quits.
    static constexpr const char* definitionErrorMessage = "Error define loading...";
    // The preferences file's separator between key and value; gTab is the same character.
    static constexpr QChar tabCharacter{u'\t'};

    // --- Globals, all empty until Init ---
    static inline QString gTab;
    // Read at start; the find and help windows keep their geometry in it.
    static inline std::shared_ptr<PreferClass> gPref;
    // The editor settings as last read from the file; made on demand by the windows.
    static inline std::shared_ptr<PreferClass> mPref;
    // The one syntax definition every editor uses.
    static inline std::shared_ptr<HighlightDefinition> gTbDef;
    // The file gTbDef came from, whether or not it exists.
    static inline QString gTbXml;

    // Start-up: sets gTab, reads gPref, writes "vuveZIZED.xml" from the bundle's default text when
    // it is missing or Option is held at this moment (replacing a user's own file: kept so), and
    // loads gTbDef from it. When that load fails, shows "Error define loading...", asks the
    // application to quit with code 0 and answers false.
    static bool Init();
    // The module's exit routine: every global back to empty.
    static void Release();

    // The configuration folder, its missing levels created on every call (failures not
    // reported); "" when the system gives no configuration location.
    static QString GetPreferFolder();
    // The path of that name in the configuration folder (the file need not exist); "" when the
    // folder is "".
    static QString GetPreferFile(const QString& name);

    // Whether the point lies on one of the screens, taking their full geometry with the right and
    // bottom edges inside (x = left + width still counts).
    static bool WinPosCheck(int x, int y);
    static bool WinPosCheck(int x, int y, const QList<QRect>& screens);

    // --- The preferences file's lines: key, tab, value text, line end ---
    static void WriteBool(QTextStream& stream, const QString& key, bool value);
    static void WriteString(QTextStream& stream, const QString& key, const QString& value);
    static void WriteInt(QTextStream& stream, const QString& key, std::int32_t value);
    // Red "/" green "/" blue, in decimal.
    static void WriteColor(QTextStream& stream, const QString& key, Color value);

    // --- Value parsers: malformed text is never an error ---
    // The leading decimal number after any blanks (a sign allowed, a fraction cut off), clamped to
    // 32 bits; 0 when the text does not start with one.
    static std::int32_t ToInt(const QString& text);
    // The number ToInt reads; nothing when the text does not start with one.
    static std::optional<std::int32_t> ParseInt(const QString& text);
    // The first three "/"-separated fields as red, green and blue, each read like ToInt and kept
    // within 0..255; a missing field is 0, further fields are ignored.
    static Color ToColor(const QString& text);
    // The colour ToColor reads when the first three fields are each a number in 0..255 (further
    // fields ignored); nothing otherwise.
    static std::optional<Color> ParseColor(const QString& text);
    // True exactly for "1".
    static bool ToBool(const QString& text);
};
