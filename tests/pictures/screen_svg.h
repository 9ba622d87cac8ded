#pragma once
// A screen image as an SVG picture that looks like the PC text screen: 80x25 cells of 10x20 pixels
// in the 16 VGA colours, text in a monospace font, one glyph a cell, frames and blocks drawn as
// lines and rectangles so that they join whatever the font, and the cursor as an underline.
// Blinking cells are shown in their visible phase: the blink bit is left out of the background.

#include <string>

#include "tests/support/golden_screen.h"

std::string RenderScreenSvg(const test_support::ScreenImage& image);
