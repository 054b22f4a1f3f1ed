// A routing description as the control file gives it: one outlet and all that lies before it.
#pragma once

#include <string>
#include <vector>

#include "core/cells/zone_table.h"
#include "routing/channels/stage_table.h"
#include "routing/description/item_scanner.h"

namespace brumo {

/// An OL item, or a SUMTRIB item with its further codes after the first.
struct TributaryItem {
  bool summed = false;
  std::vector<int> codes;
  ChannelParams channel;
};

enum class InflowMode { kConstant = 1, kIntern = 3, kExtern = 4 };

/// A ZL item.
struct InflowItem {
  int number = 0;
  InflowMode mode = InflowMode::kConstant;
  double constant = 0;  // m³/s
  std::string file_name;
  int start_row = 0;  // a line of the file, from 1
  int column = 0;     // from 1, with the four of the date
  ChannelParams channel;
};

enum class AbstractionMode {
  kIntern = 3,
  kExtern = 4,
  kFromFile = 5,
  kInternWithRule = 6,
  kExternWithRule = 7,
  kInternFromReservoir = 8,
};

/// Takes a fraction of the flow above a threshold, up to a maximum.
struct ThresholdRule {
  double Q0 = 0;
  double fraction = 0;
  double Qmax = 0;
};

/// An AL item.
struct AbstractionItem {
  int number = 0;
  AbstractionMode mode = AbstractionMode::kIntern;
  ThresholdRule threshold;
  bool threshold_in_m3s = false;  // else in mm per step
  std::string input_file;
  int input_column = 0;  // from 0, after the date
  std::string output_file;
};

/// An SP item.
struct ReservoirItem {
  int code = 0;
  std::string output_file;
  double V0 = 0;      // m³
  double dTmin = 60;  // s, the length of a sub-step
};

struct RoutingDescription {
  int code = 0;     // of the subbasin at the outlet
  double area = 0;  // km², of the whole catchment above the outlet
  double factor = 1;
  std::vector<TributaryItem> tributaries;  // OL before SUMTRIB
  std::vector<InflowItem> inflows;
  std::vector<AbstractionItem> abstractions;
  std::vector<ReservoirItem> reservoirs;
};

/// What the items are checked against.
struct DescriptionLimits {
  static constexpr int kMostReservoirSubSteps = 1'000'000;

  const ZoneTable& subbasins;
  int inflow_count = 0;  // of all descriptions
  double interval = 0;   // minutes
};

RoutingDescription ParseDescription(DiagStream& diag, const DescriptionText& text,
                                    const DescriptionLimits& limits);

}  // namespace brumo
