// What the elevation model tells about the terrain: its top, its slopes and where they face.
#pragma once

#include <span>

#include "core/frame/module.h"

namespace brumo {

/// The rise of the ground per unit of distance.
struct Gradient {
  double east = 0;
  double north = 0;
};

/// In degrees from 0 to 90.
double SlopeAngle(Gradient gradient);
/// The downhill direction in degrees, clockwise from north. Level ground faces north.
double SlopeAspect(Gradient gradient);

/// The mean of directions in degrees: along the arc across north where they all fit in a half
/// circle that holds north, their arithmetic mean otherwise. It sorts `directions`, of which there
/// must be at least one.
double MeanDirection(std::span<double> directions);

/// Makes and writes those of "slope_angle" and "slope_aspect" that are not supplied.
void ComputeSlopeAndAspect(modelobject& module);

/// The largest value within the row extents; missing (-9999) if there is none.
double GetGridMaximum(const Grid& grid);

}  // namespace brumo
