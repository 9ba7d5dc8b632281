/*
 * Supplies print data for refund applications and confirmation tables in two forms. The sample
 * form has ordinary values. In the longest form each text is filled to a GBK byte length. Longest
 * variants start from the sample and overwrite fields. Confirmation variants take their products
 * from the matching refund with zero vouchers. The file also runs zbarimg to decode a QR picture,
 * and frames a .dat record the way such a picture must decode.
 */
#include "TPrintSamples.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace {

TPrintTaxpayer SampleTaxpayer()
{
    TPrintTaxpayer Taxpayer;
    Taxpayer.NSRSBH = u"110108123456789"_s;
    Taxpayer.NSRMC = u"北京华林软件有限公司"_s;
    Taxpayer.ZYCPLWMC = u"软件开发"_s;
    Taxpayer.JBR = u"张三"_s;
    Taxpayer.JYDZ = u"北京市海淀区中关村大街1号"_s;
    Taxpayer.LXDH = u"010-12345678"_s;
    Taxpayer.KHYH = u"中国工商银行海淀支行"_s;
    Taxpayer.KHYHZH = u"0200001234567890"_s;
    Taxpayer.JXSE_FTBZ = u"1"_s;
    return Taxpayer;
}

// Text filled up with Chinese characters to Bytes bytes of GBK.
QString GbkText(const QString &Start, int Bytes)
{
    const QString Filler = u"华林软件开发有限公司国际技术服务中心财务管理系统"_s;
    QString Text = Start;
    int Length = 0;
    // Counts ASCII as 1 byte and any other character as 2, as GBK stores Chinese characters. For
    // example, "北京" counts 4.
    for (const QChar Char : Start)
        Length += Char.unicode() < 0x80 ? 1 : 2;
    // Appends 2-byte filler characters while they still fit. For "欧阳" (4) and Bytes 10, three
    // fillers bring the length to exactly 10.
    for (qsizetype Index = 0; Length + 2 <= Bytes; ++Index, Length += 2)
        Text += Filler.at(Index % Filler.size());
    // An odd remainder is closed with an ASCII '9'. "京DGY-2011-" counts 11; nineteen fillers reach
    // 49, then '9' makes 50. A Start already longer than Bytes comes back unchanged.
    if (Length < Bytes)
        Text += u'9';
    return Text;
}

TPrintTaxpayer LongestTaxpayer()
{
    TPrintTaxpayer Taxpayer = SampleTaxpayer();
    Taxpayer.NSRMC = GbkText(u"北京"_s, 60);
    Taxpayer.JBR = GbkText(u"欧阳"_s, 10);
    Taxpayer.JYDZ = GbkText(u"北京市海淀区"_s, 50);
    Taxpayer.LXDH = u"0755-8888999912"_s;
    Taxpayer.KHYH = GbkText(u"中国工商银行"_s, 60);
    Taxpayer.KHYHZH = u"6222020200012345678901234"_s;
    return Taxpayer;
}

} // namespace

bool HasZbar()
{
    return !QStandardPaths::findExecutable(u"zbarimg"_s).isEmpty();
}

QByteArray DecodeQR(const QString &FileName)
{
    QProcess Process;
    // "--raw" prints only the decoded data without the symbology prefix, and "-Sbinary" asks zbar
    // for the bytes as stored.
    Process.start(u"zbarimg"_s, {u"--raw"_s, u"-q"_s, u"-Sbinary"_s, FileName});
    // Waits up to 60 seconds. If zbarimg is missing or times out, the result is whatever was read,
    // possibly empty.
    Process.waitForFinished(60000);
    QByteArray Bytes = Process.readAllStandardOutput();
    // Only one trailing line break is removed. Any others remain part of the data.
    if (Bytes.endsWith('\n'))
        Bytes.chop(1);
    return Bytes;
}

QByteArray FramedDat(const QString &DatFileName)
{
    QFile File(DatFileName);
    // An unreadable file gives empty bytes, which no decoded picture will equal.
    return File.open(QIODevice::ReadOnly) ? "<BEGIN>%$#" + File.readAll() + "<END>" : QByteArray();
}

