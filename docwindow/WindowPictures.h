#pragma once

#include <QImage>

// The pictures of the document window's buttons and toolbar, one accessor per file of the
// bundle's resources folder, named after the file without extension and hyphens. Each reads its
// file on first use and keeps the picture for the run; while the file is missing or no picture
// it answers a null image and looks again at the next call. markerdata, GoBacksmallbgdis and
// GoForwardsmallsgdis take their transparency from a mask picture (dark shows, light hides),
// composed once when the picture is read. The answer is the kept picture itself.
// Main thread only.
const QImage& markerdata();
const QImage& markermask();
const QImage& tool_new();
const QImage& tool_src();
const QImage& tool_save();
const QImage& tool_undo();
const QImage& tool_redo();
const QImage& tool_find();
const QImage& tool_prefer();
const QImage& tool_help();
const QImage& tool_find16();
const QImage& hud_close_normal();
const QImage& GoBacksmall();
const QImage& GoBacksmallbgdis();
const QImage& GoBacksmallbgbk();
const QImage& GoForwardsmall();
const QImage& GoForwardsmallsgdis();
const QImage& GoForwardsmallsgbk();
const QImage& Uncommentsmall();
const QImage& Commentsmalltb();
const QImage& indleft();
const QImage& indright();
