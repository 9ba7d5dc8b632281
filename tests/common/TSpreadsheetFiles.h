#pragma once

#include "dsGridExcel.h"

#include <QJsonArray>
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
    // An .xls made by xlwt (headings 名称 数量 金额 日期 单价 from B2, one row below) with one
    // of the damages that crash libfreexl or make it read beyond its buffers:
    // "number-length" (a NUMBER record that claims 0x80 bytes), "directory-name" (a
    // directory entry whose name length reads 0x1600), "format-length" (a FORMAT record
    // that claims 0xFFFF characters), or "none".
    static void MakeDamagedXls(const QString &FileName, const QString &Damage);
    // A product workbook as the product list's export lays it out: 软件产品信息 in A1,
    // 序号 and the nine headings in row 2 from column A, then a numbered row for each of
    // Rows (nine values each; an empty text leaves its cell empty).
    static void MakeProductWorkbook(const QString &FileName, const QJsonArray &Rows);
};

// A grid host that shows nothing: for imports and exports run without windows.
class TQuietGridHost : public TdsGridExcelHost
{
public:
    void ShowBusy(int, int, const QString &) override {}
    void ShowProgress(int, int, const QString &) override {}
    void SetProgress(int) override {}
    void HideBusy() override {}
    void ProcessMessages() override {}
    void OpenFile(const QString &) override {}
};

#define REQUIRE_PYTHON_SPREADSHEETS()                                                                                  \
    do {                                                                                                               \
        if (TSpreadsheetFiles::Python().isEmpty())                                                                     \
            GTEST_SKIP() << "python3 with openpyxl and xlwt is missing (tools/install-deps.sh)";                       \
    } while (false)
