#pragma once

#include "UdsExcelUtils.h"

#include <QString>

class TdsGridCore;

// What the spreadsheet export and import need of the program around the grid: the
// busy window over the owning window, the event pump, the folders and the desktop.
// The grid view supplies the real one; tests a recorder.
class TdsGridExcelHost
{
public:
    virtual ~TdsGridExcelHost() = default;
    virtual void ShowBusy(int Kind, int Suffix, const QString &Text) = 0;
    // The busy window with its gauge (1 to 100).
    virtual void ShowProgress(int Kind, int Suffix, const QString &Text) = 0;
    virtual void SetProgress(int Position) = 0;
    virtual void HideBusy() = 0;
    virtual void ProcessMessages() = 0;
    // Shows the result file to the user: by default the desktop's document opener.
    virtual void OpenFile(const QString &FileName);
    // The folder that holds the import's result folder: by default the program's output folder.
    virtual QString OutputDir() const;
};

// The grid's spreadsheet export and import, widget-free.
class TdsGridExcel
{
public:
    TdsGridExcel() = delete;

    static inline const QString ResultFolder = QStringLiteral("Temp");
    static inline const QString ResultFileName = QStringLiteral("ImportResult.txt");

    // The exported rows (the ticked ones while the check column shows, else all, in
    // display order), the visible columns in display order, and the totals row.
    static TdsExportPlan ExportPlan(TdsGridCore &Grid);
    static TdsExportFormat ExportFormat(const TdsGridCore &Grid, int DataCol);
    // Asks for the file and writes it; every outcome is told to the user. A second
    // call for the same grid while one runs does nothing.
    static void ExportToExcel(TdsGridCore &Grid, TdsGridExcelHost &Host);

    // Appends the rows of the first worksheet below the heading row FirstRow - 1 from
    // sheet column FirstCol on; an empty FileName asks for the file. Rows that the
    // grid's OnDataRowImported refuses are listed in the result file. An exception of
    // the handler reaches the caller after the clean-up and the summary.
    static void ImportFromExcel(TdsGridCore &Grid, TdsGridExcelHost &Host, const QString &FileName = QString(),
                                int FirstRow = 3, int FirstCol = 2);
    // The result file's bytes: GB18030, every line ended by CR LF.
    static QByteArray ResultFileBytes(const QStringList &Lines);
    // The heading rule: blanks around the sheet's text are ignored, and the case of a to z.
    static bool HeadingMatches(const QString &SheetText, const QString &Heading);
};
