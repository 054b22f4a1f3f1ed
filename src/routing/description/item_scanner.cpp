/*
 * Finds the items of a description by their keywords and reads the values that follow in free
 * text. NextItem goes to an item, Find and AfterEquals go to a key within it, and the reading
 * methods take values from there. They all work on one position, held as a view into the borrowed
 * text, so that text must outlive the scanner and stay unchanged.
 */
#include "routing/description/item_scanner.h"

#include <algorithm>
#include <array>

namespace brumo {
namespace {

constexpr std::size_t kNone = std::string_view::npos;
constexpr std::array<std::string_view, 5> kKeywords = {"OL", "SUMTRIB", "ZL", "AL", "SP"};

/// A description has one outlet, so a second "TG" in its first line is free text.
bool BeginsAnotherItem(std::string_view text) {
  return std::ranges::any_of(kKeywords, [&](auto keyword) { return Contains(text, keyword); });
}

}  // namespace

int CountSubstring(std::string_view text, std::string_view pattern) {
  int count = 0;
  for (std::size_t at = text.find(pattern); at != kNone; at = text.find(pattern, at + 1)) ++count;
  return count;
}

bool HasItemKeyword(std::string_view text) {
  return Contains(text, "TG") || BeginsAnotherItem(text);
}

ItemScanner::ItemScanner(DiagStream& diag, const DescriptionText& description)
    : diag_(diag), description_(description), scanner_(description.text) {}

int ItemScanner::NextItem(std::string_view keyword) {
  // Set before the search, so that a refusal below names this keyword and not the previous item.
  item_name_ = keyword;
  const std::size_t at = rest().find(keyword);
  if (at != kNone) {
    // Taken before scanner_ is replaced, because rest() follows scanner_.
    item_ = rest().substr(at);
    scanner_ = Scanner(item_.substr(keyword.size()));
  }
  const std::optional<int> number = at == kNone ? std::nullopt : scanner_.Int();
  if (!number) {
    Refuse(ErrorCode::kControlFile, "expected an item with its number for every \"", keyword,
           "\" in the text; these letters count also inside a word or a file name");
  }
  item_name_ = Concat(keyword, " ", *number);
  return *number;
}

bool ItemScanner::Find(std::string_view key) {
  const std::size_t at = rest().find(key);
  // On failure the position stays, so the caller can try another key or use a default. In " V0 = 5
  // SP 2 dTmin = 9", a search for "dTmin" fails because "SP" stands before it.
  if (at == kNone || BeginsAnotherItem(rest().substr(0, at))) return false;
  scanner_ = Scanner(rest().substr(at + key.size()));
  return true;
}

ItemScanner& ItemScanner::AfterEquals(std::string_view what) {
  if (!Find("=")) Refuse(ErrorCode::kControlFile, "expected \"=\" and ", what);
  return *this;
}

template <typename Value>
Value ItemScanner::Accept(const std::optional<Value>& value, std::string_view kind,
                          std::string_view what) const {
  if (!value) Refuse(ErrorCode::kControlFile, "expected ", kind, " for ", what);
  return *value;
}

int ItemScanner::Int(std::string_view what) {
  return Accept(scanner_.Int(), "a whole number", what);
}

double ItemScanner::Number(std::string_view what) {
  return Accept(scanner_.Double(), "a number", what);
}

std::string ItemScanner::Word(std::string_view what) {
  return std::string(Accept(scanner_.Word(), "a word", what));
}

std::string ItemScanner::ClosingWord(std::string_view what) {
  // With the blanks gone, `text` and the word begin at the same character, so `end` fits both.
  // From "mm)ZL 2" the word is "mm)ZL"; the position goes back to ")ZL 2" and "mm" is returned.
  scanner_.SkipWhiteSpace();
  const std::string_view text = rest();
  const std::string word = Word(what);
  const std::size_t end = word.find(')');
  // Lines are joined without a blank, so the next item may follow directly.
  if (end != kNone && BeginsAnotherItem(word.substr(end))) scanner_ = Scanner(text.substr(end));
  return word.substr(0, end);
}

}  // namespace brumo
