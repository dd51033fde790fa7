#pragma once

#include <QByteArray>

// The default syntax definition: the bytes of "vuveZIZED.txt" in the bundle's resources folder,
// exactly as stored. The file is looked for once per run, even when it is missing, so a missing
// file gives "" until the run ends.
QByteArray vuveZIZED();
// Forgets the text and that it was looked for, as at the start of a new run (tests).
void vuveZIZEDForget();
