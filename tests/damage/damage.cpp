/*
 * Changes something in one of a model's input files, in place, and tells in words what it was.
 * Damage picks the file, DamageFile picks the kind of damage by chance and by the file's content,
 * and one function for each kind carries it out. Every choice is drawn from the caller's
 * generator, so a seed repeats its damage, and an added or reordered draw changes what known seeds
 * do.
 */
#include "damage/damage.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "core/files/grid_format.h"
#include "support/scenario.h"

namespace brumo {
namespace {

constexpr std::string_view kSeparators = " \t\n;,=()&{}";

// "NaN" and "Inf" are spelt unlike the program's own, since an output may repeat them as a name.
constexpr std::array kWords = {
    "0",          "0",           "-1",   "-7.5", "2",     "13",     "400",    "99999",
    "2147483647", "-2147483648", "1e9",  "1e30", "1e308", "-1e308", "1e-300", "1e-9",
    "-9999",      "-9999",       "text", "NaN",  "Inf",   ""};
constexpr std::array<double, 12> kNumbers = {0,     -1,     0.5,    400,   3e9, 1e30,
                                             1e308, -1e308, 1e-300, -9999, NAN, INFINITY};

/// Unlike the standard distributions, this gives the same numbers with every library.
std::size_t Below(std::size_t count, std::mt19937& random) { return random() % count; }

std::string Place(std::string_view text, std::size_t offset) {
  return Concat("line ", 1 + std::ranges::count(text.substr(0, offset), '\n'));
}

std::string ReplaceWord(std::string& text, std::mt19937& random) {
  std::vector<std::string_view> words;
  // When the last word reaches the end of the text, end is npos; substr then clips the length and
  // the next search ends the loop.
  for (std::size_t start = text.find_first_not_of(kSeparators); start != std::string::npos;) {
    const std::size_t end = text.find_first_of(kSeparators, start);
    words.push_back(std::string_view(text).substr(start, end - start));
    start = text.find_first_not_of(kSeparators, end);
  }
  if (words.empty()) return "left as it is";

  // Numbers get a second chance: their damage reaches further into a run than that of a keyword.
  std::string_view word = words[Below(words.size(), random)];
  if (!Scanner(word).AnyDouble()) word = words[Below(words.size(), random)];
  const std::size_t offset = word.data() - text.data();
  // 0 and -9999 are in the list twice and so come up twice as often as the others.
  const char* replacement = kWords[Below(kWords.size(), random)];
  // Has to come before the replacement, because word points into the text that is about to change.
  std::string description = Concat(Place(text, offset), ": '", word, "' -> '", replacement, "'");
  text.replace(offset, word.size(), replacement);
  return description;
}

std::string DropLine(std::string& text, std::mt19937& random) {
  // In the first line rfind finds nothing, and npos + 1 wraps round to 0.
  const std::size_t start = text.rfind('\n', Below(text.size(), random)) + 1;
  const std::size_t end = std::min(text.find('\n', start), text.size());
  text.erase(start, end + 1 - start);
  return Place(text, start) + " dropped";
}

std::string CutShort(std::string& bytes, std::mt19937& random) {
  bytes.resize(Below(bytes.size(), random));
  return Concat("cut to ", bytes.size(), " bytes");
}

std::string ReplaceBinaryValue(std::string& bytes, std::mt19937& random) {
  const bool is_float = RecogniseGridFormat(bytes) == GridFormat::kFloat;
  const double number = kNumbers[Below(kNumbers.size(), random)];
  std::string value;
  AppendBinaryValue(value, number, is_float ? GridFormat::kFloat : GridFormat::kDouble);
  // Aligns the hit to a whole value: with 4-byte floats, byte 10 falls into the value at index 2,
  // which is reported as value 3.
  const std::size_t index = Below(bytes.size(), random) / value.size();
  bytes.replace(index * value.size(), value.size(), value);
  return Concat("value ", index + 1, " -> ", number);
}

std::string DamageFile(std::string& bytes, std::mt19937& random) {
  // Below divides by its count, so the functions called from here need at least one byte.
  if (bytes.empty()) return "left empty";
  const std::size_t percent = Below(100, random);
  if (percent < 5) return CutShort(bytes, random);
  // A zero byte marks a binary grid. Of 100 text files, 5 are cut, 8 lose a line and 87 go to
  // ReplaceWord.
  if (bytes.find('\0') != std::string::npos) return ReplaceBinaryValue(bytes, random);
  return percent < 13 ? DropLine(bytes, random) : ReplaceWord(bytes, random);
}

}  // namespace

std::string Damage(Files& files, std::mt19937& random) {
  // Half of all damage goes to the control file. Of the others, the longer ones get more.
  auto file = files.find(Scenario::kControlFile);
  if (Below(2, random) == 0) {
    const auto one = std::next(files.begin(), Below(files.size(), random));
    const auto other = std::next(files.begin(), Below(files.size(), random));
    file = one->second.size() > other->second.size() ? one : other;
  }
  return file->first + " " + DamageFile(file->second, random);
}

}  // namespace brumo
