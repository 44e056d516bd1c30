#pragma once

// The windows include their Qt texts, faces and grey from here; the header
// itself is shared with the printed page, which has no widgets.
#include "qt_text/qt_text.h"
