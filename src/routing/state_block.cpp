/*
 * Writes the state of one routing description as text and reads it back into channels of the same
 * shape. The two classes mirror each other: the caller has to call the reader's operations in the
 * order in which the writer's were called, since the items are found by their sequence alone. The
 * codes, flow indices and counts in the text are compared with the current description, and a
 * difference ends the run. A change to the layout in one class therefore needs the same change in
 * the other.
 */
#include "routing/state_block.h"

namespace brumo {
namespace {

constexpr int kWater = 0;  // the index of the substance; tracers would follow it
constexpr int kValuesPerLine = 10;

}  // namespace

void StateBlockWriter::Outlet(int code, std::span<const int> tributary_codes) {
  // The tributary codes are information for people; the reader compares only the code in front.
  text_ += Concat(code, " (routing subbasin with tributaries");
  for (const int tributary : tributary_codes) text_ += Concat(" ", tributary);
  text_ += '\n';
}

void StateBlockWriter::DelayLine(int flow_index, std::string_view source_kind,
                                 std::span<const double> line) {
  text_ += Concat(kWater, " ", flow_index, " (tracer/flow index and ", source_kind, ")\n");
  int written = 0;
  for (const double flow : line) {
    // Breaks the line after every tenth value: 24 flows give two lines of ten and one of four.
    // After exactly 20 the newline below leaves an empty line.
    text_ += Concat(flow, ++written % kValuesPerLine == 0 ? " \n" : " ");
  }
  text_ += '\n';
}

void StateBlockWriter::Storages(int row, const Channel& channel) {
  int number = 0;
  for (const Channel::SubChannel& sub_channel : channel.sub_channels()) {
    ++number;
    // All flows of a sub-channel go on one line, followed by a label. The label has to begin with
    // a parenthesis, by which the reader recognises the end of the values.
    for (const double flow : sub_channel.Qaus) text_ += Concat(flow, " ");
    text_ += Concat(" (wqtab[local tributary ", row, "].Qaus[subchannel ", number, "][1..",
                    sub_channel.Qaus.size(), "])\n", sub_channel.qvzuq, " (wqtab[local tributary ",
                    row, "].qvzuq[subchannel ", number, "])\n");
  }
}

void StateBlockWriter::ReservoirCount(int count) {
  text_ += Concat(count, " (number of reservoirs)\n");
}

void StateBlockWriter::Volume(int reservoir, double volume) {
  text_ += Concat(volume, "  (reservoir ", reservoir, ")\n");
}

void StateBlockWriter::End() { text_ += "\n\n"; }

void StateBlockReader::Outlet(int code) {
  Expect(code, "subbasin code");
  section_.EndLine();
}

void StateBlockReader::DelayLine(int flow_index, std::string_view source_kind,
                                 std::span<double> line) {
  // Counted before the checks, so that an error names the item being read: the subbasin code is
  // item 1 and the first delay line item 2.
  ++position_;
  Expect(kWater, "tracer code");
  Expect(flow_index, "tributary index");
  section_.EndLine();
  ReadValues(line, Concat("the delay line of the ", source_kind), Ending::kNothing);
}

void StateBlockReader::Storages(int row, Channel& channel) {
  for (Channel::SubChannel& sub_channel : channel.sub_channels()) {
    // Each sub-channel has two items, the flows and `qvzuq`.
    position_ += 2;
    ReadValues(sub_channel.Qaus, Concat("Qaus of channel ", row), Ending::kLabel);
    ReadValues({&sub_channel.qvzuq, 1}, Concat("qvzuq of channel ", row), Ending::kLabel);
  }
}

void StateBlockReader::ReservoirCount(int count) {
  Expect(count, "reservoir code");
  section_.EndLine();
}

double StateBlockReader::Volume() {
  const double volume = section_.ReadDouble("the volume of a reservoir");
  // A negative volume cannot be a reservoir's content, so it counts as damage.
  if (volume < 0) section_.Damaged("a volume of 0 or more");
  section_.EndLine();
  return volume;
}

void StateBlockReader::Expect(int value, std::string_view what) {
  if (section_.ReadInt(what) == value) return;
  diag_.Fatal(ErrorCode::kStorageContent, "error reading ", what, " in file ", path_, " (position ",
              position_, ")");
}

void StateBlockReader::ReadValues(std::span<double> values, std::string_view what, Ending ending) {
  // The number of values comes from the current channel, not from the file.
  for (double& value : values) value = section_.ReadDouble(what);
  // The file does not say how many values there are, so what follows them is the only sign
  // that a channel has changed.
  Scanner ahead = section_.scanner();
  // `ahead` is a scanner of its own, so looking at the rest of the line does not move the section.
  // If 24 values are expected and the last line holds two more, these two are found here and the
  // run ends.
  const std::string_view label = Trim(ahead.RestOfLine());
  if (!label.empty() && (ending == Ending::kNothing || !label.starts_with('('))) {
    section_.Damaged(Concat("the end of ", what, " after ", values.size(), " values"));
  }
  section_.EndLine();
}

}  // namespace brumo
