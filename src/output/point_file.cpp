#include "output/point_file.h"

#include <algorithm>

namespace brumo {
namespace {

constexpr std::size_t kDateColumns = 4;

/// The buffer's size and its messages count eight bytes for every column.
constexpr std::size_t NominalBytes(std::size_t values) {
  return (kDateColumns + values) * sizeof(double);
}

constexpr std::size_t RowsPerBuffer(std::size_t point_count) {
  return std::max<std::size_t>(1, RowWriter::kBufferBytes / NominalBytes(point_count + 1));
}

/// Names every column by its symbol, `place(point)` and its level.
std::string ColumnLine(const PointFileSettings& settings, const auto& place) {
  std::string line = "YY\tMM\tDD\tHH";
  for (const EntitySettings& entity : settings.entities) {
    for (const SamplePoint& point : entity.points) {
      line += Concat('\t', entity.symbol, '/', place(point));
      if (point.level) line += Concat('/', *point.level);
    }
  }
  return line + '\n';
}

std::string HeaderText(const PointFileSettings& settings) {
  const auto on_raster = [](const SamplePoint& point) {
    return Concat(point.position.col, '/', point.position.row);
  };
  const auto on_map = [](const SamplePoint& point) { return Concat(point.x, '/', point.y); };
  return Concat(ColumnLine(settings, on_raster), settings.header, '\n',
                ColumnLine(settings, on_map));
}

OutputTarget TargetForHeader(const std::string& path) {
  return {.path = path,
          .on_open = {ErrorCode::kPointFileCreate,
                      Concat("error opening file for special output of file\n", path,
                             "\n-> check file name, disk space or user rights")}};
}

OutputTarget TargetForRows(const std::string& path) {
  return {.path = path, .on_open = {ErrorCode::kPointFileAppend, "\nerror opening file " + path}};
}

}  // namespace

SpecialOutputEntity::SpecialOutputEntity(const modelobject& module, const EntitySettings& settings)
    : source_(module.grids().Find(settings.id)) {
  for (const SamplePoint& point : settings.points) {
    points_.push_back({module.domain().CellAt(point.position), point.level});
  }
}

void SpecialOutputEntity::SampleRow(std::string& row) const {
  for (const Point& point : points_) {
    row += '\t';
    AppendGeneral(row, ValueAt(point));
  }
}

double SpecialOutputEntity::ValueAt(const Point& point) const {
  if (!source_ || !point.cell) return kMissingValue;
  const Stack& stack = source_->stack;
  if (stack.empty() || !point.level) return source_->grid[*point.cell];
  if (*point.level < 0 || *point.level >= std::ssize(stack)) return kMissingValue;
  return stack[*point.level][*point.cell];
}

SpecialOutputFile::SpecialOutputFile(const modelobject& module, const PointFileSettings& settings)
    : diag_(&module.diag()),
      rows_(*diag_, TargetForRows(module.settings().OutputPath(settings.file_name))) {
  for (const EntitySettings& entity : settings.entities) {
    entities_.emplace_back(module, entity);
    point_count_ += entity.points.size();
  }
  WriteFile(*diag_, TargetForHeader(rows_.path()), OutputFile::Mode::kCreate, HeaderText(settings));
}

void SpecialOutputFile::AddRow(const Date& date) {
  rows_.row() += Concat(date.year, '\t', date.month, '\t', date.day, '\t', date.hour);
  for (const SpecialOutputEntity& entity : entities_) entity.SampleRow(rows_.row());
  rows_.EndRow();
  if (rows_.pending_rows() >= RowsPerBuffer(point_count_)) Flush();
}

void SpecialOutputFile::Flush() {
  if (rows_.pending_rows() == 0) return;
  const std::size_t bytes = rows_.pending_rows() * NominalBytes(point_count_);
  diag_->Debug("write ", rows_.path());
  rows_.Flush();
  diag_->Debug("(", bytes, " of ", RowWriter::kBufferBytes, " buffer-bytes)");
}

}  // namespace brumo
