/*
 * Builds the About box: a 32-pixel icon from the resources, the fixed title and the global version
 * string in one row, and one button that closes the box.
 */
#include "UAboutForm.h"

#include "UGlobal.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TAboutForm::TAboutForm(QWidget *Parent)
    : TBusinessForm(Parent),
      CnWaterImage1(Named(new QLabel(this), u"CnWaterImage1"_s)),
      Label2(Named(new QLabel(u"Hollin软件退税系统 V"_s, this), u"Label2"_s)),
      lblVersion(Named(new QLabel(Global().Version, this), u"lblVersion"_s)),
      BitBtn1(Named(new QPushButton(u"确定"_s, this), u"BitBtn1"_s))
{
    setWindowTitle(u"关于"_s);
    CnWaterImage1->setPixmap(QIcon(u":/icons/MORV.svg"_s).pixmap(32, 32));

    auto *Title = new QHBoxLayout;
    // Zero spacing joins the title and version labels into one line of text; the gap after the
    // picture is added on its own.
    Title->setSpacing(0);
    Title->addWidget(CnWaterImage1);
    Title->addSpacing(16);
    Title->addWidget(Label2);
    Title->addWidget(lblVersion);
    Title->addStretch();
    auto *Buttons = new QHBoxLayout;
    Buttons->addStretch();
    Buttons->addWidget(BitBtn1);
    auto *Layout = new QVBoxLayout(this);
    Layout->setContentsMargins(16, 16, 16, 12);
    Layout->addLayout(Title);
    Layout->addStretch();
    Layout->addLayout(Buttons);
    resize(340, 120);

    // The only button rejects, so showing the box returns QDialog::Rejected.
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::reject);
}
