// The section [snow_model]; docs/snow.md describes it.
#pragma once

#include "core/frame/result.h"
#include "vertical/snow/snow_melt.h"
#include "vertical/snow/snow_pack.h"
#include "vertical/snow/snow_surface.h"

namespace brumo {

struct SnowParameters {
  RainSnowTransition transition;
  MeltParameters melt;
  double CWH = 0;  // liquid water that the pack holds, as a share of its solid storage
  SnowAlbedo albedo;
};

struct SnowOutputs {
  ResultSettings rain;
  ResultSettings snowfall;
  ResultSettings cover_days;
  ResultSettings age;
  StatisticsOutput albedo;
  ResultSettings outflow;
  ResultSettings thaw_outflow;
  GridOutput solid;
  GridOutput liquid;
  ResultSettings total;
  bool reads_storage = false;
};

struct SnowSettings {
  SnowParameters parameters;
  SnowOutputs outputs;
};

SnowSettings ReadSnowSettings(SectionReader& section);

}  // namespace brumo
