#include "UProgramEnvironment.h"

#include "UStartup.h"

#include <QApplication>
#include <QLibraryInfo>

using namespace Qt::StringLiterals;

TProgramEnvironment::TProgramEnvironment()
{
    // The application name, not the display name, which Qt would append to every window title.
    QApplication::setApplicationName(TStartup::AppTitle);
    if (FQtTranslator.load(u"qtbase_zh_CN"_s, QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&FQtTranslator);
    TdsDialogs::Install(&FDialogs);
}

TProgramEnvironment::~TProgramEnvironment()
{
    TdsDialogs::Install(nullptr);
    QApplication::removeTranslator(&FQtTranslator);
}
