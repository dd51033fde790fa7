#pragma once

#include "platform/TextConvert.h"

#include <QCoreApplication>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

// The application object the text model and the highlighter thread need, made once per process
// on the thread that runs the inputs (libFuzzer's and the replay driver's main thread).
inline void ensureApplication()
{
    static int argc = 1;
    static char name[] = "quorvel_fuzz";
    static char* argv[] = {name, nullptr};
    static const auto app = std::make_unique<QCoreApplication>(argc, argv);
}

// Inputs are UTF-8 text; bytes that are not valid UTF-8 become U+FFFD, as a text file would.
inline std::u32string decodeInput(const std::uint8_t* data, std::size_t size)
{
    return TextConvert::toU32(QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
}
