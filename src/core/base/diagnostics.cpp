/*
 * Writes each message to the console and, up to a threshold, as a line element to an XML file.
 * Text begun with BeginDebug is collected and shown early, and the next entry completes or closes
 * it. The constructor writes the start of the document and the destructor its end, so the file is
 * complete only once the stream is destroyed.
 */
#include "core/base/diagnostics.h"

#include <ostream>
#include <utility>

#include "core/base/date.h"

namespace brumo {
namespace {

constexpr std::string_view kDocumentStart =
    "<?xml version='1.0' encoding='UTF-8'?>\n"
    "<Diag version=\"1.2\" xmlns=\"http://www.wldelft.nl/fews/PI\" \n"
    "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" \n"
    "xsi:schemaLocation=\"http://www.wldelft.nl/fews/PI "
    "http://fews.wldelft.nl/schemas/version1.0/pi-schemas/pi_diag.xsd\">\n";
constexpr std::string_view kDocumentEnd = "</Diag>\n";
constexpr const char* kTimeFormat = "%Y-%m-%dT%H:%M:%S";
constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";

std::string LineElement(Level level, std::string_view text) {
  return Concat("\t<line level=\"", static_cast<int>(level), "\" description= \"",
                XmlDescription(text), "\"/>\n");
}

/// The length in bytes of the first character of `text`, or 0 if that is not UTF-8, is a control
/// character or is not allowed in XML.
std::size_t PrintableLength(std::string_view text) {
  // The text must not be empty. Of the ASCII control characters only the tab passes.
  const auto lead = static_cast<unsigned char>(text.front());
  if (lead < 0x80) return lead == '\t' || (lead >= 0x20 && lead != 0x7F) ? 1 : 0;

  const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
  // The bytes 0x80 to 0xC1 cannot begin a valid character, and those above 0xF4 would lead beyond
  // 0x10FFFF. A character cut off at the end of the text fails too.
  if (lead < 0xC2 || lead > 0xF4 || text.size() < length) return 0;
  // The mask keeps the payload of the first byte. For the bytes C3 A9, length is 2 and the mask
  // 0x1F, which leaves 3; the loop then makes 3 << 6 | 0x29 = 0xE9.
  char32_t code = lead & (0x7F >> length);
  for (const char byte : text.substr(1, length - 1)) {
    if ((byte & 0xC0) != 0x80) return 0;
    code = code << 6 | (byte & 0x3F);
  }
  // Rejects characters written with more bytes than they need. For two bytes the bound is 0xA0
  // rather than 0x80, which also keeps out the control characters from 0x80 to 0x9F.
  const char32_t lowest = length == 4 ? 0x10000 : length == 3 ? 0x800 : 0xA0;
  const bool reserved = (code >= 0xD800 && code <= 0xDFFF) || code == 0xFFFE || code == 0xFFFF;
  return code >= lowest && code <= 0x10FFFF && !reserved ? length : 0;
}

std::string_view Escaped(std::string_view character) {
  if (character == "&") return "&amp;";
  if (character == "<") return "&lt;";
  if (character == ">") return "&gt;";
  if (character == "'") return "&apos;";
  if (character == "\"") return "&quot;";
  return character;
}

}  // namespace

std::string XmlDescription(std::string_view text) {
  std::string description;
  // A line break becomes a semicolon, and any other byte that does not pass is replaced singly, so
  // each turn consumes at least one byte. Of a run of dashes only two are kept: "a----b" becomes
  // "a--b".
  while (!text.empty()) {
    const std::size_t length = PrintableLength(text);
    if (length == 0) {
      description += text.front() == '\n' ? ";" : kReplacementCharacter;
    } else if (text.front() != '-' || !description.ends_with("--")) {
      description += Escaped(text.substr(0, length));
    }
    text.remove_prefix(length == 0 ? 1 : length);
  }
  return description;
}

DiagStream::DiagStream(std::string_view file_name, Level threshold, std::ostream& console)
    : console_(console), threshold_(threshold) {
  if (file_name.empty()) file_name = kDefaultFileName;
  file_.open(std::string(file_name));
  if (!file_.is_open()) {
    console_ << "\n ----- Warning -----\n error opening diagnostics output file "
             << Quoted(file_name) << "\n\nusing default name " << kDefaultFileName
             << " in actual working directory\n -------------------\n\n\n";
    // Second attempt, under the default name. If that fails as well, the constructor throws, and
    // the destructor does not run.
    file_.open(std::string(kDefaultFileName));
  }
  if (!file_.is_open()) {
    console_ << "Error opening diagnostics output file " << kDefaultFileName << std::endl;
    throw Failure(ErrorCode::kDiagnosticsFile);
  }
  file_ << kDocumentStart
        << LineElement(Level::kInfo, "Brumo start at " + LocalTimeText(kTimeFormat));
}

DiagStream::~DiagStream() {
  // A begun entry that nothing has completed would otherwise be missing from the file.
  CloseBegunEntry();
  file_ << LineElement(Level::kInfo, "Brumo finished at " + LocalTimeText(kTimeFormat))
        << kDocumentEnd;
}

void DiagStream::BeginDebug(std::string_view text) {
  const std::scoped_lock lock(mutex_);
  // begun_ holds at most one byte more than the limit, while begun_size_ counts everything. If the
  // limit were 100 and 95 bytes were there, room would be 6: of 20 new bytes 6 are kept, and
  // begun_size_ becomes 115. The console then shows bytes up to 97.
  const std::size_t room = kMostEntryBytes + 1 - std::min(begun_.size(), kMostEntryBytes + 1);
  begun_.append(text.substr(0, room));
  begun_size_ += text.size();
  // However the entry ends, it starts with these bytes: a cut backs off by at most the three bytes
  // that can follow the first of a UTF-8 character.
  const std::size_t certain = std::min(begun_.size(), kMostEntryBytes - 3);
  if (certain <= begun_shown_) return;
  console_ << std::string_view(begun_).substr(begun_shown_, certain - begun_shown_);
  begun_shown_ = certain;
}

void DiagStream::WriteEntry(Level level, std::string_view text) {
  const std::scoped_lock lock(mutex_);
  // A debug entry continues the begun one on the same line; an entry of another level first closes
  // it as an entry of its own.
  if (level != Level::kDebug) CloseBegunEntry();
  EndEntry(level, text);
}

void DiagStream::CloseBegunEntry() {
  // Takes no lock itself, since WriteEntry calls it while holding the mutex.
  if (begun_size_ > 0) EndEntry(Level::kDebug, {});
}

void DiagStream::EndEntry(Level level, std::string_view text) {
  const std::size_t whole_size = begun_size_ + text.size();
  // Empties begun_ for the next entry while its text moves on into this one.
  std::string start = std::exchange(begun_, {});
  start.append(text.substr(0, kMostEntryBytes + 1 - std::min(start.size(), kMostEntryBytes + 1)));
  const std::string entry = Quoted(start, whole_size, kMostEntryBytes);
  // The console already shows the first begun_shown_ bytes, so only the rest follows. The file
  // gets the entry whole.
  console_ << std::string_view(entry).substr(begun_shown_) << std::endl;
  begun_size_ = begun_shown_ = 0;
  WriteToFile(level, entry);
}

void DiagStream::WriteToFile(Level level, std::string_view text) {
  // The threshold holds for the file alone; the console has had the entry by now. Flushing each
  // line keeps it in the file if the program ends abruptly.
  if (level <= threshold_) file_ << LineElement(level, text) << std::flush;
}

}  // namespace brumo
