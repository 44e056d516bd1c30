#pragma once

// Inside the journal library: the search index, reading_grams. Every
// character of a reading's question and note and every pair of neighbours is
// a term, filed under the reading's place in the list (sort_key), so that the
// index itself yields the newest first.

#include <SQLiteCpp/Statement.h>

#include <span>
#include <string>
#include <string_view>

#include "journal/journal.h"

namespace qelvora {

// What reading_grams holds for a reading: each character of its question, of
// its note and of its hexagrams' names, and each pair of neighbours, letters
// A to Z lowered, as GramToken words separated by blanks. The index has no
// copy of it, so taking a reading out needs this same text again: it must
// stay a function of these three alone, and a change of it needs a migration.
std::string SearchGrams(std::string_view question, std::string_view note, std::string_view names);

// Letters A to Z lowered, every other byte as it is.
std::string AsciiLowered(std::string text);

// The readings that match a search, through a statement prepared for its text.
struct SearchQuery {
  // The search for `text`, blanks around it dropped.
  static SearchQuery For(std::u16string_view text);
  // The same, that also finds the readings whose 本卦 was cast with one of
  // these lines moving, the words notwithstanding: ?5.
  static SearchQuery For(std::u16string_view text, std::span<const HexagramLine> moving);

  // The rows: " FROM ... WHERE ...", with parameters ?1 and ?2, and the
  // place in the list to compare with the page's start.
  std::string found = " FROM reading WHERE 1";
  std::string place = "reading.sort_key";
  std::string match;     // the FTS5 query, ?1; empty when every reading is found
  bool verify = false;   // whether the terms only narrow the rows down and ?2 decides
  std::string lowered;   // the text itself, ?2
  std::string moving;    // the moving lines, ?5: a JSON array of king_wen * 8 + line; empty when not asked
  void Bind(SQLite::Statement& statement) const;
  // The rows of one page: those before ?3 newest first, at most ?4.
  std::string PageSql(std::string_view columns) const;
};

}  // namespace qelvora
