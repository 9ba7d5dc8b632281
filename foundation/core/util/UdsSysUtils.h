#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class TdsSysUtils
{
public:
    TdsSysUtils() = delete;

    // Opens a document with the desktop's associated program; returns false when that failed.
    using TDocumentOpener = std::function<bool(const QString &FileName, bool Maximized)>;
    // Starts a program that lives on by itself; returns false when it could not be started.
    using TProgramStarter =
        std::function<bool(const QString &Program, const QStringList &Arguments, const QString &WorkingDir)>;

    // Kind 0 "2.00", kind 1 "2.0.0", any other the whole text.
    static QString GetFileVersionText(const QString &FileName, int Kind);
    static QString GetAppVersionText(int Kind);
    // A missing file: "帮助文件“%s”不存在！" with kind 2; an opener that fails: a box naming the file.
    static void OpenDocument(const QString &FileName, bool Maximized);
    // nullptr restores the default opener (the desktop's "open" through xdg-open).
    static void SetDocumentOpener(TDocumentOpener Opener);
    // Every program that this one starts goes through here.
    static bool StartProgram(const QString &Program, const QStringList &Arguments, const QString &WorkingDir);
    // nullptr restores the default starter (a detached process).
    static void SetProgramStarter(TProgramStarter Starter);
};
