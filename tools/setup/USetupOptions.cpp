/*
 * Turns morv-setup's command line into TSetupOptions, refusing with a message before anything is
 * written. Region settings come either from --region-id together with --region-code, built into a
 * one-region XML, or from a checked XML file. With neither, the host folder must already hold the
 * region file. The admin password and taxpayer IDs are checked, and a repeated taxpayer ID is kept
 * once, in the order first given.
 */
#include "USetupOptions.h"

#include "UGlobal.h"
#include "URegionConfig.h"
#include "UdsErrors.h"

#include <QCommandLineParser>
#include <QDir>
#include <QDomDocument>
#include <QFile>

using namespace Qt::StringLiterals;

namespace {

// The password edits of the program take at most this many characters.
constexpr int MaxPasswordLength = 10;

// Builds Config/Regions/Region with the two attributes and an empty Options child, indented by two
// spaces. For example, ID 11 and Code 1100 give a single Region element with ID="11" Code="1100".
QByteArray RegionXmlFromOptions(const QString &ID, const QString &Code)
{
    QDomDocument Document;
    Document.appendChild(Document.createProcessingInstruction(u"xml"_s, u"version=\"1.0\" encoding=\"UTF-8\""_s));
    QDomElement Root = Document.createElement(u"Config"_s);
    QDomElement Regions = Document.createElement(u"Regions"_s);
    QDomElement Region = Document.createElement(u"Region"_s);
    Region.setAttribute(u"ID"_s, ID);
    Region.setAttribute(u"Code"_s, Code);
    Region.appendChild(Document.createElement(u"Options"_s));
    Regions.appendChild(Region);
    Root.appendChild(Regions);
    Document.appendChild(Root);
    return Document.toByteArray(2);
}

// Every region the program relies on carries an ID and a Code.
bool ReadRegionXmlFile(const QString &FileName, QByteArray &Xml, QString &Message)
{
    QFile File(FileName);
    if (!File.open(QIODevice::ReadOnly)) {
        Message = u"无法读取区域文件“%1”：%2"_s.arg(FileName, TdsErrors::FileErrorText(File));
        return false;
    }
    // The size is checked before reading, so an oversized file is never loaded.
    if (File.size() > TRegionConfig::MaxFileSize) {
        Message = u"区域文件“%1”过大，请检查是否选错了文件。"_s.arg(FileName);
        return false;
    }
    Xml = File.readAll();
    QDomDocument Document;
    QString Error;
    int Line = 0;
    if (!Document.setContent(Xml, &Error, &Line)) {
        Message = u"区域文件“%1”不是有效的XML（第%2行）：%3"_s.arg(FileName).arg(Line).arg(Error);
        return false;
    }
    // A missing Regions element gives a null element whose first child is null too, so the loop
    // runs zero times and the Count test reports it.
    const QDomElement Regions = Document.documentElement().firstChildElement(u"Regions"_s);
    int Count = 0;
    // Every child element of Regions is checked, whatever its tag. Count goes up only after an
    // element passes.
    for (QDomElement Region = Regions.firstChildElement(); !Region.isNull();
         Region = Region.nextSiblingElement(), ++Count)
        if (!Region.hasAttribute(u"ID"_s) || !Region.hasAttribute(u"Code"_s)) {
            Message = u"区域文件“%1”中的区域<%2>缺少ID或Code属性，请补全后重试。"_s.arg(FileName, Region.tagName());
            return false;
        }
    if (Count == 0) {
        Message = u"区域文件“%1”的根元素下没有Regions元素或其中没有区域，请检查文件内容。"_s.arg(FileName);
        return false;
    }
    return true;
}

bool CheckAdminPassword(const QString &Password, QString &Message)
{
    // Message is set only on failure, so the result depends on it arriving empty, as it does from
    // ParseSetupOptions.
    if (Password.isEmpty())
        Message = u"--admin-password 不能为空；不给出此选项时会生成随机密码。"_s;
    else if (Password.size() > MaxPasswordLength)
        Message = u"--admin-password 最多%1个字符，请换一个较短的密码。"_s.arg(MaxPasswordLength);
    return Message.isEmpty();
}

} // namespace

