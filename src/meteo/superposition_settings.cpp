#include "meteo/superposition_settings.h"

#include <algorithm>
#include <cmath>

#include "core/files/key_value.h"

namespace brumo {
namespace {

constexpr std::string_view kInputKey = "entityinputgrid";
constexpr std::string_view kNoKey;  // finds the first value of a text

/// Takes the statements after a block's "{" from the front.
class BlockReader {
 public:
  BlockReader(const SectionReader& section, const modelobject& module, std::string name,
              std::string_view statements)
      : section_(section), module_(module), name_(std::move(name)), rest_(statements) {}

  SuperpositionSettings Read() {
    SuperpositionSettings settings = {name_};
    while (rest_.Has(kInputKey)) settings.entities.push_back(ReadEntity());
    CheckWeightSums(settings.entities);
    settings.result = {{OutputWord("outputgrid"), OutputCode("writecode")},
                       {OutputWord("outputtable"), OutputCode("statcode")}};
    return settings;
  }

 private:
  SuperpositionEntity ReadEntity() {
    rest_ = *rest_.After(kInputKey);
    input_ = Required(rest_.Word(kNoKey), kInputKey);
    const Grid& grid = module_.GetGrid(input_);
    CheckRegions(NextList("regions"));
    return {&grid, ToWeights(NextList("weights"))};
  }

  /// The text after `key` and after the blank that must follow it.
  KeyValueReader AfterKey(std::string_view key) const {
    const std::string_view text = Required(rest_.After(key), key).text();
    return KeyValueReader(text.substr(std::min<std::size_t>(1, text.size())));
  }

  /// The value of a key that must stand before the next entity.
  std::vector<std::string> NextList(std::string_view key) {
    if (rest_.text().find(key) > rest_.text().find(kInputKey)) Lacks(key);
    rest_ = AfterKey(key);
    return rest_.Items(kNoKey);
  }

  Scanner OutputValue(std::string_view key) const {
    const KeyValueReader value = AfterKey(key);
    if (value.text().find('=') >= value.text().find(';')) Lacks(key);
    return value.Scan(kNoKey);
  }
  std::string OutputWord(std::string_view key) const {
    return std::string(Required(OutputValue(key).Word(), key));
  }
  int OutputCode(std::string_view key) const { return Required(OutputValue(key).Int(), key); }

  void CheckRegions(const std::vector<std::string>& items) const {
    const RegionTable& regions = module_.context().regions;
    const auto refuse = [&](const auto&... pieces) {
      RefuseEntity(ErrorCode::kSuperpositionRegions, "regions", pieces...);
    };
    if (items.size() != regions.size()) {
      refuse("The number of regions here (", items.size(),
             ") does not equal the number of\nregions in the regiongrid (", regions.size(), ")\n");
    }
    constexpr std::string_view kAdvice =
        " must be listet in ascending order here\n"
        "regardless of their actual weight for this superposition instance\n";
    for (std::size_t i = 0; i < items.size(); ++i) {
      const int code = Scanner(items[i]).Int().value_or(0);
      if (code == regions[i].code) continue;
      if (std::ranges::count(regions, code, &RegionCentroid::code) > 0) {
        refuse("region on position ", i + 1, " in the region list should have value ",
               regions[i].code, "\nbut was read as ", code, "\nAll regions", kAdvice);
      }
      refuse("region on position ", i + 1, " was read as ", code,
             "\nThere is now region with this code in the region grid\n"
             "\nOnly the region codes from the region grid",
             kAdvice);
    }
  }

  std::vector<double> ToWeights(const std::vector<std::string>& items) const {
    const auto refuse = [&](const auto&... pieces) {
      RefuseEntity(ErrorCode::kSuperpositionWeights, "weights for regions", pieces...);
    };
    const std::size_t count = module_.context().regions.size();
    if (items.size() != count) {
      refuse("The number of regions (", count, ") does not equal the number of weights (",
             items.size(), ")\n");
    }
    std::vector<double> weights;
    for (const std::string& item : items) {
      const std::optional<double> weight = Scanner(item).Double();
      if (!weight) refuse("The weight \"", item, "\" is no number\n");
      weights.push_back(weight.value());
    }
    return weights;
  }

  void CheckWeightSums(const std::vector<SuperpositionEntity>& entities) const {
    constexpr double kTolerance = 0.0001;
    for (std::size_t rank = 0; rank < module_.context().regions.size(); ++rank) {
      double sum = 0;
      for (const SuperpositionEntity& entity : entities) sum += entity.weights[rank];
      if (std::abs(sum - 1) <= kTolerance) continue;
      DiagStream& diag = module_.diag();
      diag.Debug("\nerror reading weights for regions in ", module_.name(), "\nentity: ", name_,
                 "\nregion ", rank + 1, ": The sum of all weights is not 1.0 but ", sum, " \n");
      diag.Fatal(ErrorCode::kSuperpositionWeights, "[", module_.name(), "] ", name_,
                 ": the weights of region ", module_.context().regions[rank].code, " add up to ",
                 sum, "; expected 1");
    }
  }

  template <typename Value>
  Value Required(const std::optional<Value>& value, std::string_view key) const {
    if (!value) Lacks(key);
    return *value;
  }
  [[noreturn]] void Lacks(std::string_view key) const {
    section_.Refuse(ErrorCode::kSuperpositionBlock, "expected \"", key, " = value;\" in the block ",
                    name_, ", which ends here");
  }
  [[noreturn]] void RefuseEntity(ErrorCode code, std::string_view what,
                                 const auto&... pieces) const {
    DiagStream& diag = module_.diag();
    diag.Debug("\nerror reading ", what, " in ", module_.name(), " entity: ", name_, ", inputgrid ",
               input_, "\n", pieces...);
    diag.Fatal(code, "[", module_.name(), "] ", name_, ", input grid ", input_, ": ", pieces...);
  }

  const SectionReader& section_;
  const modelobject& module_;
  std::string name_;
  KeyValueReader rest_;
  std::string_view input_;  // of the entity being read
};

}  // namespace

int ReadSuperpositionCount(SectionReader& section) {
  section.scanner().SkipWhiteSpace();
  const KeyValueReader line(section.scanner().RestOfLine());
  if (const std::optional<int> count = line.Int("NumberOfEntities")) return *count;
  section.diag().Fatal(ErrorCode::kSuperpositionBlock,
                       "could not read \"NumberOfEntities\" keyword in section [",
                       section.module_name(), "]\n\n");
}

SuperpositionSettings ReadSuperposition(SectionReader& section, const modelobject& module) {
  std::string_view block = ReadBraceBlock(section.scanner()).value_or("");
  block = block.substr(0, block.find('}') + 1);
  // After a second "{" or a section header, the "}" belongs to something else.
  if (block.empty() || std::ranges::count(block, '{') > 1 || Contains(block, "\n[")) {
    section.Refuse(ErrorCode::kSuperpositionBlock, "expected a block that is closed by \"}\"");
  }
  const std::size_t open = block.find('{');
  const std::optional<std::string_view> name = Scanner(block.substr(0, open)).Word();
  if (open == std::string_view::npos || !name) {
    section.Refuse(ErrorCode::kSuperpositionBlock, "expected a block that starts with \"name {\"");
  }
  return BlockReader(section, module, std::string(*name), block.substr(open + 1)).Read();
}

}  // namespace brumo
