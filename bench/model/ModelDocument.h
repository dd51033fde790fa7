#pragma once

#include "textmodel/GapBuffer.h"
#include "textmodel/LineManager.h"

#include <string>

// A document's text model as the editor holds it: the text storage and its line table.
class ModelDocument {
public:
    // The editor's default tab width; it only matters for the lines' widths.
    static constexpr int tabWidth = 4;

    ModelDocument();

    // Puts a file's UTF-8 bytes into the storage and builds the line table, as opening a file
    // does. Keeps nothing of the bytes or of any copy made on the way.
    void load(const std::string& utf8);
    // The two steps of a load, for timing them apart.
    void loadText(const std::string& utf8);
    void buildLines();

    GapBuffer buffer;
    LineManager lines;
};
