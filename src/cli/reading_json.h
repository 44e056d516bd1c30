#pragma once

// A reading as scripts read it: one JSON object, its texts as the worksheet
// shows them and its numbers as JSON numbers; and as text for a terminal.

#include <nlohmann/json.hpp>
#include <string>

#include "cli/headless_reading.h"

namespace qelvora {

// Keys in the order a reader meets them on the worksheet.
using ReadingJson = nlohmann::ordered_json;

// "solar", "lunar", "pillars", "void", "cast", the five hexagrams, "body",
// "use", "relations", and for a moment of 1900 to 2100 "solar_terms" and
// "solar_pillars".
ReadingJson ReadingToJson(const HeadlessReading& reading);

// The same into json, which may hold an earlier reading: its keys and texts
// are overwritten in place, so that many readings in a row build the object's
// shape once rather than once each.
void WriteReadingJson(const HeadlessReading& reading, ReadingJson& json);

// The report's rows, an empty line, then the reading's analysis; UTF-8, a
// line feed after every line.
std::string ReadingToText(const HeadlessReading& reading);

}  // namespace qelvora
