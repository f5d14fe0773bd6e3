#pragma once

// The launcher's dialogs keep their sizes and places as numbers in units of
// their font, so that they grow with it: a unit is a quarter of the font's
// average character width across and an eighth of its height down.
struct DialogBaseUnits {
    int width = 0;   // average character width, pixels
    int height = 0;  // character height, pixels
};

struct DialogRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// Rounded to the nearest pixel, halves away from zero, so that a layout's
// neighbouring edges meet.
int HorizontalPixels(int dialogUnits, DialogBaseUnits base);
int VerticalPixels(int dialogUnits, DialogBaseUnits base);
DialogRect ToPixels(const DialogRect& dialogUnits, DialogBaseUnits base);
