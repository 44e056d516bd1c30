#pragma once

// Inside the journal library: a reading's worksheet fields as the one JSON
// object the journal keeps them in, by control name in the order of Field.

#include <array>
#include <string>
#include <string_view>

#include "worksheet/worksheet.h"

namespace qelvora {

// The field texts in UTF-8, in the order of Field.
using FieldTextsUtf8 = std::array<std::string, kFieldCount>;

// The control names as UTF-8, in the order of Field.
const FieldTextsUtf8& FieldNamesUtf8();
// The fields as the reading's JSON object.
std::string FieldsJson(const FieldTextsUtf8& fields);
// The texts of such an object; empty for a field it lacks, names it does not know passed over.
void ReadFieldsJson(std::string_view json, FieldTextsUtf8& fields);
// Appends the JSON string of UTF-8 text.
void AppendJsonString(std::string& out, std::string_view text);

}  // namespace qelvora
