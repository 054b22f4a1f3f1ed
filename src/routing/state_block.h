// The block of one routing description in the storage-content file. The writer and the reader
// have the same operations, so that one walk over a description serves both.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "core/files/storage_content_file.h"
#include "routing/channels/channel.h"

namespace brumo {

class StateBlockWriter {
 public:
  /// Appends to `text`.
  explicit StateBlockWriter(std::string& text) : text_(text) {}

  void Outlet(int code, std::span<const int> tributary_codes);
  /// `flow_index` is a subbasin's index; the inflows follow after the subbasins.
  void DelayLine(int flow_index, std::string_view source_kind, std::span<const double> line);
  /// `row` counts the channels of the description from 1.
  void Storages(int row, const Channel& channel);
  void ReservoirCount(int count);
  void Volume(int reservoir, double volume);
  void End();

 private:
  std::string& text_;
};

/// Ends the run if the block is damaged or belongs to another description.
class StateBlockReader {
 public:
  StateBlockReader(DiagStream& diag, StorageSection& section, std::string_view path)
      : diag_(diag), section_(section), path_(path) {}

  void Outlet(int code);
  void DelayLine(int flow_index, std::string_view source_kind, std::span<double> line);
  void Storages(int row, Channel& channel);
  void ReservoirCount(int count);
  double Volume();

 private:
  enum class Ending { kNothing, kLabel };

  void Expect(int value, std::string_view what);
  void ReadValues(std::span<double> values, std::string_view what, Ending ending);

  DiagStream& diag_;
  StorageSection& section_;
  std::string_view path_;
  int position_ = 1;  // in items of the block
};

}  // namespace brumo
