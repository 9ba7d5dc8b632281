#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

class QObject;
class QVariant;

class TdsSysUtils
{
public:
    TdsSysUtils() = delete;

    // Opens a document with the desktop's associated program; returns false when that failed.
    using TDocumentOpener = std::function<bool(const QString &FileName, bool Maximized)>;
    // Starts a program that lives on by itself, Input waiting on its standard
    // input; returns false when it could not be started.
    using TProgramStarter = std::function<bool(const QString &Program, const QStringList &Arguments,
                                               const QString &WorkingDir, const QByteArray &Input)>;

    // Sets the declared (Q_PROPERTY) property PropertyName to Value, converted to the
    // property's type, on Control and on every widget below it, depth first in child
    // order; an object without that property, or whose property cannot take Value, is left alone.
    static void SetControlsProperty(QObject *Control, const QString &PropertyName, const QVariant &Value);
    // Kind 0 "2.00", kind 1 "2.0.0", any other the whole text.
    static QString GetFileVersionText(const QString &FileName, int Kind);
    static QString GetAppVersionText(int Kind);
    // A missing file: "帮助文件“%s”不存在！" with kind 2; an opener that fails: a box naming the file.
    static void OpenDocument(const QString &FileName, bool Maximized);
    // nullptr restores the default opener (the desktop's "open" through xdg-open, which
    // fails when xdg-open finds no program for the file).
    static void SetDocumentOpener(TDocumentOpener Opener);
    // Every program that this one starts goes through here.
    // Input reaches the program through a pipe on its standard input, never
    // its command line or environment, so that no other user can read it.
    static bool StartProgram(const QString &Program, const QStringList &Arguments, const QString &WorkingDir,
                             const QByteArray &Input = QByteArray());
    // nullptr restores the default starter (a detached process).
    static void SetProgramStarter(TProgramStarter Starter);
    // The folder under which the program writes files of its own (an import's
    // result file): by default the executable's folder. An empty Dir restores
    // the default.
    static QString GetOutputDir();
    static void SetOutputDir(const QString &Dir);
    // Every file and folder the program creates from now on is its owner's
    // only (0600, 0700), whatever the umask it was started with.
    static void RestrictNewFiles();
    // What a starting program was given on its standard input through a pipe:
    // up to MaxBytes, waiting at most TimeoutMs for the writer to finish.
    // Empty when the input is a terminal or not a pipe.
    static QByteArray ReadStandardInput(qsizetype MaxBytes, int TimeoutMs);
};
