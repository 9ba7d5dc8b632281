#pragma once

#include "UBusinessForm.h"

class QLabel;
class QPushButton;

// The About box: the program's picture, its title and version.
class TAboutForm : public TBusinessForm
{
    Q_OBJECT

public:
    explicit TAboutForm(QWidget *Parent = nullptr);

    QLabel *CnWaterImage1;
    QLabel *Label2;
    QLabel *lblVersion;
    QPushButton *BitBtn1;
};
