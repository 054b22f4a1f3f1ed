/*
 * Feeds the statistics files from two sources. The flows and the mean deficit come from the
 * subbasin states through `RecordSubbasins`, while the storages are averaged from grids that
 * `LinkStorages` registers once and the block-wise collection then reads in each step.
 */
#include "vertical/soil/soil_statistics.h"

#include <algorithm>

namespace brumo {

SoilStatistics::SoilStatistics(modelobject& module, const SoilSettings& settings,
                               const ZoneTable& subbasins)
    : storages_(module) {
  const SoilStatisticsOutputs& files = settings.statistics;
  const auto create = [&](const StatisticsOutput& file, std::string_view title) {
    return &module.CreateStatistics(file, title, subbasins);
  };
  QD_ = create(files.QD, "gebildeter Direktabfluss in mm je Zone (QD)");
  QI_ = create(files.QI, "gebildeter Interflow in mm je Zone (Summe aus QBB, QB und QI)");
  QB_ = create(files.QB, "gebildeter schneller Basisabfluss in mm je Zone (Summe aus QBB und QB)");
  // Without the delayed base flow the pointer stays null, which `RecordSubbasins` has to allow
  // for.
  if (settings.method == SoilMethod::kWithDelayedBaseFlow) {
    QBB_ = create(files.QBB, "gebildeter verzoegerter Basisabfluss in mm je Zone (QBB)");
  }
  Qg_ = create(files.Qg, "gebildeter Gesamtabfluss in mm je Zone (Summe aus QBB, QB, QI und QD)");
  SB_ = create(files.SB, "Bodenspeicher in 1/1 je Zone ");
  SUZ_ = create(files.SUZ, "Drainspeicher in mm je Zone ");
  SIF_ = create(files.SIF, "Interflowspeicher in mm je Zone ");
  SD_ = create(files.SD, "Saettigungsdefizit in mm je Zone  ");
}

void SoilStatistics::LinkStorages(const SoilGrids& grids) {
  storages_.Record(*SUZ_, grids.SUZ.grid);
  storages_.Record(*SIF_, grids.SIF.grid);
  storages_.Record(*SB_, grids.SB);
}

void SoilStatistics::RecordSubbasins(const Date& date, std::span<const SubbasinState> states,
                                     const ZoneValues& runoff) {
  // Skips a file that was not created or is off before building its values. Element 0 is copied
  // along, so that the values keep the subbasins' indices.
  const auto record = [&](zonalstatistic* file, const auto& value) {
    if (!file || !file->IsOn()) return;
    ZoneValues values(states.size());
    std::ranges::transform(states, values.begin(), value);
    file->RecordZones(date, values);
  };
  record(QD_, [](const SubbasinState& s) { return s.QD; });
  // The files are cumulative: with QI 2, QB 1.5 and QBB 0.5 mm, the QBB file gets 0.5, the QB file
  // 2 and the QI file 4.
  record(QI_, [](const SubbasinState& s) { return s.QI + s.QB + s.QBB; });
  record(QB_, [](const SubbasinState& s) { return s.QB + s.QBB; });
  record(QBB_, [](const SubbasinState& s) { return s.QBB; });
  Qg_->RecordZones(date, runoff);
  // The mean from the states, not one taken over the deficit grid.
  record(SD_, [](const SubbasinState& s) { return s.SDmean; });
}

void SoilStatistics::Flush() {
  // These pointers are set in the constructor whatever the method, so none needs a null check.
  for (zonalstatistic* file : {QD_, QI_, QB_, Qg_, SB_, SUZ_, SIF_, SD_}) file->Flush();
}

}  // namespace brumo
