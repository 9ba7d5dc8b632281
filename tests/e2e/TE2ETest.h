#pragma once

#include "TUserSession.h"

#include <QTemporaryDir>

class TdsAdoDBKit;
class TPathInfo;

#include <gtest/gtest.h>

// A host folder made by morv-setup as an installer makes it, one taxpayer in
// it, and a session that starts its launcher. The user's runtime folder,
// where MORV keeps its single-instance lock, is a folder of the test's own.
class E2ETest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    static inline const QString NSRSBH = QStringLiteral("110101000000001");
    static inline const QString AdminPassword = QStringLiteral("e2e-Pw0rd");

    QString HostDir() const { return Dir.path() + QStringLiteral("/host/"); }
    // Where the program keeps this host folder's files.
    TPathInfo Paths() const;
    // The taxpayer or the system database, opened shared with the password the setup tool wrote.
    bool OpenTaxpayerDB(TdsAdoDBKit &Kit) const;
    bool OpenSystemDB(TdsAdoDBKit &Kit) const;
    // Runs one statement on the taxpayer database, as the windows would have written it
    // before the scenario; fails when it cannot or changes no row.
    ::testing::AssertionResult Seed(const QString &SQL) const;
    // Completes the taxpayer record, which the list windows need before they open.
    static inline const QString CompleteTaxpayer =
        QStringLiteral("UPDATE QYXX SET NSRMC = '软件公司', ZYCPLWMC = '软件', JBR = '张三', JYDZ = '北京', "
                       "LXDH = '010-1', KHYH = '银行', KHYHZH = '6222'");
    // The first column of every row SQL gives, joined by ';' ("query failed" when it fails).
    static QString FirstColumn(TdsAdoDBKit &Kit, const QString &SQL);
    // The start most scenarios share: the administrator logs in and the main
    // window shows; with a menu entry ("mi" + code), the entry is clicked and
    // its window (class name without T) awaited.
    void LogInAndOpen(const QString &MenuEntry = QString(), const QString &Window = QString());
    // Steps in the open taxpayer window: the name, and every other field a
    // complete record needs (the first save refuses less).
    void TypeWholeTaxpayerRecord(const QString &Name);

    QTemporaryDir Dir;
    TUserSession Session{HostDir() + QStringLiteral("morv-host"), OutputDir()};

private:
    // Screenshots of this test: <build>/tests/e2e/output/<suite>.<test>/.
    static QString OutputDir();
    bool OpenDB(TdsAdoDBKit &Kit, const QString &FileName) const;

    QByteArray FRuntimeDir;
};
