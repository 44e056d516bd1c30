#include "worksheet/freshness.h"

#include <algorithm>
#include <span>

#include "worksheet/worksheet.h"

namespace qelvora {
namespace {

// A value a result is computed from: a field's text, one of the values the
// four-pillars command leaves for the casts, or the method and inputs a cast
// by method keeps. The casts read the year branch and the hour from those,
// not from Text1 and Text17, so a pillar typed by hand changes nothing a cast
// computes from.
enum class Shared : std::uint8_t { None, YearBranch, HourBranchNo, MethodAndInputs };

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

// The cast from the date and the casts by method also write the two numbers they work out.
constexpr Field kCastWithNumbers[] = {Field::Text20,   Field::Text21,   Field::Combo2_0, Field::Combo2_1,
                                      Field::Combo2_2, Field::Combo2_3, Field::Combo2_4, Field::Combo2_5,
                                      Field::Combo3_0, Field::Combo3_1, Field::Combo3_2, Field::Combo3_3,
                                      Field::Combo3_4, Field::Combo3_5, Field::Combo1_0, Field::Combo1_1};
constexpr Input kFromLunarDateYearBranchAndHour[] = {Field::Text11, Field::Text12, Field::Text17, Shared::YearBranch,
                                                     Shared::HourBranchNo};
constexpr Input kFromMethodInputs[] = {Shared::MethodAndInputs};
constexpr Input kFromMethodInputsAndHour[] = {Shared::MethodAndInputs, Field::Text17, Shared::HourBranchNo};

struct Row {
  Computation computation;
  std::size_t record;  // every cast shares one
  std::span<const Field> results;
  std::span<const Input> inputs;
};

// A record's inputs are results of records before it, or of its own (a cast
// from the numbers another cast worked out), so one pass in this order finds
// which records rest on a result out of date.
constexpr Row kRows[] = {
    {Computation::LunarDate, 0, kLunarDate, kFromGregorianDate},
    {Computation::FourPillars, 1, kPillars, kFromLunarAndGregorianDateAndHour},
    {Computation::CastFromChosenNumbers, 2, kCast, kFromChosenNumbersAndHour},
    {Computation::CastFromDateAndHour, 2, kCastWithNumbers, kFromLunarDateYearBranchAndHour},
    {Computation::CastByMethod, 2, kCastWithNumbers, kFromMethodInputs},
    {Computation::CastByMethodAndHour, 2, kCastWithNumbers, kFromMethodInputsAndHour},
};

constexpr const Row& RowOf(Computation computation) { return kRows[static_cast<std::size_t>(computation)]; }
static_assert(RowOf(Computation::CastByMethodAndHour).computation == Computation::CastByMethodAndHour);

constexpr bool Contains(std::span<const Field> fields, Field field) {
  return std::find(fields.begin(), fields.end(), field) != fields.end();
}

// Whether a value the producer computes is an input of the consumer: one of
// its result fields, or the values the four pillars leave for the casts.
constexpr bool Feeds(const Row& producer, const Row& consumer) {
  return std::ranges::any_of(consumer.inputs, [&](const Input& input) {
    if (input.shared == Shared::YearBranch || input.shared == Shared::HourBranchNo) {
      return producer.computation == Computation::FourPillars;
    }
    return input.shared == Shared::None && Contains(producer.results, input.field);
  });
}

constexpr bool FedByNoLaterRecord() {
  for (const Row& producer : kRows) {
    for (const Row& consumer : kRows) {
      if (Feeds(producer, consumer) && producer.record > consumer.record) return false;
    }
  }
  return true;
}
static_assert(FedByNoLaterRecord());

std::u16string ValueOf(const Input& input, const Worksheet& sheet) {
  const Variables& vars = sheet.Vars();
  switch (input.shared) {
    case Shared::YearBranch: return vars.YearBranch;
    case Shared::HourBranchNo: return NumberToText(vars.HourBranchNo);
    case Shared::MethodAndInputs: return vars.CastMethod + u'\n' + vars.CastInputs + u'\n' + vars.CastCounts;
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

bool Freshness::InputsChanged(const Record& record, const Worksheet& sheet) const {
  const std::span<const Input> inputs = RowOf(record.computation).inputs;
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    if (ValueOf(inputs[i], sheet) != record.inputs[i]) return true;
  }
  return false;
}

std::array<bool, 3> Freshness::StaleRecords(const Worksheet& sheet) const {
  std::array<bool, 3> stale{};
  for (std::size_t i = 0; i < records_.size(); ++i) {
    if (!records_[i]) continue;
    const Row& row = RowOf(records_[i]->computation);
    bool rests_on_stale = false;
    for (std::size_t earlier = 0; earlier < i; ++earlier) {
      rests_on_stale = rests_on_stale || (stale[earlier] && Feeds(RowOf(records_[earlier]->computation), row));
    }
    stale[i] = records_[i]->overwritten || rests_on_stale || InputsChanged(*records_[i], sheet);
  }
  return stale;
}

bool Freshness::IsOutOfDate(Field field, const Worksheet& sheet) const {
  const std::array<bool, 3> stale = StaleRecords(sheet);
  for (std::size_t i = 0; i < records_.size(); ++i) {
    if (records_[i] && Contains(RowOf(records_[i]->computation).results, field)) return stale[i];
  }
  return false;
}

std::vector<Field> Freshness::OutOfDateFields(const Worksheet& sheet) const {
  const std::array<bool, 3> stale = StaleRecords(sheet);
  std::vector<Field> fields;
  for (std::size_t i = 0; i < records_.size(); ++i) {
    if (!stale[i]) continue;
    const std::span<const Field> results = RowOf(records_[i]->computation).results;
    fields.insert(fields.end(), results.begin(), results.end());
  }
  return fields;
}

bool Freshness::AnyOutOfDate(const Worksheet& sheet) const {
  const std::array<bool, 3> stale = StaleRecords(sheet);
  return std::ranges::any_of(stale, [](bool is_stale) { return is_stale; });
}

}  // namespace qelvora