bool ParseSetupOptions(const QStringList &Arguments, TSetupOptions &Options, QString &Message, bool &HelpShown)
{
    QCommandLineParser Parser;
    Parser.setApplicationDescription(
        u"建立或补全MORV的主机文件夹：MORV.ini、Config.vqk、dat/Master.db 和各纳税人的 dat/<纳税人识别号>/MORV.db。"
        "已有的数据库不会被覆盖，可以重复运行。"_s);
    const QCommandLineOption Help(QStringList{u"h"_s, u"help"_s}, u"显示本帮助。"_s);
    const QCommandLineOption DBPassword(u"db-password"_s, u"MORV.ini 中尚无数据库密码时写入的密码（默认 qelwomd）。"_s,
                                        u"密码"_s);
    const QCommandLineOption AdminPassword(
        u"admin-password"_s, u"新建系统数据库时预置用户 sa 的密码（默认随机生成并只显示一次）。"_s, u"密码"_s);
    const QCommandLineOption RegionID(u"region-id"_s, u"区域标识：纳税人识别号的前缀。"_s, u"标识"_s);
    const QCommandLineOption RegionCode(u"region-code"_s, u"区域代码。"_s, u"代码"_s);
    const QCommandLineOption RegionXml(u"region-xml"_s, u"从XML文件取区域配置（根元素下含Regions）。"_s, u"文件"_s);
    const QCommandLineOption Taxpayer(u"taxpayer"_s, u"为该纳税人识别号建立数据库；可重复。"_s, u"纳税人识别号"_s);
    Parser.addOptions({Help, DBPassword, AdminPassword, RegionID, RegionCode, RegionXml, Taxpayer});
    Parser.addPositionalArgument(u"主机文件夹"_s, u"要建立或补全的主机文件夹。"_s);

    // HelpShown is reset first, so a refused parse never reads as help.
    HelpShown = false;
    if (!Parser.parse(Arguments)) {
        Message = Parser.errorText() + u"\n用 --help 查看用法。"_s;
        return false;
    }
    // Help takes precedence over all the later checks, even when no folder is given.
    if (Parser.isSet(Help)) {
        HelpShown = true;
        Message = Parser.helpText();
        return true;
    }
    const QStringList Positional = Parser.positionalArguments();
    if (Positional.size() != 1) {
        Message =
            u"请给出一个主机文件夹，例如：morv-setup --taxpayer 110101 --region-id 11 --region-code 1100 /opt/morv\n用 --help 查看用法。"_s;
        return false;
    }
    // The folder is made absolute against the working directory; the added slash lets callers
    // append file names directly.
    Options.HostDir = QDir(Positional[0]).absolutePath() + u'/';

    if (Parser.isSet(DBPassword))
        Options.DBPassword = Parser.value(DBPassword);
    if (Parser.isSet(AdminPassword)) {
        if (!CheckAdminPassword(Parser.value(AdminPassword), Message))
            return false;
        Options.AdminPassword = Parser.value(AdminPassword);
    }

    // Either region option on its own counts here, so mixing it with --region-xml, or leaving out
    // its partner, is refused.
    const bool ByOptions = Parser.isSet(RegionID) || Parser.isSet(RegionCode);
    if (ByOptions && Parser.isSet(RegionXml)) {
        Message = u"--region-xml 不能与 --region-id/--region-code 同时使用，请只选一种方式。"_s;
        return false;
    }
    if (ByOptions && !(Parser.isSet(RegionID) && Parser.isSet(RegionCode))) {
        Message = u"--region-id 和 --region-code 必须一起给出。"_s;
        return false;
    }
    if (ByOptions)
        Options.RegionXml = RegionXmlFromOptions(Parser.value(RegionID), Parser.value(RegionCode));
    else if (Parser.isSet(RegionXml) && !ReadRegionXmlFile(Parser.value(RegionXml), Options.RegionXml, Message))
        return false;
    // With no new region XML, the region file must already exist, or the folder would be left
    // without one.
    if (Options.RegionXml.isEmpty() && !QFile::exists(Options.HostDir + TRegionConfig::FileName)) {
        Message = u"主机文件夹中还没有区域文件 %1，请用 --region-id 和 --region-code 或 --region-xml 给出区域。"_s.arg(
            TRegionConfig::FileName);
        return false;
    }

    // values returns each --taxpayer in command-line order, and a later duplicate is dropped.
    for (const QString &ID : Parser.values(Taxpayer)) {
        if (!TPathInfo::IsValidTaxpayerNumber(ID)) {
            Message = u"纳税人识别号“%1”无效：只能由英文字母和数字组成。"_s.arg(ID);
            return false;
        }
        if (!Options.TaxpayerIDs.contains(ID))
            Options.TaxpayerIDs << ID;
    }
    return true;
}
