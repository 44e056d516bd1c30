#pragma once

// The printed page of a reading as the command line writes it:
// qelvora-cli --pdf FILE. Needs no display.

#include <iosfwd>
#include <string_view>

#include "printed_reading/printed_reading.h"

namespace qelvora {

// Writes the page as PDF to file (the argument's bytes, PathOfArgument), or to
// out when file is "-". A program without a QGuiApplication gets one for the
// while, which the fonts need: on Qt's offscreen platform, so no display is
// needed (on Windows on its own platform, which needs none and knows the
// system's fonts); Qt's own warnings stay off err meanwhile. Returns 0 when
// the PDF was written; 1 when it was not, with the message on err, as the
// command line's exit statuses have it.
int WritePdfCommand(const PrintedReading& page, std::string_view file, std::ostream& out, std::ostream& err);

}  // namespace qelvora
