#pragma once

#include <QJsonValue>
#include <QString>
#include <QStringList>

// Makes and checks spreadsheets with Python's openpyxl and xlwt: files we did not write.
class TSpreadsheetFiles
{
public:
    // The interpreter of the system packages, which carries openpyxl and xlwt; empty when
    // there is none, and the caller skips.
    static QString Python();
    // Runs Script with Args; the script prints one JSON value, returned here.
    // Fails the current test on a non-zero exit.
    static QJsonValue Run(const QString &Script, const QStringList &Args = {});
};

#define REQUIRE_PYTHON_SPREADSHEETS()                                                        \
    do {                                                                                     \
        if (TSpreadsheetFiles::Python().isEmpty())                                           \
            GTEST_SKIP() << "python3 with openpyxl and xlwt is missing (tools/install-deps.sh)"; \
    } while (false)
