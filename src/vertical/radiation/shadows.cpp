#include "vertical/radiation/shadows.h"

#include <array>
#include <cmath>

#include "core/cells/cell_loop.h"

namespace brumo {
namespace {

constexpr double kEast = 1.570796326795;  // azimuths, in radians from north
constexpr double kSouth = 3.14159265359;
constexpr double kWest = 4.7123889803850005;
constexpr double kCosineOfDiagonal = 0.707106781;

/// The rays that one thread follows at a time.
constexpr int kRaysPerBundle = 64;

/// The rows or the columns, and the order in which the rays cross them.
struct Axis {
  int LineAfter(int moves) const { return direction > 0 ? moves : lines->count() - 1 - moves; }

  const TerrainLines* lines;
  int direction;  // 1: from the first line to the last; -1: back
};

/// The course that all rays take for one position of the sun.
struct Course {
  Axis major;                    // Every step enters the next of these lines,
  Axis minor;                    // and some steps also the next of these.
  std::vector<int> minor_moves;  // after 0, 1, 2, ... steps
  double drop = 0;               // m per step
};

/// Bresenham's line, with a gradient in whole cells per `steps` steps.
std::vector<int> MinorMoves(int steps, double gradient) {
  const int increment = Truncate(std::abs(steps * gradient));
  std::vector<int> moves(steps + 1);
  int error = -(steps / 2);
  for (int step = 1; step <= steps; ++step) {
    error += increment;
    const bool moves_on = error >= 0;
    if (moves_on) error -= steps;
    moves[step] = moves[step - 1] + (moves_on ? 1 : 0);
  }
  return moves;
}

Course CourseOf(const SunPosition& sun, const TerrainLines& rows, const TerrainLines& columns,
                double cellsize) {
  const Axis southward = {&rows, sun.azimuth <= kEast || sun.azimuth > kWest ? 1 : -1};
  const Axis eastward = {&columns, sun.azimuth <= kSouth ? -1 : 1};
  const auto course = [&](Axis major, Axis minor, double along, double across) {
    return Course{major, minor, MinorMoves(major.lines->count(), across / along),
                  std::abs(cellsize / along) * std::tan(sun.elevation)};
  };
  const double north = std::cos(sun.azimuth);
  const double east = std::sin(sun.azimuth);
  return std::abs(north) <= kCosineOfDiagonal ? course(eastward, southward, east, north)
                                              : course(southward, eastward, north, east);
}

/// Rays that start side by side in one edge.
class Bundle {
 public:
  /// The rays start at the places `first` to `past_last` - 1 of the first line of `forward`.
  Bundle(const Axis& forward, const Axis& sideways, int first, int past_last)
      : forward_(forward), sideways_(sideways), first_(first), past_last_(past_last) {
    const std::span<const double> edge = forward.lines->edge(forward.direction > 0);
    std::ranges::copy(edge.subspan(first, past_last - first), heights_.begin());
  }

  /// Takes the rays to the cells that lie so many moves from their starts, where they have sunk
  /// by `drop`, and calls `decide(cell index, is shaded)`. False once they have left the raster.
  bool Advance(int forward_moves, int sideways_moves, double drop, const auto& decide) {
    const int shift = sideways_.direction * sideways_moves;
    const int from = first_ + shift;
    const int to = past_last_ + shift;
    const TerrainLines& lines = *forward_.lines;
    if (forward_moves >= lines.count() || to <= 0 || from >= lines.length()) return false;

    lines.ForEachStretch(forward_.LineAfter(forward_moves), from, to,
                         [&](TerrainLines::Stretch stretch) {
                           double* const rays = &heights_[stretch.first_place - from];
                           for (std::size_t i = 0; i < stretch.cells.size(); ++i) {
                             const double ray = rays[i];
                             const double ground = stretch.elevations[i] + drop;
                             rays[i] = std::max(ray, ground);
                             decide(stretch.cells[i], ray > ground);
                           }
                         });
    return true;
  }

 private:
  Axis forward_;
  Axis sideways_;
  int first_;
  int past_last_;
  /// In m. Raising the ground in place of sinking the rays spares all work outside the catchment.
  std::array<double, kRaysPerBundle> heights_{};
};

/// A bundle that has yet to be followed. No two of them decide on the same cell.
struct Task {
  const Course* course;
  bool starts_in_major_line;
  int first;
  int past_last;
  std::uint8_t* shaded;
};

void Follow(const Task& task) {
  const Course& course = *task.course;
  const std::vector<int>& moves = course.minor_moves;
  const auto mark = [shaded = task.shaded](std::size_t cell, bool is_shaded) {
    shaded[cell] = is_shaded ? 1 : 0;
  };
  const auto pass = [](std::size_t, bool) {};

  if (task.starts_in_major_line) {
    Bundle rays(course.major, course.minor, task.first, task.past_last);
    for (int step = 1; rays.Advance(step, moves[step], step * course.drop, mark);) ++step;
    return;
  }
  // These rays run along a line in single file until they move on to the next. Of those that
  // reach a cell the last one decides, since it has come the longest way.
  Bundle rays(course.minor, course.major, task.first, task.past_last);
  for (int step = 1; step < course.major.lines->count(); ++step) {
    const double drop = step * course.drop;
    const bool is_inside = moves[step + 1] > moves[step]
                               ? rays.Advance(moves[step], step, drop, mark)
                               : rays.Advance(moves[step], step, drop, pass);
    if (!is_inside) return;
  }
}

void AddTasks(const Course& course, ShadowMask& mask, std::vector<Task>& tasks) {
  const auto add_edge = [&](bool is_major_line, int first, int past_last) {
    for (int start = first; start < past_last; start += kRaysPerBundle) {
      const int stop = std::min(start + kRaysPerBundle, past_last);
      tasks.push_back({&course, is_major_line, start, stop, mask.data()});
    }
  };
  add_edge(true, 0, course.major.lines->length());
  // The corner belongs to the first edge.
  const int first = course.major.direction > 0 ? 1 : 0;
  add_edge(false, first, first + course.minor.lines->length() - 1);
}

}  // namespace

ShadowCaster::ShadowCaster(const Grid& elevation)
    : domain_(elevation.domain()),
      rows_(elevation, TerrainLines::Kind::kRows),
      columns_(elevation, TerrainLines::Kind::kColumns) {}

void ShadowCaster::Cast(std::span<const Request> requests) const {
  std::vector<Course> courses;
  for (const Request& request : requests) {
    courses.push_back(CourseOf(request.sun, rows_, columns_, domain_.cellsize()));
  }
  std::vector<Task> tasks;
  for (std::size_t i = 0; i < requests.size(); ++i) AddTasks(courses[i], *requests[i].mask, tasks);
  ParallelFor(domain_, tasks.size(), [&](std::size_t i) { Follow(tasks[i]); });
}

}  // namespace brumo
