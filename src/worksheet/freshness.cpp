#include "worksheet/freshness.h"

#include <algorithm>
#include <span>

#include "worksheet/worksheet.h"

namespace qelvora {
namespace {

// A value a result is computed from: a field's text, or one of the values the
// four-pillars command leaves for the casts. The casts read the year branch
// and the hour from those, not from Text1 and Text17, so a pillar typed by
// hand changes nothing a cast computes from.
enum class Shared : std::uint8_t { None, YearBranch, HourBranchNo };

struct Input {
  constexpr Input(Field f) : field(f) {}
  constexpr Input(Shared s) : shared(s) {}
  Field field = Field::Text1;
  Shared shared = Shared::None;
};

constexpr Field kLunarDate[] = {Field::Text10, Field::Text11, Field::Text12};
constexpr Input kFromGregorianDate[] = {Field::Text13, Field::Text14, Field::Text15};

constexpr Field kPillars[] = {Field::Text1, Field::Text2, Field::Text3,  Field::Text4,
                              Field::Text5, Field::Text6, Field::Text17, Field::Text19};
constexpr Input kFromLunarAndGregorianDateAndHour[] = {Field::Text10, Field::Text11, Field::Text13,
                                                       Field::Text14, Field::Text15, Field::Text16};

constexpr Field kCast[] = {Field::Text20,   Field::Text21,   Field::Combo2_0, Field::Combo2_1, Field::Combo2_2,
                           Field::Combo2_3, Field::Combo2_4, Field::Combo2_5, Field::Combo3_0, Field::Combo3_1,
                           Field::Combo3_2, Field::Combo3_3, Field::Combo3_4, Field::Combo3_5};
constexpr Input kFromChosenNumbersAndHour[] = {Field::Combo1_0, Field::Combo1_1, Field::Text17, Shared::HourBranchNo};

// The cast from the date also writes the two numbers it works out.
constexpr Field kCastWithNumbers[] = {Field::Text20,   Field::Text21,   Field::Combo2_0, Field::Combo2_1,
                                      Field::Combo2_2, Field::Combo2_3, Field::Combo2_4, Field::Combo2_5,
                                      Field::Combo3_0, Field::Combo3_1, Field::Combo3_2, Field::Combo3_3,
                                      Field::Combo3_4, Field::Combo3_5, Field::Combo1_0, Field::Combo1_1};
constexpr Input kFromLunarDateYearBranchAndHour[] = {Field::Text11, Field::Text12, Field::Text17, Shared::YearBranch,
                                                     Shared::HourBranchNo};

struct Row {
  Computation computation;
  std::size_t record;  // the two casts share one
  std::span<const Field> results;
  std::span<const Input> inputs;
};

constexpr Row kRows[] = {
    {Computation::LunarDate, 0, kLunarDate, kFromGregorianDate},
    {Computation::FourPillars, 1, kPillars, kFromLunarAndGregorianDateAndHour},
    {Computation::CastFromChosenNumbers, 2, kCast, kFromChosenNumbersAndHour},
    {Computation::CastFromDateAndHour, 2, kCastWithNumbers, kFromLunarDateYearBranchAndHour},
};

constexpr const Row& RowOf(Computation computation) { return kRows[static_cast<std::size_t>(computation)]; }
static_assert(RowOf(Computation::CastFromDateAndHour).computation == Computation::CastFromDateAndHour);

bool Contains(std::span<const Field> fields, Field field) {
  return std::find(fields.begin(), fields.end(), field) != fields.end();
}

std::u16string ValueOf(const Input& input, const Worksheet& sheet) {
  switch (input.shared) {
    case Shared::YearBranch: return sheet.Vars().YearBranch;
    case Shared::HourBranchNo: return NumberToText(sheet.Vars().HourBranchNo);
    case Shared::None: break;
  }
  return sheet.Text(input.field);
}

}  // namespace

void Freshness::Completed(Computation computation, const Worksheet& sheet) {
  const Row& row = RowOf(computation);
  Record record{computation, {}, false};
  record.inputs.reserve(row.inputs.size());
  for (const Input& input : row.inputs) record.inputs.push_back(ValueOf(input, sheet));
  records_[row.record] = std::move(record);
}

void Freshness::Overwritten(Field field) {
  for (std::optional<Record>& record : records_) {
    if (record && Contains(RowOf(record->computation).results, field)) record->overwritten = true;
  }
}

bool Freshness::IsStale(const Record& record, const Worksheet& sheet) const {
  if (record.overwritten) return true;
  const std::span<const Input> inputs = RowOf(record.computation).inputs;
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    if (ValueOf(inputs[i], sheet) != record.inputs[i]) return true;
  }
  return false;
}

bool Freshness::IsOutOfDate(Field field, const Worksheet& sheet) const {
  for (const std::optional<Record>& record : records_) {
    if (record && Contains(RowOf(record->computation).results, field)) return IsStale(*record, sheet);
  }
  return false;
}

std::vector<Field> Freshness::OutOfDateFields(const Worksheet& sheet) const {
  std::vector<Field> fields;
  for (const std::optional<Record>& record : records_) {
    if (!record || !IsStale(*record, sheet)) continue;
    const std::span<const Field> results = RowOf(record->computation).results;
    fields.insert(fields.end(), results.begin(), results.end());
  }
  return fields;
}

bool Freshness::AnyOutOfDate(const Worksheet& sheet) const {
  return std::any_of(records_.begin(), records_.end(),
                     [&](const std::optional<Record>& record) { return record && IsStale(*record, sheet); });
}

}  // namespace qelvora
