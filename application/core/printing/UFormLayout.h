#pragma once

#include "UdsReportModel.h"

#include <QDate>
#include <QList>

#include <functional>

// How a form's text looks: the forms' base font is "宋体" 15 units high.
struct TFormLook
{
    TAlignment HAlign = taLeftJustify;
    TdsVAlign VAlign = vaTop;
    double Size = 15;
    bool Bold = false;
    double LineSpacing = 0;
    bool WordWrap = true;
};

// Puts a form's objects on a band at the positions the layouts give (units of 1/96 inch).
class TFormBand
{
public:
    explicit TFormBand(TdsReportBand &Band) : FBand(Band) {}

    TdsReportElement &Text(const QString &Name, double X, double Y, double W, double H, const QString &Text,
                           const TFormLook &Look = {});
    // One character of Text centred in each of Rects.
    TdsReportElement &Cells(const QString &Name, const QList<QRectF> &Rects, const QString &Text,
                            const TFormLook &Look = {});
    TdsReportElement &Picture(const QString &Name, double X, double Y, double W, double H);
    void Rule(double X1, double Y1, double X2, double Y2);
    void HRules(const QList<double> &Ys, double X1, double X2);
    void VRules(const QList<double> &Xs, double Y1, double Y2);
    void Rectangle(double X, double Y, double W, double H);

    // Cells of width W at each of Xs; cells filling the columns between neighbouring Edges.
    static QList<QRectF> Row(const QList<double> &Xs, double Y, double W, double H);
    static QList<QRectF> Between(const QList<double> &Edges, double Y, double H);

private:
    TdsReportElement &Add(TdsElementKind Kind, const QString &Name, const QRectF &Rect, const QString &Text,
                          const TFormLook &Look);

    TdsReportBand &FBand;
};

// An A4 portrait page of a form with equal margins (mm); a bandless page is
// one report-title band as tall as the space between the margins.
TdsReportPage FormPage(const QString &Name, double Margin);
TdsReportBand &BandlessBand(TdsReportPage &Page);

// A picture file's bytes; nothing for a missing file, so its place stays empty.
QByteArray ReadPicture(const QString &FileName);
// Loads the picture named ElementName on each page from FilePattern, whose %1
// is the page number less one: the first page after the form shows picture 1.
std::function<void(TdsReportElement &, int)> PagePictures(const QString &ElementName, const QString &FilePattern);

// The dates the forms print.
QString FillDateText(const QDate &Date);  // "yyyy年mm月dd日"
QString StampDateText(const QDate &Date); // "yyyy 年 mm 月 dd 日"
