#include "reading/reading.h"

#include <cstddef>

#include "casting/cast_methods.h"
#include "casting/casting_machinery.h"
#include "casting/casting_messages.h"
#include "reading/king_wen.h"
#include "reading/reading_texts.h"

namespace qelvora {
namespace {

// A hexagram's lines as six bits, bit k - 1 for line k (1 a yang line): the
// lower trigram in bits 0 to 2, the upper in bits 3 to 5.
using LineBits = unsigned;

constexpr LineBits BitsOfCode(std::u16string_view line_code) {
  LineBits bits = 0;
  for (std::size_t k = 0; k < 6; ++k) {
    if (line_code[k] == u'1') bits |= 1u << (5 - k);  // the code is written top line first
  }
  return bits;
}

// By row of the hexagram table.
constexpr std::array<LineBits, 64> kBitsOfRow = [] {
  std::array<LineBits, 64> bits{};
  for (std::size_t row = 0; row < 64; ++row) bits[row] = BitsOfCode(kHexagramTable[row].line_code);
  return bits;
}();

// By line bits: the row of the hexagram table.
constexpr std::array<std::uint8_t, 64> kRowOfBits = [] {
  std::array<std::uint8_t, 64> rows{};
  for (std::size_t row = 0; row < 64; ++row) rows[kBitsOfRow[row]] = static_cast<std::uint8_t>(row);
  return rows;
}();

std::size_t RowOf(const Hexagram& hexagram) { return static_cast<std::size_t>(&hexagram - kHexagramTable.data()); }
LineBits BitsOf(const Hexagram& hexagram) { return kBitsOfRow[RowOf(hexagram)]; }
const Hexagram& HexagramOfBits(LineBits bits) { return kHexagramTable[kRowOfBits[bits & 63u]]; }

LineBits Reversed(LineBits bits) {
  LineBits reversed = 0;
  for (int k = 0; k < 6; ++k) {
    if (bits & (1u << k)) reversed |= 1u << (5 - k);
  }
  return reversed;
}

TrigramNumber TrigramNo(int number) { return *TrigramFromNumber(number); }  // number 1 to 8

ReadingHexagram ReadingHexagramOf(const Hexagram& hexagram) {
  const TrigramNumber upper = TrigramNo(hexagram.upper);
  const TrigramNumber lower = TrigramNo(hexagram.lower);
  const LineBits bits = BitsOf(hexagram);
  std::array<Line, 6> lines{};
  for (int k = 0; k < 6; ++k) lines[static_cast<std::size_t>(k)] = (bits >> k) & 1u ? Line::Yang : Line::Yin;
  return {upper, lower, hexagram.name, KingWenNumber(upper, lower), lines};
}

TrigramNumber TrigramIn(const Hexagram& hexagram, TrigramPlace place) {
  return TrigramNo(place == TrigramPlace::Upper ? hexagram.upper : hexagram.lower);
}

RoleTrigram RoleTrigramOf(const Hexagram& primary, TrigramPlace place, std::optional<Element> ruler) {
  const ElementTrigram trigram = ElementTrigramOf(TrigramIn(primary, place));
  std::optional<Strength> strength;
  if (ruler) strength = StrengthIn(trigram.element, *ruler);
  return {place, trigram, strength};
}

std::u16string_view StrengthReason(const RoleTrigram& role) {
  return role.strength ? kWhyStrength[static_cast<std::size_t>(*role.strength)] : std::u16string_view{};
}

// Why the ruler rules, under the month rule; kWhyMonthUnknown without a month.
std::u16string_view MonthReason(std::optional<Element> ruler, const MonthRule& rule) {
  if (!ruler) return kWhyMonthUnknown;
  if (rule.earth == Earth::WholeMonth) return kWhyMonthRuler[static_cast<std::size_t>(*ruler)];
  if (rule.earth_days) return kWhyEarthDays[static_cast<std::size_t>(*rule.earth_days)];
  return kWhySeasonRuler[static_cast<std::size_t>(*ruler)];
}

struct WhyRules {
  std::u16string_view mutual;
  std::u16string_view month;
};

Reasons ReasonsOf(const RoleTrigram& body, const RoleTrigram& use, const WhyRules& rules,
                  const Relations& relations) {
  const bool use_above = use.place == TrigramPlace::Upper;
  auto element_reason = [](const RoleTrigram& role) {
    return kWhyTrigramElement[static_cast<std::size_t>(role.trigram.element)];
  };
  auto relation_reason = [](Relation relation) { return kWhyRelation[static_cast<std::size_t>(relation)]; };
  return {
      .body = use_above ? kWhyBodyLower : kWhyBodyUpper,
      .use = use_above ? kWhyUseUpper : kWhyUseLower,
      .mutual = rules.mutual,
      .changed = kWhyChanged,
      .opposite = kWhyOpposite,
      .reversed = kWhyReversed,
      .changed_use = kWhyChangedUse,
      .body_element = element_reason(body),
      .use_element = element_reason(use),
      .month = rules.month,
      .body_strength = StrengthReason(body),
      .use_strength = StrengthReason(use),
      .use_relation = relation_reason(relations.use),
      .mutual_upper_relation = relation_reason(relations.mutual_upper),
      .mutual_lower_relation = relation_reason(relations.mutual_lower),
      .changed_relation = relation_reason(relations.changed),
  };
}

// Whether text is label followed by name, without building that text.
bool IsLabelled(std::u16string_view text, std::u16string_view label, std::u16string_view name) {
  return text.size() == label.size() + name.size() && text.starts_with(label) && text.ends_with(name);
}

}  // namespace

ElementTrigram ElementTrigramOf(TrigramNumber number) {
  return {number, TrigramAt(number).name, ElementOf(number)};
}

std::u16string_view LineText(Line line) { return line == Line::Yang ? kYangLine : kYinLine; }

const Hexagram& MutualOf(const Hexagram& primary) {
  const LineBits bits = BitsOf(primary);
  return HexagramOfBits(((bits >> 1) & 7u) | (((bits >> 2) & 7u) << 3));
}

const Hexagram& MutualOf(const Hexagram& primary, LineNumber moving_line, QianKun rule) {
  const Hexagram& by_lines = MutualOf(primary);
  // Only 乾為天 and 坤為地, whose lines are all alike, are their own mutual.
  if (rule == QianKun::Changed && &by_lines == &primary) return MutualOf(ChangedOf(primary, moving_line));
  return by_lines;
}

const Hexagram& OppositeOf(const Hexagram& primary) { return HexagramOfBits(BitsOf(primary) ^ 63u); }

const Hexagram& ReversedOf(const Hexagram& primary) { return HexagramOfBits(Reversed(BitsOf(primary))); }

const Hexagram& ChangedOf(const Hexagram& primary, LineNumber moving_line) {
  return HexagramOfBits(BitsOf(primary) ^ (1u << (moving_line.Value() - 1)));
}

std::optional<CastInput> CastInputFromLineCode(std::u16string_view line_code, LineNumber moving_line,
                                               std::optional<Branch> month) {
  const Hexagram* hexagram = HexagramByCode(line_code);
  if (hexagram == nullptr) return std::nullopt;
  return CastInput{TrigramNo(hexagram->upper), TrigramNo(hexagram->lower), moving_line, month};
}

std::optional<Branch> MonthBranchOf(std::u16string_view month_pillar) {
  if (month_pillar.size() != 2) return std::nullopt;
  return BranchOf(month_pillar[1]);
}

Result<CastInput, NoCast> LastCast(const Worksheet& sheet) {
  const Variables& vars = sheet.Vars();
  if (!LastCastMethod(vars)) return Unexpected{NoCast::NotCastYet};
  const Hexagram* primary = HexagramByCode(vars.PrimaryLineCode);
  if (primary == nullptr) return Unexpected{NoCast::Stopped};
  const std::u16string changed_text = sheet.Text(Field::Text21);
  const std::optional<int> moving_line = MovingLineOf(vars.MovingLineNo);
  if (!moving_line) {
    // No line moved, so the cast showed the primary hexagram as the changed one.
    if (IsLabelled(changed_text, kChangedLabel, primary->name)) return Unexpected{NoCast::NoMovingLine};
    return Unexpected{NoCast::Stopped};
  }
  const LineNumber line = *LineNumberOf(*moving_line);
  if (!IsLabelled(changed_text, kChangedLabel, ChangedOf(*primary, line).name)) return Unexpected{NoCast::Stopped};
  return CastInput{TrigramNo(primary->upper), TrigramNo(primary->lower), line, MonthBranchOf(sheet.Text(Field::Text2))};
}

Reading ReadingOf(const CastInput& cast, const ReadingRules& rules) {
  const Hexagram& primary = HexagramAt(cast.upper, cast.lower);
  const Hexagram& mutual = MutualOf(primary, cast.moving_line, rules.qian_kun);
  const std::u16string_view mutual_reason =
      rules.qian_kun == QianKun::Changed && &MutualOf(primary) == &primary ? kWhyMutualOfChanged : kWhyMutual;
  const Hexagram& changed = ChangedOf(primary, cast.moving_line);
  const TrigramPlace use_place = cast.moving_line.InUpperTrigram() ? TrigramPlace::Upper : TrigramPlace::Lower;
  const TrigramPlace body_place = use_place == TrigramPlace::Upper ? TrigramPlace::Lower : TrigramPlace::Upper;
  std::optional<Element> ruler;
  if (cast.month) ruler = RulerUnder(rules.month, *cast.month);

  const RoleTrigram body = RoleTrigramOf(primary, body_place, ruler);
  const RoleTrigram use = RoleTrigramOf(primary, use_place, ruler);
  const ElementTrigram mutual_upper = ElementTrigramOf(TrigramNo(mutual.upper));
  const ElementTrigram mutual_lower = ElementTrigramOf(TrigramNo(mutual.lower));
  const ElementTrigram changed_use = ElementTrigramOf(TrigramIn(changed, use_place));
  const Element body_element = body.trigram.element;
  const Relations relations{
      .use = RelationToBody(body_element, use.trigram.element),
      .mutual_upper = RelationToBody(body_element, mutual_upper.element),
      .mutual_lower = RelationToBody(body_element, mutual_lower.element),
      .changed = RelationToBody(body_element, changed_use.element),
  };
  return {
      .primary = ReadingHexagramOf(primary),
      .moving_line = cast.moving_line,
      .mutual = ReadingHexagramOf(mutual),
      .changed = ReadingHexagramOf(changed),
      .opposite = ReadingHexagramOf(OppositeOf(primary)),
      .reversed = ReadingHexagramOf(ReversedOf(primary)),
      .month = cast.month,
      .month_ruler = ruler,
      .body = body,
      .use = use,
      .mutual_upper = mutual_upper,
      .mutual_lower = mutual_lower,
      .changed_use = changed_use,
      .relations = relations,
      .why = ReasonsOf(body, use, {mutual_reason, MonthReason(ruler, rules.month)}, relations),
  };
}

}  // namespace qelvora
