#include "vertical/radiation/insolation.h"

#include "core/cell_loop.h"

namespace brumo {
namespace {

constexpr double kOvercastSunshine = 0.1;  // relative sunshine duration

}  // namespace

GroundNormals::GroundNormals(const modelobject& module)
    : aspect_(module.GetGrid("slope_aspect")),
      slope_(module.GetGrid("slope_angle")),
      east_(module.domain()),
      north_(module.domain()),
      up_(module.domain()) {}

void GroundNormals::Update() {
  const std::size_t revision = aspect_.revision() + slope_.revision();
  if (revision_ == revision) return;
  revision_ = revision;
  const Domain& domain = slope_.domain();
  ForEachCell(domain, [&](Cell cell) {
    const bool is_known = aspect_[cell] != domain.nodata() && slope_[cell] != domain.nodata();
    const Direction normal = is_known ? Direction::Of(aspect_[cell] * kRadiansPerDegree,
                                                      slope_[cell] * kRadiansPerDegree)
                                      : Direction{};
    east_[cell] = normal.east;
    north_[cell] = normal.north;
    up_[cell] = normal.up;
  });
}

Insolation::Insolation(const modelobject& module, bool casts_shadows)
    : elevation_(module.GetGrid("[elevation_model]")),
      sunshine_(module.FindGrid("sunshine_duration")),
      normals_(module),
      casts_shadows_(casts_shadows) {}

void Insolation::Add(std::span<const Sunbeam> beams, Grid& received) {
  normals_.Update();
  if (masks_.size() < beams.size()) {
    masks_.resize(beams.size(), ShadowMask(received.domain().cell_count()));
  }
  if (casts_shadows_) CastShadows(beams);
  ForEachBlock(received.domain(), [&](CellRange block) {
    for (std::size_t k = 0; k < beams.size(); ++k) {
      if (beams[k].energy > 0) AddToBlock(block, beams[k], masks_[k], received);
    }
  });
}

void Insolation::CastShadows(std::span<const Sunbeam> beams) {
  if (!caster_) caster_.emplace(elevation_);
  ForEachBlock(elevation_.domain(), [&](CellRange block) {
    for (ShadowMask& mask : std::span(masks_).first(beams.size())) {
      std::fill_n(mask.data() + block.first, block.size(), std::uint8_t{0});
    }
  });
  std::vector<ShadowCaster::Request> requests;
  for (std::size_t k = 0; k < beams.size(); ++k) {
    if (!beams[k].is_night) requests.push_back({beams[k].sun, &masks_[k]});
  }
  caster_->Cast(requests);
}

void Insolation::AddToBlock(CellRange block, Sunbeam beam, const ShadowMask& shaded,
                            Grid& received) const {
  const auto add = [&](const auto& sunshine_at) {
    for (const Cell cell : block) {
      const double lit = 1 - shaded[cell.index];
      received[cell] += lit * beam.OnSlope(normals_[cell], sunshine_at(cell) < kOvercastSunshine);
    }
  };
  // With this test outside it, the loop is vectorised.
  if (sunshine_) return add([&](Cell cell) { return (*sunshine_)[cell]; });
  add([](Cell) { return kUsualSunshine; });
}

}  // namespace brumo
