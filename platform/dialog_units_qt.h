#pragma once

#include <QFont>
#include <QRect>

#include "platform/dialog_units.h"

// The units of a font for the dialogs' layouts: the average width of the
// Latin letters and the line height.
DialogBaseUnits BaseUnitsOf(const QFont& font);

// A rectangle of a dialog template, in pixels for `base`.
QRect TemplateRectInPixels(const DialogRect& dialogUnits, DialogBaseUnits base);
