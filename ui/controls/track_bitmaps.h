#pragma once

#include <QPixmap>

namespace lorvane::ui {

// The two track grooves of the control library, loaded once at start-up and
// kept until the program ends. Main thread only.
void StartTrackBitmaps();
// Null before StartTrackBitmaps.
const QPixmap& VerTrackBitmap();
const QPixmap& HrzTrackBitmap();
// Drops both (tests; the program keeps them to the end).
void ResetTrackBitmaps();

} // namespace lorvane::ui
