/*
 * Runs the glaciers' part of a snow model's time step. Each cell first drains its snow pack and
 * then, if it had no snow before the step, melts firn or ice; the melt grids go on to the runoff
 * storages and, for glaciers that change, the firn stack and the mass balance. `StepCell` must
 * fill the melt grids before `Collect` sums a block, and `EndStep` works on those sums. Glaciers
 * that keep their outline have no `Dynamics`, and tests for null choose between the two kinds.
 */
#include "vertical/glacier/glacier_model.h"

#include <algorithm>
#include <utility>

namespace brumo {
namespace {

constexpr std::string_view kStaticGrid = "ice_firn";
constexpr std::string_view kDynamicGrid = "GlacierizedCells";
constexpr std::string_view kDebrisGrid = "debris_on_glaciers";
constexpr double kIceMark = 1;
constexpr double kFirnMark = 2;

const Grid* LinkRadiation(const modelobject& module, GlacierMeltMethod method) {
  if (method == GlacierMeltMethod::kTemperature) return nullptr;
  return &module.GetGrid(module.GetFirstGridIndex({"global_radiation", "Ieff_max"}));
}

}  // namespace

std::optional<GlacierStart> GlacierModel::ReadSettings(modelobject& module,
                                                       const ZoneTable& subbasins) {
  // This comes before the section is looked up, so a run without glacier grids needs no glacier
  // section.
  if (!module.FindFirstGrid({kStaticGrid, kDynamicGrid})) return std::nullopt;
  SectionReader section = module.FindSection("[ice_firn]");
  const int method = ReadGlacierMethod(section);
  const bool has_debris = module.FindGrid(kDebrisGrid) != nullptr;
  if (IsDynamicGlacierMethod(method)) {
    CheckGlacierCodes(module, subbasins);
  } else {
    module.GetGridIndex(kStaticGrid);
  }
  GlacierSettings settings = ReadGlacierSettings(section, method, has_debris);
  GlacierStatistics statistics(module, subbasins, settings);
  // The result is dropped: the call is there to demand the radiation grid before the model is
  // built.
  LinkRadiation(module, settings.melt.method);
  statistics.StartDynamic(module, subbasins, settings);
  return GlacierStart{.settings = std::move(settings), .statistics = statistics};
}

// Members are built in the order of their declaration, and later ones read earlier ones: `marks_`
// picks its grid by `settings_`, and `cells_` is built from `marks_`. Moving a declaration in the
// header can break this.
GlacierModel::GlacierModel(teilmodellklasse& module, const ZoneTable& subbasins,
                           const SnowParameters& snow, const GlacierStart& start)
    : module_(module),
      snow_(snow),
      settings_(start.settings),
      marks_(module.GetGrid(settings_.dynamic ? kDynamicGrid : kStaticGrid)),
      debris_(module.FindGrid(kDebrisGrid)),
      radiation_(LinkRadiation(module, settings_.melt.method)),
      snow_evaporation_(module.FindGrid("snow_evaporation")),
      cells_(marks_, subbasins),
      firn_melt_(module, "melt_from_firn", settings_.firn_melt, cells_.ZeroGrid()),
      ice_melt_(module, "melt_from_ice", settings_.ice_melt, cells_.ZeroGrid()),
      runoff_(cells_, settings_, start.statistics),
      written_(module) {
  if (settings_.dynamic) {
    dynamics_ = std::make_unique<Dynamics>(module, cells_, *settings_.dynamic, start.statistics);
  }
  written_.Write(firn_melt_);
  written_.Write(ice_melt_);
  if (!dynamics_) return;
  // The callback keeps `this`, which stays valid because the model can be neither copied nor
  // moved.
  written_.Then([this] { dynamics_->firn.Write(); });
  dynamics_->balance.NameGrids(written_);
}

// `geometry` is built from `firn` and `balance`, so it has to be declared after them.
GlacierModel::Dynamics::Dynamics(modelobject& module, const GlacierCells& cells,
                                 const DynamicGlacierSettings& settings,
                                 const GlacierStatistics& statistics)
    : evaluation_day(settings.GMBEvalDay),
      evaluation_month(settings.GMBEvalMonth),
      firn(module, cells, settings.firn, settings.reads_state, *statistics.firn),
      balance(module, cells, settings.mass_balance, settings.reads_state,
              *statistics.subbasin_balance, *statistics.glacier_part_balance),
      geometry(module, cells, firn, balance, settings.geometry) {}

void GlacierModel::BeginStep() {
  factors_ = GlacierMeltFactors(settings_.melt, module_.date(), module_.steps_per_day());
  // The end of the glaciers' year changes the firn and the balance before they are written.
  writes_in_pass_ = !IsEvaluationDue();
}

void GlacierModel::BeginBlock(CellRange block) {
  // A cell that the glacier has left must not keep its last melt.
  for (const Cell cell : block) {
    if (cells_.InSubbasin(cell)) firn_melt_[cell] = ice_melt_[cell] = 0;
  }
}

SnowOutflow GlacierModel::StepCell(Cell cell, SnowPack& pack, const GlacierWeather& weather) {
  const double warmth = std::max(weather.temperature - snow_.melt.T0, 0.0);
  // By temperature alone, a degree-day factor of 6, 24 steps per day and 3 K of warmth give 6 / 24
  // * 3 = 0.75 mm.
  const GlacierFlows potential =
      factors_.PotentialMelt(warmth, radiation_ ? (*radiation_)[cell] : 0);
  // Snow that first falls in this step gets a potential of 0. The warmth goes to the bare surface
  // below instead, so that one step never melts both.
  SnowOutflow outflow = MeltAndDrain(pack, weather.had_snow ? potential.snow : 0, snow_.CWH);
  // On firn the outflow is emptied as its water is taken. That water then counts once, as firn
  // melt, and not again in `runoff` below.
  const double into_firn = IsFirn(cell) ? std::exchange(outflow, {}).water : 0;

  const bool melts = warmth > 0 && !weather.had_snow && settings_.melts_ice_and_firn;
  const GlacierFlows melt = melts ? MeltBareGlacier(cell, potential) : GlacierFlows{};
  firn_melt_[cell] = into_firn + melt.firn;
  ice_melt_[cell] = melt.ice;

  if (dynamics_ && cells_.InSubbasin(cell)) {
    // The snow evaporates after this model's step, so this is that of the step before.
    const double evaporation = snow_evaporation_ ? (*snow_evaporation_)[cell] : 0;
    const double runoff = outflow.water + firn_melt_[cell] + ice_melt_[cell];
    // With 5 mm of precipitation, 3 mm of runoff and 0.5 mm of evaporation the cell gains 1.5 mm.
    dynamics_->balance.Add(cell, weather.precipitation - runoff - evaporation);
  }
  return outflow;
}

bool GlacierModel::IsFirn(Cell cell) const {
  return marks_[cell] == kFirnMark || (dynamics_ && dynamics_->firn.Total(cell) > 0);
}

// Without `Dynamics` the mark alone decides, and a cell marked neither 1 nor 2 melts nothing.
// Otherwise firn goes first and ice takes what is left of the potential.
GlacierFlows GlacierModel::MeltBareGlacier(Cell cell, const GlacierFlows& potential) {
  const GlacierFlows of_ice = {.ice = DebrisFactor(cell) * potential.ice};
  if (!dynamics_) {
    if (marks_[cell] == kFirnMark) return {.firn = potential.firn};
    return marks_[cell] == kIceMark ? of_ice : GlacierFlows{};
  }
  if (dynamics_->firn.Total(cell) <= 0) return of_ice;
  // `Draw` returns what the firn could not supply. With a potential of 5 mm and 3 mm of firn that
  // is 2 mm, so 3 mm count as firn melt and 2 mm as ice melt.
  const double beyond_firn = dynamics_->firn.Draw(cell, potential.firn);
  return {.ice = beyond_firn, .firn = potential.firn - beyond_firn};
}

double GlacierModel::DebrisFactor(Cell cell) const {
  // A cell without a debris value gets the factor 1, and the global scaling applies either way:
  // 0.4 with a scaling of 1.2 gives 0.48.
  const bool has_debris = debris_ && (*debris_)[cell] > module_.nodata() + 1;
  return (has_debris ? (*debris_)[cell] : 1) * settings_.debris_scaling;
}

void GlacierModel::Collect(CellRange block, const Grid& snow_outflow) {
  runoff_.Collect(block, ice_melt_.grid(), firn_melt_.grid(), snow_outflow);
  if (dynamics_) {
    dynamics_->firn.Collect(block);
    dynamics_->balance.Collect(block);
  }
  if (writes_in_pass_) written_.Collect(block);
}

void GlacierModel::EndStep() {
  runoff_.RunTimeStep(module_.date());
  if (!dynamics_) return;
  dynamics_->firn.Record();
  dynamics_->balance.Record(module_.date());
}

bool GlacierModel::IsEvaluationDue() const {
  constexpr double kPastMidnight = 24.001;  // hours
  const Date& date = module_.date();
  // This allows one evaluation per calendar year, even if several steps of the day pass the test
  // below.
  if (!dynamics_ || dynamics_->evaluated_year == date.year) return false;
  // The shift, in hours, counts like minutes here. That is just enough to tip over a step whose
  // time stamp marks its start.
  const double next_stamp =
      date.hour + (module_.time_interval() + module_.GetShiftHours()) / kMinutesPerHour;
  return date.month == dynamics_->evaluation_month && date.day == dynamics_->evaluation_day &&
         next_stamp > kPastMidnight;
}

void GlacierModel::UpdateGlacierGeometry() {
  dynamics_->evaluated_year = module_.date().year;
  dynamics_->geometry.UpdateGlacierGeometry();
  module_.diag().Debug("glaciers changed, updating glaicerlist now...");
  // The runoff reads the shares again only once the geometry is done, or its storages would go on
  // with the old ice area.
  runoff_.FollowGlacierShares();
  dynamics_->balance.BeginYear();
}

void GlacierModel::WriteGrids() {
  if (writes_in_pass_) {
    written_.Finish();
  } else {
    // No block was collected during this step, so all are gathered here. `UpdateGlacierGeometry`
    // must have run by now, or the files would show the state before it.
    written_.CollectAndFinish();
  }
}

}  // namespace brumo
