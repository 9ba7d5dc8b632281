/*
 * Prepares host folders that MORV can start on, and reads or writes their system database
 * directly. Region files come from an external python3 that base64-encodes a lead plus a zlib
 * stream of the XML, so the program's decoder is checked against an independent encoder.
 * MakeStartableHostFolder chains MakeHostFolder, an empty host file and WriteRegionFile, and
 * returns the first failure.
 */
#include "TStartFiles.h"

#include "THostFolder.h"
#include "URegionConfig.h"
#include "UdsAdoDBKit.h"
#include "UdsResultTable.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>

QByteArray MakeRegionFileWithPython(const QByteArray &Xml, const QByteArray &Lead, int WrapAt)
{
    // Lead arrives as an argument and is encoded back to bytes as Latin-1, matching
    // QString::fromLatin1 below. With WrapAt 76, the base64 text is cut into 76-character lines
    // joined by CR LF.
    const QString Script = QStringLiteral("import base64,sys,zlib\n"
                                          "data=sys.stdin.buffer.read()\n"
                                          "out=base64.b64encode(sys.argv[1].encode('latin-1')+zlib.compress(data))\n"
                                          "w=int(sys.argv[2])\n"
                                          "if w: out=b'\\r\\n'.join(out[i:i+w] for i in range(0,len(out),w))\n"
                                          "sys.stdout.buffer.write(out)\n");
    QProcess Python;
    Python.start(QStringLiteral("python3"),
                 {QStringLiteral("-c"), Script, QString::fromLatin1(Lead), QString::number(WrapAt)});
    // Closing the write channel ends the script's stdin, so its read() returns.
    Python.write(Xml);
    Python.closeWriteChannel();
    Python.waitForFinished();
    // If python3 is missing or fails, the output is empty. WriteRegionFile reports that as a
    // failure.
    return Python.readAllStandardOutput();
}

QByteArray RegionsXml(const QByteArray &Children)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Config><Regions>" + Children + "</Regions></Config>";
}

bool HavePython()
{
    return !QStandardPaths::findExecutable(QStringLiteral("python3")).isEmpty();
}

::testing::AssertionResult WriteRegionFile(const QString &HostDir, const QByteArray &Regions)
{
    QFile File(HostDir + TRegionConfig::FileName);
    const QByteArray Text = MakeRegionFileWithPython(RegionsXml(Regions));
    if (Text.isEmpty() || !File.open(QIODevice::WriteOnly) || File.write(Text) != Text.size())
        return ::testing::AssertionFailure() << "the region file could not be made";
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult MakeStartableHostFolder(const QString &HostDir, const QByteArray &Regions)
{
    if (auto Made = MakeHostFolder(HostDir, THostFolder::NSRSBH); !Made)
        return Made;
    // Opening for writing creates the host file, which stays empty.
    QFile Host(HostDir + QStringLiteral("morv-host"));
    if (!Host.open(QIODevice::WriteOnly))
        return ::testing::AssertionFailure() << "the host file could not be made";
    return WriteRegionFile(HostDir, Regions);
}

void ExecOnSystemDB(const QString &HostDir, const QString &SQL, const QList<QVariant> &Params)
{
    TdsAdoDBKit Kit;
    QString ErrorText;
    ASSERT_TRUE(Kit.ConnectAccess(HostDir + QStringLiteral("dat/Master.db"), THostFolder::Password, ErrorText, false))
        << ErrorText.toStdString();
    ASSERT_GE(Kit.ExecSQL(SQL, Params, ErrorText), 0) << SQL.toStdString() << ": " << ErrorText.toStdString();
}

QByteArray LoginProof(const QString &HostDir, const QString &UserCode)
{
    TdsAdoDBKit Kit;
    QString ErrorText;
    ResultTable User;
    // Any row count other than 1, including a failed connection or query, gives empty bytes.
    if (!Kit.ConnectAccess(HostDir + QStringLiteral("dat/Master.db"), THostFolder::Password, ErrorText, false)
        || Kit.OpenQuery(User, QStringLiteral("SELECT FPassword FROM S_User WHERE FCode = ?"), TdsParams{UserCode})
            != 1)
        return QByteArray();
    // Row 0, column 0 is the stored FPassword text, returned as UTF-8.
    return User.Text(0, 0).toUtf8();
}
