#include "USystemBiz.h"

#include "UGlobal.h"
#include "UTaxpayer.h"
#include "UdsAdoDBKit.h"
#include "UdsDialogs.h"
#include "UdsErrors.h"
#include "UdsIOUtils.h"
#include "UdsResultTable.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

const QString BackupFilter = u"数据备份文件 (*.bak)"_s;

// The dialog's default extension: a name typed without one gets ".bak".
QString WithBackupSuffix(const QString &FileName)
{
    return QFileInfo(FileName).suffix().isEmpty() ? FileName + u".bak"_s : FileName;
}

bool SameFile(const QString &Left, const QString &Right)
{
    const QString Canonical = QFileInfo(Left).canonicalFilePath();
    return !Canonical.isEmpty() && Canonical == QFileInfo(Right).canonicalFilePath();
}

QString TaxpayerDBFile()
{
    return Global().PathInfo->GetTaxpayerDBFile();
}

} // namespace

QString TSystemBiz::ProposedBackupName(const QString &DBFile, const QDateTime &At)
{
    return TdsIOUtils::ExtractFileTitle(DBFile, false) + u'_' + At.toString(u"yyyyMMddHHmmss"_s) + u".bak"_s;
}

bool TSystemBiz::CopyWhole(const QString &Source, const QString &Target, QString &ErrorText,
                           std::function<bool(const QString &CopyFile, QString &ErrorText)> CheckCopy)
{
    return TdsIOUtils::CopyFileWhole(Source, Target, ErrorText, {StepFails, std::move(CheckCopy)});
}

bool TSystemBiz::IsIntactDatabase(const QString &FileName, QString &ErrorText)
{
    TdsAdoDBKit Kit;
    if (!Kit.ConnectReadOnly(FileName, Global().PathInfo->GetDBPassword(), ErrorText))
        return false;
    ResultTable Result;
    if (Kit.OpenQuery(Result, u"PRAGMA integrity_check"_s, TdsParams(), false) == 1 && Result.Text(0, 0) == u"ok"_s)
        return true;
    ErrorText = u"复制出的数据库文件未通过完整性检查，请检查磁盘后重试。"_s;
    return false;
}

void TSystemBiz::Backup()
{
    const QString DBFile = TaxpayerDBFile();
    const QString Chosen = TdsDialogs::GetSaveFileName(
        u"数据备份"_s, ProposedBackupName(DBFile, QDateTime::currentDateTime()), BackupFilter);
    if (Chosen.isEmpty())
        return;
    const QString FileName = WithBackupSuffix(Chosen);
    QCoreApplication::processEvents();
    if (SameFile(FileName, DBFile)) {
        TdsDialogs::ShowMessage(u"不能把数据备份到正在使用的数据库文件上，请另选一个文件！"_s, mkWarning);
        return;
    }
    if (QFileInfo::exists(FileName) && TdsDialogs::Confirm(u"备份文件已经存在，是否要将其覆盖？"_s, mkWarning) != IDYES)
        return;

    // Closed, so that the copy holds no half-written transaction.
    Global().DBKit->Close();
    QString ErrorText;
    const bool Copied = CopyWhole(DBFile, FileName, ErrorText);
    Global().OpenTaxpayerDB(DBFile);
    if (Copied)
        TdsDialogs::ShowMessage(u"数据备份成功！"_s);
    else
        TdsDialogs::ShowMessage(u"数据备份失败，原有的文件没有改动，请另选一个位置重试。\r\n\r\n"_s + ErrorText,
                                mkError);
}

bool TSystemBiz::CheckBackupFile(const QString &FileName)
{
    TdsAdoDBKit Kit;
    QString Number;
    try {
        QString ErrorText;
        if (!Kit.ConnectReadOnly(FileName, Global().PathInfo->GetDBPassword(), ErrorText))
            throw EdsError(ErrorText);
        SQL = u"PRAGMA integrity_check"_s;
        if (Kit.OpenQuery(DataTable, SQL, true) < 1 || DataTable.Text(0, 0) != u"ok"_s)
            throw EdsError(SQL);
        SQL = u"SELECT COUNT(*) FROM DBVerInfo"_s;
        Kit.OpenQuery(DataTable, SQL, true);
        SQL = u"SELECT NSRSBH FROM QYXX"_s;
        if (Kit.OpenQuery(DataTable, SQL, true) > 0)
            Number = DataTable.Text(0, 0);
    } catch (const EdsError &) {
        TdsDialogs::ShowMessage(u"您选择了无效的数据备份文件！"_s, mkError);
        return false;
    }
    if (Number != Global().Taxpayer->NSRSBH) {
        TdsDialogs::ShowMessage(u"纳税人识别号不一致！"_s, mkWarning);
        return false;
    }
    return true;
}

bool TSystemBiz::Restore()
{
    if (TdsDialogs::Confirm(u"您正准备恢复备份数据。\r\n\r\n本操作一旦执行，无法撤消。请确认已经进行了有效的备份！\r\n"
                            "您确定要继续吗？"_s,
                            mkWarning)
        != IDYES)
        return false;
    const QString FileName = TdsDialogs::GetOpenFileName(u"数据恢复"_s, QString(), BackupFilter);
    if (FileName.isEmpty())
        return false;
    const QString DBFile = TaxpayerDBFile();
    if (SameFile(FileName, DBFile)) {
        TdsDialogs::ShowMessage(u"您选择的是正在使用的数据库文件，请选择一个数据备份文件！"_s, mkWarning);
        return false;
    }
    if (!CheckBackupFile(FileName))
        return false;

    // The rename needs the live file closed cleanly: no transaction, no journal.
    Global().DBKit->Close();
    QString ErrorText;
    const bool Replaced = CopyWhole(FileName, DBFile, ErrorText, &TSystemBiz::IsIntactDatabase);
    Global().OpenTaxpayerDB(DBFile);
    if (!Replaced) {
        TdsDialogs::ShowMessage(u"数据恢复失败，当前数据没有改动。\r\n\r\n"_s + ErrorText, mkError);
        return false;
    }
    TdsDialogs::ShowMessage(u"数据恢复成功，单击“确定”系统将重新登录！"_s);
    return true;
}
