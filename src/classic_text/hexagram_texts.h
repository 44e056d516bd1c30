#pragma once

// The received text (通行本) of the Book of Changes for the sixty-four
// hexagrams, in King Wen order: for each its judgement (卦辭), the 彖 and the
// great image (大象), and for each of its six lines the label (初九, 六二 …
// 上六), the line text (爻辭) and its small image (小象); 乾 and 坤 alone have a
// seventh text, 用九 and 用六.
//
// The text is that of 王弼 with 孔穎達's commentary as 阮元 printed it, whose
// words 朱熹 follows. Its characters are its own where the choice is one of
// words (无咎, not 無咎; 于 in the classic, 於 beside it in the commentaries;
// 說 where it means 悅 or 脫; 公用亨于天子, where 亨 means 享; 脩 for 修;
// 已日乃孚 and 已事遄往 with 已, the day or the deed done, as 王弼 reads them),
// and today's standard Traditional forms where two shapes are one character
// (群 for 羣, 眾 for 衆, 床 for 牀); the punctuation is full-width. The texts hold no "彖曰：" or "象曰：" of their own: a reader
// shows which text it is. A judgement begins with the hexagram's name as the
// text writes it (乾：元亨利貞。, 同人于野，亨。, 无妄), where 坎 is called
// 習坎, the pit doubled.
//
// The data is typed by hand and laid out hexagram by hexagram, so that it can
// be read against a printed edition page by page: the upper canon (上經, 1 to
// 30) in upper_canon.h, the lower canon (下經, 31 to 64) in lower_canon.h.

#include <array>
#include <cstddef>
#include <string_view>

namespace qelvora {

struct LineOfText {
  std::u16string_view label;  // 初九, 六二 … 上六; 用九, 用六
  std::u16string_view text;   // 爻辭, without its label
  std::u16string_view image;  // 小象, without 象曰
};

struct HexagramText {
  int king_wen;                       // 1 to 64
  std::u16string_view name;           // the name as the text writes it: 乾, 同人, 噬嗑
  std::u16string_view judgement;      // 卦辭
  std::u16string_view tuan;           // 彖, without 彖曰
  std::u16string_view image;          // 大象, without 象曰
  std::array<LineOfText, 6> lines;    // from the bottom: lines[0] is 初, lines[5] is 上
  LineOfText extra_line;              // 用九 (乾) and 用六 (坤); all empty for the other 62
};

}  // namespace qelvora
