#pragma once

// What the printed page of a reading shows, as a plain value of texts ready
// to set and lines to draw: the question; the moment (the Gregorian date and
// time, the lunar date, the four pillars and the void branches, the solar
// terms around it, how the reading was cast and the rules it follows);
// 本卦 → 互卦 → 變卦 with the moving line, 錯卦 and 綜卦; 體 and 用 with their
// elements, strengths and relations; the classic's texts of the reading; and
// the journal's note of what came of it. The painter (print/) only sets it.
//
// Members a reading does not always have are plain texts that stay empty
// until a caller fills them: the rules (RulesLine of the reading's rules),
// another way of casting, the journal's note.

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "reading/reading.h"
#include "reading/reading_text.h"
#include "worksheet/worksheet.h"

namespace qelvora {

struct PrintedHexagram {
  std::u16string_view title;  // 本卦, 互卦, 變卦, 錯卦, 綜卦
  std::u16string name;        // 風水渙
  std::u16string number;      // 第59卦
  std::array<Line, 6> lines{};  // bottom first
  int moving_line = 0;        // 1 to 6 on the primary hexagram; 0 on the others
  std::u16string upper;       // 巽 木; on the primary with its role and strength: 用 巽 木 旺
  std::u16string lower;
  friend bool operator==(const PrintedHexagram&, const PrintedHexagram&) = default;
};

// A passage of the classic with what it is: 卦辭, 彖曰, 象曰, 爻辭.
struct Passage {
  std::u16string_view label;
  std::u16string text;
  friend bool operator==(const Passage&, const Passage&) = default;
};

// The passages of one hexagram, or of the moving line, under their heading:
// 本卦　風水渙, 動爻　六四.
struct TextSection {
  std::u16string heading;
  std::vector<Passage> passages;
  bool set_apart = false;  // the moving line's, which the page marks
  friend bool operator==(const TextSection&, const TextSection&) = default;
};

struct PrintedReading {
  std::u16string question;  // empty when none was typed
  // 西曆, 陰曆, 四柱, 空亡, 節氣 and 起卦, in that order.
  std::vector<TitledText> moment;
  std::u16string rules;     // 依：月令 節氣 · …; empty when the reading carries no rules
  bool out_of_date = false;  // the worksheet showed results whose inputs had changed
  std::array<PrintedHexagram, 3> chain;   // 本卦, 互卦, 變卦
  std::array<PrintedHexagram, 2> others;  // 錯卦, 綜卦
  std::u16string moving_line;             // 四爻（六四）
  std::vector<TitledText> analysis;       // AnalysisRows: 體, 用, 月令, 體用, …
  std::vector<TextSection> texts;         // 本卦, its moving line, 變卦, 互卦
  std::u16string note;      // 應驗, from the journal; empty for none
  friend bool operator==(const PrintedReading&, const PrintedReading&) = default;
};

// The page of the reading the worksheet shows: reading is ReadingOf its last
// cast. Fields that do not read as a date are printed as the worksheet
// shows them; the solar terms need the moment and its years, 1900 to 2100.
PrintedReading PrintedReadingOf(const Worksheet& sheet, const Reading& reading);

// The classic's texts of the reading, as the page, the companion window and
// the journal window show them: 本卦's 卦辭, 彖 and 大象; the moving line's
// 爻辭 and 小象, set apart; 變卦's 卦辭 and 大象; 互卦's 卦辭.
std::vector<TextSection> TextSectionsOf(const Reading& reading);

// A lunar date in words, from the worksheet's lunar fields: 2023年閏二月十五
// for "2023", "    2" and "15" (a leap month's number stands after kLeapMonthMark).
// A month or day that is no whole number in its range keeps its text; three
// empty fields, before the conversion, give the empty text.
std::u16string LunarDateText(std::u16string_view year, std::u16string_view month, std::u16string_view day);

}  // namespace qelvora