TRefundPrintData SampleRefund(int Products, int Vouchers)
{
    TRefundPrintData Data;
    Data.Taxpayer = SampleTaxpayer();
    Data.SKSSQ = u"2011-09"_s;
    Data.TSZL = u"软件产品"_s;
    Data.TSYY = u"软件产品增值税实际税负超过3%的部分即征即退"_s;
    Data.HasAmounts = true;
    Data.Amounts[0] = {u"1000"_s, u"170"_s, u"50"_s, u"0"_s, u"120"_s, u"120"_s, QString()};
    Data.Amounts[1] = {u"800"_s, u"136"_s, u"40"_s, u"0"_s, u"96"_s, u"96"_s, u"72"_s};
    for (int Index = 1; Index <= Vouchers; ++Index)
        Data.Vouchers.append({u"增值税"_s, u"10101"_s, u"3201%1"_s.arg(Index), QString::number(Index * 100 + 0.5)});
    for (int Index = 1; Index <= Products; ++Index) {
        TRefundProduct Product;
        Product.RJID = Index;
        Product.SQRJMC = u"华林财务软件V%1.0"_s.arg(Index);
        Product.JCZMZH = u"检字%1号"_s.arg(Index);
        Product.JCJGMC = u"软件评测中心"_s;
        // The number is padded to four digits, so product 3 gets "京DGY-2011-0003".
        Product.CPZSZH = u"京DGY-2011-%1"_s.arg(Index, 4, 10, QChar(u'0'));
        // Only the first product has an empty issuer, so both the empty and the filled case are
        // printed.
        Product.CPZSBM = Index == 1 ? QString() : u"北京市经济和信息化委员会"_s;
        Product.ZZQZSZH = u"软著登字第%1号"_s.arg(1000 + Index);
        Product.ZZQZSBM = u"国家版权局"_s;
        Data.Products.append(Product);
    }
    Data.Today = QDate(2011, 10, 8);
    return Data;
}

TConfirmPrintData SampleConfirmation(int Products)
{
    TConfirmPrintData Data;
    Data.Taxpayer = SampleTaxpayer();
    // Zero vouchers are asked for because only the refund's products are used. Each row takes the
    // name and the three combined texts each product yields.
    for (const auto &Product : SampleRefund(Products, 0).Products)
        Data.Products.append({Product.SQRJMC, Product.JCZHJG(), Product.CPZSZHBM(), Product.ZZQZHBM()});
    Data.Today = QDate(2011, 10, 8);
    return Data;
}

TRefundPrintData LongestRefund(int Products, int Vouchers)
{
    TRefundPrintData Data = SampleRefund(Products, Vouchers);
    Data.Taxpayer = LongestTaxpayer();
    // The refund reason is filled to 255 GBK bytes.
    Data.TSYY = GbkText(u"软件产品增值税实际税负超过3%的部分即征即退，"_s, 255);
    const QString Largest = u"99999999.99"_s;
    // Every column of both amount rows becomes 99999999.99, the 10-digit amount.
    for (auto &Row : Data.Amounts)
        Row = {Largest, Largest, Largest, Largest, Largest, Largest, Largest};
    // The 16-digit prefix plus a two-digit index makes an 18-digit ticket. Index 0 ends in "00".
    for (qsizetype Index = 0; Index < Data.Vouchers.size(); ++Index)
        Data.Vouchers[Index] = {u"增值税"_s, u"101010101010"_s, u"3201234567890123%1"_s.arg(Index, 2, 10, QChar(u'0')),
                                Largest};
    for (auto &Product : Data.Products) {
        Product.SQRJMC = GbkText(u"华林企业资源计划（Professional Edition）V5.0"_s, 200);
        Product.JCZMZH = GbkText(u"国软检（"_s, 50);
        Product.JCJGMC = GbkText(u"中国软件评测中心"_s, 100);
        Product.CPZSZH = GbkText(u"京DGY-2011-"_s, 50);
        Product.CPZSBM = u"Kestrow市经济和信息化委员会"_s;
        Product.ZZQZSZH = GbkText(u"软著登字第"_s, 50);
        Product.ZZQZSBM = u"中华人民共和国国家版权局"_s;
    }
    return Data;
}

TConfirmPrintData LongestConfirmation(int Products)
{
    TConfirmPrintData Data;
    Data.Taxpayer = LongestTaxpayer();
    // Builds from LongestRefund rather than SampleRefund, so the products carry their filled
    // texts.
    for (const auto &Product : LongestRefund(Products, 0).Products)
        Data.Products.append({Product.SQRJMC, Product.JCZHJG(), Product.CPZSZHBM(), Product.ZZQZHBM()});
    Data.Today = QDate(2011, 10, 8);
    return Data;
}
