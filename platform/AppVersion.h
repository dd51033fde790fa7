#pragma once

#include <QString>

// The application's short version ("1.2"): the project version the build passes in as
// QUORVEL_VERSION, else the version the application object was given, else "".
class AppVersion {
public:
    static QString shortVersion();
};
