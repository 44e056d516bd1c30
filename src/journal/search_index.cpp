// The search index: the terms of each reading, and the searches through them.

#include "journal/internal/search_index.h"

#include <set>

#include "common/utf8.h"
#include "journal/internal/failures.h"
#include "journal/internal/impl.h"

namespace qelvora {
namespace {

// The code points of UTF-8 text.
std::u32string CodePoints(std::string_view utf8) {
  const std::u16string text = FromUtf8Lenient(utf8);
  std::u32string points;
  points.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
      c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
    }
    points += c;
  }
  return points;
}

// A search term: six hex digits for each of its characters, so that every
// character, Chinese, Latin or punctuation, makes a plain ASCII word for
// FTS5's ascii tokenizer, and a pair never reads as a single.
std::string GramToken(std::u32string_view characters) {
  constexpr std::string_view kHex = "0123456789abcdef";
  std::string token;
  for (char32_t c : characters) {
    for (int shift = 20; shift >= 0; shift -= 4) token += kHex[(c >> shift) & 0xF];
  }
  return token;
}

void AddGrams(std::string_view text, std::set<std::string>& grams) {
  const std::u32string points = CodePoints(AsciiLowered(std::string(text)));
  for (std::size_t i = 0; i < points.size(); ++i) {
    grams.insert(GramToken(std::u32string_view(points).substr(i, 1)));
    if (i + 1 < points.size()) grams.insert(GramToken(std::u32string_view(points).substr(i, 2)));
  }
}

std::u16string Trimmed(std::u16string_view text) {
  constexpr std::u16string_view kBlanks = u" \t\r\n\u3000";
  const auto first = text.find_first_not_of(kBlanks);
  if (first == std::u16string_view::npos) return {};
  return std::u16string(text.substr(first, text.find_last_not_of(kBlanks) - first + 1));
}

// The instr that decides among the readings a longer text's pairs find.
constexpr std::string_view kHoldsText =
    " AND (instr(lower(reading.question), ?2) > 0 OR instr(lower(reading.note), ?2) > 0"
    " OR instr(lower(reading.names), ?2) > 0)";

// A recorded reading's 本卦 and moving line as king_wen * 8 + line, from its
// analysis in either shape loading reads; null without a cast.
constexpr std::string_view kMovingLineOf =
    "(CASE WHEN json_valid(reading.analysis) THEN"
    " coalesce(json_extract(reading.analysis, '$.\"本卦\".king_wen'),"
    " json_extract(reading.analysis, '$.primary.king_wen')) * 8 +"
    " coalesce(json_extract(reading.analysis, '$.\"動爻\"'), json_extract(reading.analysis, '$.cast.moving_line'))"
    " END)";

}  // namespace

std::string AsciiLowered(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

std::string SearchGrams(std::string_view question, std::string_view note, std::string_view names) {
  std::set<std::string> grams;
  AddGrams(question, grams);
  AddGrams(note, grams);
  AddGrams(names, grams);
  std::string text;
  for (const std::string& gram : grams) {
    if (!text.empty()) text += ' ';
    text += gram;
  }
  return text;
}

// A single character is one term of the index, and two characters one
// pair; a longer text needs every pair it holds, and as the pairs may stand
// apart in a reading, instr then decides among the readings they find.
SearchQuery SearchQuery::For(std::u16string_view text) {
  std::string wanted = AsciiLowered(ToUtf8(Trimmed(text)));
  const std::u32string points = CodePoints(wanted);
  if (points.empty()) return {};
  SearchQuery search;
  search.found = " FROM reading_grams JOIN reading ON reading.sort_key = reading_grams.rowid"
                 " WHERE reading_grams MATCH ?1";
  search.place = "reading_grams.rowid";
  if (points.size() == 1) {
    search.match = '"' + GramToken(points) + '"';
    return search;
  }
  std::set<std::string> pairs;
  for (std::size_t i = 0; i + 1 < points.size(); ++i) pairs.insert(GramToken(std::u32string_view(points).substr(i, 2)));
  for (const std::string& pair : pairs) {
    if (!search.match.empty()) search.match += " AND ";
    search.match += '"' + pair + '"';
  }
  if (points.size() > 2) {
    search.found += kHoldsText;
    search.verify = true;
    search.lowered = std::move(wanted);
  }
  return search;
}

SearchQuery SearchQuery::For(std::u16string_view text, std::span<const HexagramLine> moving) {
  SearchQuery search = For(text);
  if (search.match.empty() || moving.empty()) return search;
  // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) on assigning a literal here.
  std::string found(" FROM reading WHERE (reading.sort_key IN");
  found += " (SELECT rowid FROM reading_grams WHERE reading_grams MATCH ?1)";
  if (search.verify) found += kHoldsText;
  found += " OR ";
  found += kMovingLineOf;
  found += " IN (SELECT value FROM json_each(?5)))";
  search.found = std::move(found);
  search.place = "reading.sort_key";
  std::string lines(1, '[');
  for (const HexagramLine& line : moving) {
    if (lines.size() > 1) lines += ',';
    lines += std::to_string(line.king_wen * 8 + line.line);
  }
  lines += ']';
  search.moving = std::move(lines);
  return search;
}

void SearchQuery::Bind(SQLite::Statement& statement) const {
  if (match.empty()) return;
  statement.bind(1, match);
  if (verify) statement.bind(2, lowered);
  if (!moving.empty()) statement.bind(5, moving);
}

std::string SearchQuery::PageSql(std::string_view columns) const {
  return "SELECT " + std::string(columns) + found + " AND " + place + " < ?3 ORDER BY " + place + " DESC LIMIT ?4";
}

void Journal::Impl::PutIntoSearch(const SearchedTexts& texts) {
  StatementUse grams(*insert_grams);
  grams->bind(1, texts.sort_key);
  grams->bind(2, SearchGrams(texts.question, texts.note, texts.names));
  grams->exec();
}

void Journal::Impl::TakeOutOfSearch(const SearchedTexts& texts) {
  StatementUse grams(*delete_grams);
  grams->bind(1, texts.sort_key);
  grams->bind(2, SearchGrams(texts.question, texts.note, texts.names));
  grams->exec();
}

JournalResult<std::int64_t> Journal::CountMatching(std::u16string_view text) {
  return impl_->Run([&]() -> JournalResult<std::int64_t> {
    const SearchQuery search = SearchQuery::For(text);
    if (search.match.empty()) return Count();
    // Without instr to decide, each reading the index finds counts.
    SQLite::Statement count(impl_->db, search.verify ? "SELECT count(*)" + search.found
                                                     : "SELECT count(*) FROM reading_grams WHERE reading_grams MATCH ?1");
    search.Bind(count);
    count.executeStep();
    return count.getColumn(0).getInt64();
  });
}

JournalResult<std::vector<ReadingSummary>> Journal::Search(std::u16string_view text, Page page,
                                                          std::span<const HexagramLine> moving) {
  return impl_->Run([&]() -> JournalResult<std::vector<ReadingSummary>> {
    const SearchQuery search = SearchQuery::For(text, moving);
    if (search.match.empty()) return List(page);
    SQLite::Statement found(impl_->db, search.PageSql(kReadingColumns));
    search.Bind(found);
    found.bind(3, PageStart(page));
    found.bind(4, PageSize(page));
    return Rows(found);
  });
}

}  // namespace qelvora
