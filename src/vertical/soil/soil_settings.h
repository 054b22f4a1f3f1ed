// The lines of [soil_model] before and after the table of subbasin parameters.
#pragma once

#include <string>

#include "core/files/storage_content_file.h"
#include "core/frame/result.h"

namespace brumo {

enum class SoilMethod { kBaseFlowOnly, kWithDelayedBaseFlow };

struct SoilGridOutputs {
  GridOutput SD, SUZ, SIF, SBia, nFKia, SSP, QD, QI;
  std::string peak_flow_file;
};

struct SoilStatisticsOutputs {
  StatisticsOutput QD, QI, QB, QBB, Qg, SB, SUZ, SIF, SD;
};

struct SoilSettings {
  SoilMethod method = SoilMethod::kBaseFlowOnly;
  SoilGridOutputs grids;
  SoilStatisticsOutputs statistics;
};

SoilSettings ReadSoilSettings(SectionReader& section);

/// The two lines after the table.
StorageSettings ReadStorageSettings(SectionReader& section);

inline bool ReadsStorageGrids(const StorageSettings& storage) {
  return storage.read_mode == StorageReadMode::kGridsAndSections;
}
inline bool ReadsSoilSection(const StorageSettings& storage) {
  return storage.read_mode != StorageReadMode::kNothing;
}

}  // namespace brumo
