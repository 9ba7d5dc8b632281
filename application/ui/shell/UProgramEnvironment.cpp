#include "UProgramEnvironment.h"

#include "UStartup.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>

using namespace Qt::StringLiterals;

TProgramEnvironment::TProgramEnvironment()
{
    // The application name, not the display name, which Qt would append to every window title.
    QApplication::setApplicationName(TStartup::AppTitle);
    // The program speaks Chinese whatever the system's locale: Qt's own dialogs, their file
    // types and their numbers and dates follow the default locale.
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    if (FQtTranslator.load(u"qtbase_zh_CN"_s, QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&FQtTranslator);
    TdsDialogs::Install(&FDialogs);
}

TProgramEnvironment::~TProgramEnvironment()
{
    TdsDialogs::Install(nullptr);
    QApplication::removeTranslator(&FQtTranslator);
}
