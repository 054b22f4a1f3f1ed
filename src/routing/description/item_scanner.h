// Reading the items of a routing description, whose values stand in free text.
#pragma once

#include <string>
#include <string_view>

#include "core/base/diagnostics.h"
#include "core/files/scanner.h"

namespace brumo {

/// The occurrences of `pattern`, also those that overlap.
int CountSubstring(std::string_view text, std::string_view pattern);

/// Whether `text` holds the keyword of any item, as plain text.
bool HasItemKeyword(std::string_view text);

/// The lines of one description, joined.
struct DescriptionText {
  std::string text;
  Scanner origin;  // stands at its first line in the control file
};

/// Steps through the items of one kind. Whatever is missing ends the run; `what` names it.
class ItemScanner {
 public:
  /// Borrows `description`.
  ItemScanner(DiagStream& diag, const DescriptionText& description);

  /// Moves past the next `keyword` and returns the code or number that follows it.
  int NextItem(std::string_view keyword);
  /// Moves past the next `key`, unless another item begins before it.
  bool Find(std::string_view key);
  /// Moves past the next "=" of the item.
  ItemScanner& AfterEquals(std::string_view what);

  int Int(std::string_view what);
  double Number(std::string_view what);
  std::string Word(std::string_view what);
  /// A word that also ends at a closing parenthesis.
  std::string ClosingWord(std::string_view what);

  std::string_view rest() const { return scanner_.rest(); }
  /// What has been read of the current item.
  std::string_view item_text() const { return item_.substr(0, item_.size() - rest().size()); }
  DiagStream& diag() const { return diag_; }

  [[noreturn]] void Refuse(ErrorCode code, const auto&... pieces) const {
    diag_.Fatal(code, "error in the routing description at ", description_.origin.Where(), ", ",
                item_name_, ": ", pieces...);
  }

 private:
  template <typename Value>
  Value Accept(const std::optional<Value>& value, std::string_view kind,
               std::string_view what) const;

  DiagStream& diag_;
  const DescriptionText& description_;
  Scanner scanner_;
  std::string_view item_;  // from the current item to the end of the text
  std::string item_name_;
};

}  // namespace brumo
