#pragma once

class QWidget;

namespace lorvane::ui {

class TUxHorzMosaic;

// The data forms' own look: Verdana 8 for the form and its children.
void SetDataFormFont(QWidget* AForm);
// A mosaic band across the form at ATop, AHeight high, with 10-pixel end
// pieces and a transparent background.
TUxHorzMosaic* AddMosaicBand(QWidget* AForm, int ATop, int AHeight);

} // namespace lorvane::ui
