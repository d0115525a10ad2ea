#include "ui/forms/data_form_layout.h"

#include "ui/controls/mosaic.h"

#include <QFont>
#include <QWidget>

namespace lorvane::ui {

void SetDataFormFont(QWidget* AForm)
{
    QFont verdana(QStringLiteral("Verdana"));
    verdana.setPointSize(8);
    AForm->setFont(verdana);
}

TUxHorzMosaic* AddMosaicBand(QWidget* AForm, int ATop, int AHeight)
{
    auto* band = new TUxHorzMosaic(AForm);
    band->SetBounds(0, ATop, AForm->width(), AHeight);
    band->SetLeftSize(10);
    band->SetRightSize(10);
    band->SetTransparent(true);
    return band;
}

} // namespace lorvane::ui
