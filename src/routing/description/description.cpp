/*
 * Turns the joined text of one routing description into a RoutingDescription. ParseDescription
 * reads the outlet first, because the tributaries are compared with its code, and then goes
 * through the text once per kind of item with a new ItemScanner. The readers share the position of
 * the scanner they are given, and it moves forward as they take values, so the order of their
 * calls is the order in which the input must be written. Input that fails a check ends the run, so
 * no half-filled description is returned.
 */
#include "routing/description/description.h"

#include <algorithm>
#include <array>
#include <utility>

#include "routing/channels/units.h"

namespace brumo {
namespace {

// ReadReservoir reads this many numbers after C0 without storing them, so that a missing one is
// noticed and dTmin is searched for behind them.
constexpr int kTracerConcentrations = 9;

constexpr std::array<std::pair<std::string_view, AbstractionMode>, 6> kAbstractionModes = {{
    {"intern", AbstractionMode::kIntern},
    {"extern", AbstractionMode::kExtern},
    {"from_file", AbstractionMode::kFromFile},
    {"intern_with_rule", AbstractionMode::kInternWithRule},
    {"extern_with_rule", AbstractionMode::kExternWithRule},
    {"intern_with_rule_from_reservoir", AbstractionMode::kInternFromReservoir},
}};

double NumberAfterEquals(ItemScanner& items, std::string_view what) {
  return items.AfterEquals(what).Number(what);
}

// Initialisers in braces are evaluated from left to right, so the values are read in the order
// written here. The names serve only the error messages: the search is for "=" alone, and a value
// is known by its position. Swapping two lines would swap two values without any error.
ChannelParams ReadChannel(ItemScanner& items) {
  return {.kh = NumberAfterEquals(items, "kh"),
          .kv = NumberAfterEquals(items, "kv"),
          .Bh = NumberAfterEquals(items, "Bh"),
          .Bv = NumberAfterEquals(items, "Bv"),
          .Th = NumberAfterEquals(items, "Th"),
          .Mh = NumberAfterEquals(items, "Mh"),
          .Mv = NumberAfterEquals(items, "Mv"),
          .slope = NumberAfterEquals(items, "the slope"),
          .L = NumberAfterEquals(items, "the length"),
          .AE = NumberAfterEquals(items, "AE")};
}

RoutingDescription ReadOutlet(ItemScanner& items, const ZoneTable& subbasins) {
  RoutingDescription description = {.code = items.NextItem("TG")};
  // Zones are numbered from 1, and 0 means that no subbasin has the code.
  if (subbasins.ZoneOfCode(description.code) == 0) {
    items.diag().Fatal(ErrorCode::kSubbasinCode, "there is no subbasin with code ",
                       description.code);
  }
  description.area = NumberAfterEquals(items, "the area");
  description.factor = NumberAfterEquals(items, "the area factor");
  if (description.factor <= 0) {
    items.Refuse(ErrorCode::kControlFile, "the area factor is ", description.factor,
                 "; expected more than 0");
  }
  return description;
}

/// The "&6&7" of "SUMTRIB 5&6&7".
void ReadFurtherCodes(ItemScanner& items, std::vector<int>& codes) {
  // Looks only at the list itself, which ends at the first blank, "(" or "k", so that an "&"
  // further on is not counted. After the 5 of "5&6&7 (kh = 1" has been read, the list is "&6&7"
  // and two codes follow. With none of these characters, the whole rest is searched.
  const std::string_view list = items.rest().substr(0, items.rest().find_first_of(" (k"));
  for (int left = CountSubstring(list, "&"); left > 0 && items.Find("&"); --left) {
    codes.push_back(items.Int("the code after \"&\""));
  }
}

void AddTributary(ItemScanner& items, bool summed, const ZoneTable& subbasins,
                  RoutingDescription& description) {
  // The first code comes from NextItem for both kinds, so `codes` is never empty. An OL item has
  // exactly this one.
  TributaryItem item = {.summed = summed, .codes = {items.NextItem(summed ? "SUMTRIB" : "OL")}};
  if (summed) ReadFurtherCodes(items, item.codes);
  const std::string_view ending = summed ? "" : "\n";
  for (const int code : item.codes) {
    if (subbasins.ZoneOfCode(code) == 0) {
      items.diag().Fatal(ErrorCode::kSubbasinCode, "there cant be a tributary with code ", code,
                         " for no subbasin (according to zones)", ending);
    }
    // The item is appended only after these checks, so size() + 1 is its own position, counted
    // over OL and SUMTRIB items together. All codes of one SUMTRIB share that position.
    if (code == description.code) {
      items.diag().Fatal(ErrorCode::kSubbasinCode, "subbasin ", code, ": code of tributary ",
                         description.tributaries.size() + 1, " (", code,
                         ") is equal to subbasin code!\nIt is not allowed to rout the outflow of a "
                         "subbasin back into \nthe same subbasin. Use a reservoir instead.",
                         ending);
    }
  }
  item.channel = ReadChannel(items);
  description.tributaries.push_back(std::move(item));
}

InflowItem ReadInflow(ItemScanner& items, int inflow_count) {
  InflowItem item = {.number = items.NextItem("ZL")};
  // The limit counts the inflows of all descriptions, so a number may be higher than the count in
  // this one. With 3 in total, 3 passes and 4 ends the run.
  if (item.number > inflow_count) {
    items.diag().Fatal(
        ErrorCode::kInflowItem, "there is/are only ", inflow_count,
        " inflow(s) for the entire basin,\n but the codes ranges from 1 to at least ", item.number,
        "! in routing_model");
  }
  if (item.number < 1) items.Refuse(ErrorCode::kInflowItem, "inflows are numbered from 1");

  const std::string mode = items.AfterEquals("the mode").Word("the mode");
  // The mode keeps its default, kConstant, in this branch. The values read in each branch stand
  // between the mode and the channel, so they must be taken before ReadChannel looks for the next
  // "=".
  if (mode == "constant") {
    item.constant = items.Number("the constant inflow");
  } else if (mode == "extern") {
    item.mode = InflowMode::kExtern;
    item.file_name = items.Word("the file name");
    item.start_row = items.Int("the start row");
    item.column = items.Int("the column");
  } else if (mode == "intern") {
    item.mode = InflowMode::kIntern;
  } else {
    items.diag().Fatal(ErrorCode::kInflowItem, "the modus \"", mode,
                       "\" is not supported for inflow ", item.number);
  }
  item.channel = ReadChannel(items);
  return item;
}

AbstractionMode ReadAbstractionMode(ItemScanner& items, int number) {
  // ClosingWord cuts at ")", so "intern)" becomes "intern". The whole word is then compared, which
  // keeps "intern" apart from "intern_with_rule".
  const std::string word = items.AfterEquals("the mode").ClosingWord("the mode");
  for (const auto& [name, mode] : kAbstractionModes) {
    if (word == name) return mode;
  }
  items.diag().Fatal(ErrorCode::kAbstractionMode, "the modus \"", Quoted(word),
                     "\" is not supported for abstraction ", number);
}

AbstractionItem ReadAbstraction(ItemScanner& items) {
  using enum AbstractionMode;
  AbstractionItem item = {.number = items.NextItem("AL")};
  item.mode = ReadAbstractionMode(items, item.number);
  if (item.mode == kFromFile) {
    if (!items.Find("input_file")) items.Refuse(ErrorCode::kControlFile, "expected \"input_file\"");
    item.input_file = items.AfterEquals("the input file").ClosingWord("the input file");
    item.input_column = items.AfterEquals("the column").Int("the column");
    // Steps past the "=" only. The name itself is read below, together with the modes that write
    // it without an "=".
    items.AfterEquals("the output file");
  }
  // For the other modes no name is expected in the text, and output_file stays empty.
  if (item.mode == kFromFile || item.mode == kExtern || item.mode == kExternWithRule) {
    item.output_file = items.ClosingWord("the output file");
  }
  if (item.mode == kIntern || item.mode == kExtern) {
    item.threshold = {.Q0 = items.Number("the threshold"),
                      .fraction = items.Number("the fraction"),
                      .Qmax = items.Number("the maximum")};
    const std::string unit = items.ClosingWord("the unit");
    // Contains also accepts a unit in brackets, such as "[m3/s]". Any other word leaves the flag
    // false, which means mm per step.
    item.threshold_in_m3s =
        Contains(unit, "m^3/s") || Contains(unit, "m3/s") || Contains(unit, "m3s");
  }
  return item;
}

// Returns the scanner so that the value can be read in the same expression. The search ends at the
// next item's keyword, so a key of a later reservoir is not taken for this one.
ItemScanner& AfterReservoirKey(ItemScanner& items, std::string_view key, int code) {
  if (!items.Find(key)) {
    items.diag().Fatal(ErrorCode::kReservoirItem, "for reservoir ", code, ": no \"", key,
                       " =\" found!");
  }
  return items.AfterEquals(key);
}

ReservoirItem ReadReservoir(ItemScanner& items, double interval) {
  ReservoirItem item = {.code = items.NextItem("SP")};
  // Each search starts where the last one ended, so the file, V0 and C0 must stand in this order.
  item.output_file = AfterReservoirKey(items, "file", item.code).Word("the file name");
  item.V0 = AfterReservoirKey(items, "V0", item.code).Number("V0");
  AfterReservoirKey(items, "C0", item.code);
  for (int i = 0; i < kTracerConcentrations; ++i) items.Number("each of the nine values of C0");
  if (items.Find("dTmin")) {
    item.dTmin = NumberAfterEquals(items, "dTmin");
  } else if (Contains(items.item_text(), "dTmin")) {
    items.Refuse(ErrorCode::kReservoirItem, "expected the order file, V0, C0, dTmin");
  }
  // Bounds the number of sub-steps in a time step. With an interval of 60 minutes, the shortest
  // dTmin is 3600 / 1000000 = 0.0036 s.
  const double shortest = interval * kSecondsPerMinute / DescriptionLimits::kMostReservoirSubSteps;
  if (item.dTmin < shortest) {
    items.Refuse(ErrorCode::kReservoirItem, "dTmin is ", item.dTmin, " s; expected at least ",
                 shortest, " s");
  }
  return item;
}

}  // namespace

RoutingDescription ParseDescription(DiagStream& diag, const DescriptionText& text,
                                    const DescriptionLimits& limits) {
  ItemScanner outlet(diag, text);
  RoutingDescription description = ReadOutlet(outlet, limits.subbasins);

  // Each kind is searched by itself, so the kinds may stand in any order.
  const auto for_each_item = [&](std::string_view keyword, const auto& read) {
    ItemScanner items(diag, text);
    // Every occurrence of the keyword has to yield an item. If a reader passes one inside a value,
    // such as a file name "ZLdata", the count is one too high and the last NextItem ends the run.
    for (int left = CountSubstring(text.text, keyword); left > 0; --left) read(items);
  };
  for_each_item("OL", [&](ItemScanner& items) {
    AddTributary(items, /*summed=*/false, limits.subbasins, description);
  });
  for_each_item("SUMTRIB", [&](ItemScanner& items) {
    AddTributary(items, /*summed=*/true, limits.subbasins, description);
  });
  for_each_item("ZL", [&](ItemScanner& items) {
    description.inflows.push_back(ReadInflow(items, limits.inflow_count));
  });
  for_each_item("AL", [&](ItemScanner& items) {
    description.abstractions.push_back(ReadAbstraction(items));
  });
  for_each_item("SP", [&](ItemScanner& items) {
    description.reservoirs.push_back(ReadReservoir(items, limits.interval));
  });
  return description;
}

}  // namespace brumo
