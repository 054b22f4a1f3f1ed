/*
 * Sums the direct sunlight of a batch of beams into a grid. `Add` brings the ground normals up to
 * date, gets one set of shadow bits per beam, looked up or newly cast, and then adds the energy
 * block by block. The entries of `shadows_` point into `unshaded_`, `store_` or `packed_`, so what
 * they show holds only until the next `Add`.
 */
#include "vertical/radiation/insolation.h"

#include <algorithm>
#include <array>

#include "core/cells/cell_loop.h"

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
  // `revision_` is empty at first and so differs from any sum, which makes the first call compute
  // the normals.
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

Insolation::Insolation(const modelobject& module, bool casts_shadows, std::size_t shadow_budget)
    : elevation_(module.GetGrid("[elevation_model]")),
      sunshine_(module.FindGrid("sunshine_duration")),
      normals_(module),
      casts_shadows_(casts_shadows),
      store_(shadow_budget),
      unshaded_(module.domain().cell_count()) {}

void Insolation::Add(std::span<const Sunbeam> beams, bool comes_again, Start start,
                     Grid& received) {
  normals_.Update();
  FindShadows(beams, comes_again);
  ForEachBlock(received.domain(), [&](CellRange block) {
    if (start == Start::kFromZero)
      std::ranges::fill(received.cells().subspan(block.first, block.size()), 0.0);
    for (std::size_t k = 0; k < beams.size(); ++k) {
      if (beams[k].energy > 0) AddToBlock(block, beams[k], *shadows_[k], received);
    }
  });
}

void Insolation::FindShadows(std::span<const Sunbeam> beams, bool comes_again) {
  // Night beams and runs without shadows keep this entry, so each pointer can be followed without
  // a test.
  shadows_.assign(beams.size(), &unshaded_);
  if (!casts_shadows_) return;
  // Has to come before the lookups, since it empties the store when the elevation has changed.
  FollowTerrain();
  std::vector<std::size_t> to_cast;  // sub-intervals
  for (std::size_t k = 0; k < beams.size(); ++k) {
    if (beams[k].is_night) continue;
    const ShadowBits* kept = store_.Find(beams[k].sun);
    if (kept) {
      shadows_[k] = kept;
    } else {
      to_cast.push_back(k);
    }
  }
  if (to_cast.empty()) return;

  const Domain& domain = elevation_.domain();
  // The buffers only grow. `requests` and `shadows_` take addresses in them, so they must have
  // their size before that.
  if (cast_.size() < to_cast.size()) {
    cast_.resize(to_cast.size(), ShadowMask(domain.cell_count()));
    packed_.resize(to_cast.size(), ShadowBits(domain.cell_count()));
  }
  std::vector<ShadowCaster::Request> requests;
  for (std::size_t i = 0; i < to_cast.size(); ++i) {
    requests.push_back({beams[to_cast[i]].sun, &cast_[i]});
  }
  caster_->Cast(requests);
  // A word goes to the block in which it begins: in a larger raster, a block of cells 100 to 199
  // packs words 2 and 3, which are cells 128 to 255. This reads past the block, so all casting
  // must be done by now.
  ForEachBlock(domain, [&](CellRange block) {
    for (std::size_t i = 0; i < to_cast.size(); ++i) packed_[i].Pack(block, cast_[i]);
  });

  for (std::size_t i = 0; i < to_cast.size(); ++i) {
    const std::size_t k = to_cast[i];
    shadows_[k] = &packed_[i];
    if (comes_again && store_.HasRoomFor(packed_[i])) store_.Keep(beams[k].sun, packed_[i]);
  }
}

void Insolation::FollowTerrain() {
  if (caster_ && caster_revision_ == elevation_.revision()) return;
  // The caster works on its own copy of the elevations, so a new revision needs a new caster.
  caster_.emplace(elevation_);
  caster_revision_ = elevation_.revision();
  store_.Clear();
}

void Insolation::AddToBlock(CellRange block, Sunbeam beam, const ShadowBits& shaded,
                            Grid& received) const {
  const auto add = [&](CellRange cells, const auto& lit_at, const auto& sunshine_at) {
    for (std::size_t i = 0; i < cells.size(); ++i) {
      const Cell cell = {cells.first + i};
      received[cell] +=
          lit_at(i) * beam.OnSlope(normals_[cell], sunshine_at(cell) < kOvercastSunshine);
    }
  };
  const auto add_in_stretches = [&](const auto& sunshine_at) {
    // The returns below end one stretch, not the block. Of stretches of 4 cells, one with the bits
    // 1111 is skipped, 0000 takes the loop with a constant 1, and 0101 gives `lit` = 0, 1, 0, 1,
    // so its first and third cells get nothing.
    shaded.ForEachStretch(block, [&](CellRange stretch, std::uint64_t in_shadow) {
      // Adding 0 would leave the sums as they are, since they start at +0.
      if (in_shadow == ShadowBits::LowBits(stretch.size())) return;
      if (in_shadow == 0)
        return add(
            stretch, [](std::size_t) { return 1.0; }, sunshine_at);
      std::array<double, ShadowBits::kWordCells> lit;
      ShadowBits::Spread(in_shadow, lit);
      add(
          stretch, [&](std::size_t i) { return lit[i]; }, sunshine_at);
    });
  };
  // With this test outside them, the loops are vectorised.
  if (sunshine_) return add_in_stretches([&](Cell cell) { return (*sunshine_)[cell]; });
  add_in_stretches([](Cell) { return kUsualSunshine; });
}

}  // namespace brumo
