#pragma once

// What a printed PDF file shows, as poppler renders its pages and reads its text: for the tests
// that look at the colours and the characters that reach a page.

#include "tests/platform/TestTime.h"

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdlib>
#include <vector>

// The pages of a PDF file as pictures of 50 dots an inch, as poppler's pdftoppm renders them; none
// where it fails.
inline std::vector<QImage> renderedPages(const QString& pdf)
{
    QTemporaryDir folder;
    QProcess render;
    render.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("50"), QStringLiteral("-png"), pdf,
                                              folder.filePath(QStringLiteral("page"))});
    if (!render.waitForFinished(TestTime::scaled(60000)) || render.exitStatus() != QProcess::NormalExit
        || render.exitCode() != 0)
        return {};
    std::vector<QImage> pages;
    for (const QString& name : QDir(folder.path()).entryList({QStringLiteral("page*.png")}, QDir::Files, QDir::Name))
        pages.emplace_back(folder.filePath(name));
    return pages;
}

// The text of a PDF file as poppler's pdftotext reads it in the order drawn, a printed row a line;
// empty where it fails.
inline QString pdfText(const QString& pdf)
{
    QProcess read;
    read.start(QStringLiteral("pdftotext"), {QStringLiteral("-raw"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf,
                                             QStringLiteral("-")});
    if (!read.waitForFinished(TestTime::scaled(60000)) || read.exitStatus() != QProcess::NormalExit
        || read.exitCode() != 0)
        return {};
    return QString::fromUtf8(read.readAllStandardOutput());
}

// Whether a picture has a pixel whose red, green and blue differ: one that is not a grey.
inline bool hasColour(const QImage& page)
{
    constexpr int roundingOfAGrey = 4;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) {
            const QRgb pixel = page.pixel(x, y);
            const int red = qRed(pixel);
            const int green = qGreen(pixel);
            const int blue = qBlue(pixel);
            if (std::max({std::abs(red - green), std::abs(green - blue), std::abs(red - blue)}) > roundingOfAGrey)
                return true;
        }
    return false;
}

// Whether anything is drawn on a white page.
inline bool hasAnyInk(const QImage& page)
{
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            if (qGray(page.pixel(x, y)) < 0xF0)
                return true;
    return false;
}
