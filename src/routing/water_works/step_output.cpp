/*
 * Creates an output file with its header at once, then gathers rows in memory and sends them to
 * disk in batches. AddOutputRow flushes a full batch before it adds to it, so the latest rows wait
 * until a later row or a call of FlushOutput.
 */
#include "routing/water_works/step_output.h"

namespace brumo {

StepOutput::StepOutput(DiagStream& diag, const std::string& path, std::string_view kind, int number,
                       std::string_view titles, std::size_t rows_per_buffer)
    : diag_(diag),
      rows_(diag,
            {.path = path,
             .on_open = {ErrorCode::kReservoirFileReopen, "error opening reservoir file " + path}}),
      rows_per_buffer_(rows_per_buffer) {
  const OutputTarget target = {
      .path = path,
      .on_open = {ErrorCode::kRoutingFileOpen,
                  Concat("error opening ", path, " for ", kind, " ", number)}};
  const std::string title_line = Concat("YY\tMM\tDD\tHH", titles, "\n");
  WriteFile(diag, target, OutputFile::Mode::kCreate,
            Concat(title_line, kind, "_", number, "\n", title_line));
}

void StepOutput::AddOutputRow(const Date& date, std::span<const double> values) {
  // With a limit of 3, the fourth row writes the first three; a limit of 0 acts like 1, since an
  // empty buffer has nothing to flush.
  if (rows_.pending_rows() >= rows_per_buffer_) FlushOutput();
  AppendDateColumns(rows_.row(), date);
  for (const double value : values) {
    rows_.row() += '\t';
    AppendGeneral(rows_.row(), value);
  }
  rows_.EndRow();
}

void StepOutput::FlushOutput() {
  if (rows_.pending_rows() == 0) return;
  diag_.Debug("flushing to disk: ", rows_.path(), " (", RowWriter::kBufferBytes, " buffersize)");
  rows_.Flush();
}

}  // namespace brumo
