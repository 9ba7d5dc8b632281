#pragma once

#include "UdsMessageBoxDialogs.h"

#include <QTranslator>

// What MORV and the host launcher both set up once their application object
// exists: the program's title, the Chinese locale and Qt's own texts in it, the real message
// boxes and the desktop's document opener. Both are taken back when it goes, so none outlives the program.
class TProgramEnvironment
{
public:
    TProgramEnvironment();
    ~TProgramEnvironment();
    TProgramEnvironment(const TProgramEnvironment &) = delete;
    TProgramEnvironment &operator=(const TProgramEnvironment &) = delete;

private:
    QTranslator FQtTranslator;
    TdsMessageBoxDialogs FDialogs;
};
