#pragma once

#include <QString>

// The program's help document, which the setup tool installs into the host folder.
class THelpFile
{
public:
    THelpFile() = delete;

    static inline const QString Name = QStringLiteral("Help.html");

    // In the host folder of the global state.
    static QString FileName();
    static bool Exists();
    // Maximised, through the document opener; a missing file is named in a box.
    static void Open();
};
