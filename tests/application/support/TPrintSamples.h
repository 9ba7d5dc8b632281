#pragma once

#include "UPrintData.h"

#include <QByteArray>
#include <QString>

// The bytes zbarimg reads from a picture (PNG, BMP...), without its closing line
// break; empty when it finds no code. HasZbar: the program is there.
bool HasZbar();
QByteArray DecodeQR(const QString &FileName);
// What a picture of the report folder must decode to: its .dat record, framed.
QByteArray FramedDat(const QString &DatFileName);

// A refund application with Products products and Vouchers vouchers of 100.5,
// 200.5, ...; Chinese names, one empty issuer.
TRefundPrintData SampleRefund(int Products, int Vouchers);
// A confirmation table of Products ticked products.
TConfirmPrintData SampleConfirmation(int Products);

// The same with every text as long as its dialog accepts (GBK bytes), Chinese
// where a field takes it, 18-digit tickets and 10-digit amounts.
TRefundPrintData LongestRefund(int Products, int Vouchers);
TConfirmPrintData LongestConfirmation(int Products);
