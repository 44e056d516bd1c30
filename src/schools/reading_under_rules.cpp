#include "schools/reading_under_rules.h"

#include "schools/month_command.h"

namespace qelvora {

RuledCast RuledCastOf(const Rules& rules, CastInput cast, std::chrono::sys_seconds instant) {
  if (rules.month_command == MonthCommand::Solar) cast.month = SolarMonthAt(instant);
  return {cast, {.qian_kun = rules.qian_kun, .month = MonthRuleAt(rules.earth, instant)}};
}

Reading ReadingUnder(const Rules& rules, const CastInput& cast, std::chrono::sys_seconds instant) {
  const RuledCast ruled = RuledCastOf(rules, cast, instant);
  return ReadingOf(ruled.cast, ruled.rules);
}

}  // namespace qelvora
