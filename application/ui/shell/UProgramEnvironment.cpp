#include "UProgramEnvironment.h"

#include "UStartup.h"
#include "UdsSysUtils.h"

#include <QApplication>
#include <QDesktopServices>
#include <QLibraryInfo>
#include <QLocale>
#include <QUrl>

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
#ifndef Q_OS_LINUX
    // The desktop's own opener, which says whether it found a program for the file. On Linux
    // it hands the file to xdg-open without waiting for its verdict, so that a desktop without
    // a program for the file would show nothing; the foundation's opener awaits it there.
    TdsSysUtils::SetDocumentOpener(
        [](const QString &FileName, bool) { return QDesktopServices::openUrl(QUrl::fromLocalFile(FileName)); });
#endif
}

TProgramEnvironment::~TProgramEnvironment()
{
    TdsSysUtils::SetDocumentOpener(nullptr);
    TdsDialogs::Install(nullptr);
    QApplication::removeTranslator(&FQtTranslator);
}
