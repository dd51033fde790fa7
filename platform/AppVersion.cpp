/*
 * Picks the version's source at compile time, by whether QUORVEL_VERSION is defined.
 */
#include "platform/AppVersion.h"

#include <QCoreApplication>

QString AppVersion::shortVersion()
{
#ifdef QUORVEL_VERSION
    return QStringLiteral(QUORVEL_VERSION);
#else
    return QCoreApplication::applicationVersion();
#endif
}
