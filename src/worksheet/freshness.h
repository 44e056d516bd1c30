#pragma once

// Which results on the worksheet no longer match their inputs.
//
// Every result field was computed by one command from a few inputs:
//
//   the lunar date  Text10 Text11 Text12        <- the Gregorian date Text13 Text14 Text15
//   the pillars     Text1 Text2 Text3 Text17     <- the lunar year and month Text10 Text11,
//                   Text19, work fields 4 to 6      the Gregorian date and the hour Text13 to Text16
//   a cast          Text20 Text21 Combo2 Combo3  <- from chosen numbers: Combo1(0), Combo1(1)
//                   (and Combo1 after a cast        and the hour (Text17, HourBranchNo);
//                   from the date or by method)     from the date: the lunar month and day
//                                                   Text11 Text12, YearBranch and the hour;
//                                                   by method: its inputs (CastMethod,
//                                                   CastInputs, CastCounts), and the hour for
//                                                   the methods that add it
//
// YearBranch and HourBranchNo are the pillars' too: the four-pillars command
// leaves them for the casts.
//
// A result is out of date when one of its inputs holds another value than
// when the result was last computed, whoever changed it: the user typing,
// 取得系統時間, or another command; and when one of its inputs is a result
// that is out of date itself, so a new date greys the lunar date, the pillars
// and the cast from them alike. It is current again once its command
// completes (and the results it rests on are current), or once the input is
// given back the value it was computed from. A cast that stops has already
// cleared the changed hexagram's name (and told the report it was the last
// cast), so what it leaves shown is no cast's whole result: those results
// stay out of date until a cast completes. Fields that are no result (the
// inputs the user types, Text7 to Text9) and results never computed are
// never out of date.
//
// Every worksheet keeps its own record (Worksheet::IsOutOfDate); the commands
// feed it through RunCommand, so callers only ask.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qelvora {

enum class Field : std::uint8_t;
class Worksheet;

// What a command computes into the worksheet.
enum class Computation : std::uint8_t {
  LunarDate,
  FourPillars,
  CastFromChosenNumbers,
  CastFromDateAndHour,
  CastByMethod,         // from three numbers or a text: nothing of the worksheet's
  CastByMethodAndHour,  // from one number or two trigrams, and the hour
};

class Freshness {
 public:
  // The computation completed on sheet: its results are current as of now.
  void Completed(Computation computation, const Worksheet& sheet);
  // A command stopped after it had written field into sheet: a result it
  // overwrote is out of date until its computation completes again.
  void Overwritten(Field field);

  // Whether field shows a result whose inputs have changed since it was
  // computed, or which rests on a result out of date.
  bool IsOutOfDate(Field field, const Worksheet& sheet) const;
  // Whether any result on sheet is out of date.
  bool AnyOutOfDate(const Worksheet& sheet) const;
  // Every result field out of date on sheet, each result's inputs compared
  // once: for a window that shows them all after every change.
  std::vector<Field> OutOfDateFields(const Worksheet& sheet) const;

 private:
  // The last completed computation of one group of results: the three
  // groups above, every cast sharing one.
  struct Record {
    Computation computation;
    std::vector<std::u16string> inputs;  // the values of its inputs, in the order of its table row
    bool overwritten = false;
  };
  bool InputsChanged(const Record& record, const Worksheet& sheet) const;
  // For each record, whether its results are out of date.
  std::array<bool, 3> StaleRecords(const Worksheet& sheet) const;

  std::array<std::optional<Record>, 3> records_;
};

}  // namespace qelvora
