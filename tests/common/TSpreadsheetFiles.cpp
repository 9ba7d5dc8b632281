/*
 * Builds test spreadsheets by running short Python scripts through an interpreter that can import
 * openpyxl and xlwt. Python() finds that interpreter once and caches the result. Run() starts it
 * with a script and its arguments, records a test failure on a bad exit, and parses what the
 * script printed as JSON. The two makers only hand their layout to Run as command-line arguments.
 * Callers check Python() for emptiness first, as REQUIRE_PYTHON_SPREADSHEETS does.
 */
#include "TSpreadsheetFiles.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

QString TSpreadsheetFiles::Python()
{
    // A static local is initialised once per process, so the probing runs on the first call only
    // and every later call returns the same path or the same empty string.
    static const QString Found = [] {
        // The Debian interpreter first: a user's own Python may lack the system modules.
        QStringList Candidates{QStringLiteral("/usr/bin/python3")};
        // findExecutable gives an empty string when no python3 is on PATH; the check below skips
        // that candidate.
        Candidates << QStandardPaths::findExecutable(QStringLiteral("python3"));
        for (const QString &Candidate : Candidates) {
            if (Candidate.isEmpty() || !QFile::exists(Candidate))
                continue;
            QProcess Probe;
            // A file that merely exists is not enough: the candidate must import both modules.
            Probe.start(Candidate, {QStringLiteral("-c"), QStringLiteral("import openpyxl, xlwt")});
            // A probe that hangs past 30 s, crashes or exits non-zero rejects this candidate, and
            // the next one is tried.
            if (Probe.waitForFinished(30000) && Probe.exitStatus() == QProcess::NormalExit && Probe.exitCode() == 0)
                return Candidate;
        }
        return QString();
    }();
    return Found;
}

QJsonValue TSpreadsheetFiles::Run(const QString &Script, const QStringList &Args)
{
    QProcess Process;
    Process.start(Python(), QStringList{QStringLiteral("-c"), Script} + Args);
    // Waits up to five minutes; on a timeout Finished is false and the expectation below fails,
    // but whatever was printed so far is still parsed.
    const bool Finished = Process.waitForFinished(300000);
    const QByteArray Output = Process.readAllStandardOutput();
    // An EXPECT rather than an ASSERT, so the test records the failure with the script's stderr
    // and goes on.
    EXPECT_TRUE(Finished && Process.exitCode() == 0) << Process.readAllStandardError().toStdString();
    if (Output.trimmed().isEmpty())
        return QJsonValue();
    QJsonParseError Error;
    // Wrapping the output in brackets lets a bare scalar parse as a top-level value: printed "5\n"
    // becomes "[5\n]", and at(0) yields 5.
    const QJsonDocument Document = QJsonDocument::fromJson("[" + Output + "]", &Error);
    EXPECT_EQ(Error.error, QJsonParseError::NoError) << Output.toStdString();
    // After a parse error the array is empty, and at(0) yields an undefined value.
    return Document.array().at(0);
}

void TSpreadsheetFiles::MakeDamagedXls(const QString &FileName, const QString &Damage)
{
    // The script writes the workbook and reads it back as bytes. It walks the records from offset
    // 512 to the first one with the wanted id and overwrites one field in place. Any other Damage
    // text leaves the file as written. A failed assert or a missing record ends the script with a
    // non-zero exit, which fails the test through Run.
    Run(QStringLiteral(R"PY(
import sys, struct, datetime, xlwt
path, damage = sys.argv[1], sys.argv[2]
wb = xlwt.Workbook(encoding="utf-8")
ws = wb.add_sheet("数据")
for i, h in enumerate(["名称", "数量", "金额", "日期", "单价"]):
    ws.write(1, 1 + i, h)
ws.write(2, 1, "软件庚"); ws.write(2, 2, 12345); ws.write(2, 3, 8.123456789)
ws.write(2, 4, datetime.date(2023, 3, 15), xlwt.easyxf(num_format_str="YYYY-MM-DD"))
wb.save(path)
data = bytearray(open(path, "rb").read())
def record(kind):
    at = 512   # xlwt pads the workbook stream so that it starts in the first sector
    while at + 4 <= len(data):
        rid, size = struct.unpack_from("<HH", data, at)
        if rid == kind:
            return at
        at += 4 + size
    raise SystemExit("no record %04x" % kind)
if damage == "number-length":
    at = record(0x0203)
    assert data[at + 2] == 0x0E
    data[at + 2] = 0x80
elif damage == "directory-name":
    entry = 512 * (struct.unpack_from("<I", data, 0x30)[0] + 1)
    struct.pack_into("<H", data, entry + 64, 0x1600)
elif damage == "format-length":
    struct.pack_into("<H", data, record(0x041E) + 6, 0xFFFF)
open(path, "wb").write(data)
)PY"),
        {FileName, Damage});
}

void TSpreadsheetFiles::MakeProductWorkbook(const QString &FileName, const QJsonArray &Rows)
{
    // Rows travel as compact JSON in the second argument. Row r lands on sheet row 3 + r, with its
    // number r + 1 in column A and its values from column B on.
    Run(QStringLiteral(R"PY(
import sys, json, openpyxl
wb = openpyxl.Workbook()
ws = wb.active
ws.cell(1, 1, "软件产品信息")
heads = ["序号", "申请软件名称", "软件简称", "软件分类", "检测证明字号", "检测机构名称",
         "《软件产品登记证书》字号", "证件发放部门", "《计算机软件著作权登记证书》字号", "证件发放部门"]
for i, h in enumerate(heads):
    ws.cell(2, 1 + i, h)
for r, row in enumerate(json.loads(sys.argv[2])):
    ws.cell(3 + r, 1, r + 1)
    for c, v in enumerate(row):
        if v != "":
            ws.cell(3 + r, 2 + c, v)
wb.save(sys.argv[1])
)PY"),
        {FileName, QString::fromUtf8(QJsonDocument(Rows).toJson(QJsonDocument::Compact))});
}
