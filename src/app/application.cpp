/*
 * Builds the modules of one simulation, steps them through time and releases them. The
 * constructor, run() and ClearMemory() each pass their work as a lambda to RunPhase, which turns
 * whatever is thrown into a Failure. The modules share one RunContext and get further grids,
 * tables and settings from each other through the Build functions, so the order of building,
 * stepping and releasing matters. Between time steps, run() looks at the Ctrl-C state and may open
 * the menu. ClearMemory() flushes, releases, writes the state and then destroys the modules, so no
 * step can follow it.
 */
#include "app/application.h"

#include <iostream>

#include "app/ctrl_c_menu.h"
#include "core/base/build_info.h"
#include "core/base/ctrl_c.h"
#include "core/cells/cell_loop.h"
#include "meteo/meteo_inputs.h"
#include "meteo/precipitation_correction.h"
#include "meteo/superposition.h"
#include "output/special_output.h"
#include "routing/routing_model.h"
#include "setup/process_regions.h"
#include "setup/setup_module.h"
#include "setup/tracer_table.h"
#include "vertical/evapotranspiration/evapotranspiration_model.h"
#include "vertical/interception/interception_model.h"
#include "vertical/radiation/radiation_model.h"
#include "vertical/snow/snow_model.h"
#include "vertical/soil/infiltration_model.h"
#include "vertical/weather_check.h"

namespace brumo {
namespace {

/// Grids have a message of their own; this is for tables, lists and the contents of files.
constexpr std::size_t kBytesPerMegabyte = 1 << 20;
constexpr std::string_view kNoMemoryMessage =
    "memory allocation error in ModellApplication: no memory is left for a table or a file";

/// Runs one phase of a run. Whatever goes wrong leaves as a `Failure`, after `closing_line`.
void RunPhase(DiagStream& diag, std::string_view closing_line, const auto& phase) {
  // The last two handlers leave this value as it is, since they catch exceptions that carry no
  // code of their own.
  ErrorCode code = ErrorCode::kUnexpected;
  try {
    phase();
    return;
  } catch (const Failure& failure) {
    code = failure.code();
    // The cause is written before the closing line, so the log reads from the cause outwards. An
    // empty cause adds no line.
    if (!failure.unreported_cause().empty()) diag.Write(Level::kFatal, failure.unreported_cause());
  } catch (const MatrixAllocationError& error) {
    diag.Write(Level::kFatal, "memory allocation error 2 in matrix()");
    // A grid of 4194304 cells, at 8 bytes a value, is reported as 32 MB.
    diag.Write(Level::kFatal, "there is no memory for a grid of ", error.cells, " cells (",
               error.cells * sizeof(double) / kBytesPerMegabyte, " MB)");
    code = ErrorCode::kMatrixAllocation;
  } catch (const std::bad_alloc&) {
    // std::bad_alloc derives from std::exception, so its handler must stand before the next one.
    // Otherwise a lack of memory would leave with kUnexpected.
    diag.Write(Level::kFatal, kNoMemoryMessage);
    code = ErrorCode::kOutOfMemory;
  } catch (const std::exception& error) {
    diag.Write(Level::kFatal, "unexpected failure: ", error.what());
  } catch (...) {
    diag.Write(Level::kFatal, "unexpected failure of an unknown kind");
  }
  // Reached only from a handler, as a phase that succeeds returns above. The Failure that leaves
  // here goes to the caller of the constructor, of run() or of ClearMemory().
  diag.Fatal(code, closing_line);
}

}  // namespace

/// In the order of their construction.
struct ModellApplication::Modules {
  // Members are destroyed in reverse order, so the set-up module goes last, and the weather inputs
  // go after the precipitation correction that was built with them.
  std::unique_ptr<defaultini> setup;
  std::unique_ptr<MeteoInputs> meteo;
  std::unique_ptr<tracer_ini_class> tracers;
  std::unique_ptr<RegionalSuperposition> superposition;
  std::unique_ptr<precicorrclass> precipitation_correction;
  std::unique_ptr<expokorrklasse> radiation;
  std::unique_ptr<verdunstungsmodellklasse> evapotranspiration;
  std::unique_ptr<schneemodellklasse> snow;
  std::unique_ptr<interzeptionsmodellklasse> interception;
  std::unique_ptr<infiltrationsmodellklasse> soil;  // with the infiltration
  std::unique_ptr<abflussmodellklasse> routing;
  std::unique_ptr<SpecialOutputClass> points;
  // Takes no part in the flushes or in ReleaseModules; it goes when modules_ is reset.
  std::unique_ptr<WeatherCheck> weather_check;
};

// A failure in the phase leaves the constructor as an exception. No half-built application
// remains, and the caller does not get as far as run().
ModellApplication::ModellApplication(DiagStream& diag,
                                     const std::optional<std::string>& control_file)
    : memory_handling(diag, "ModellApplication"),
      context_(diag),
      modules_(std::make_unique<Modules>()) {
  WriteBuildLine(diag, "modappli");
  RunPhase(diag, "exceptions in ModellApplication::init() caught!", [&] {
    if (!control_file) {
      // This call must not return, because init() is then given the value of the optional. It
      // stands inside the phase so that the closing line follows the usage message.
      diag.Fatal(ErrorCode::kUsage,
                 "\nusage: brumorun <1.cntrl-file> [<2.cntrl-file> ... [n.cntrl-file]]\n");
    }
    init(*control_file);
  });
  SetInitialised(true);
}

// Defined here, where Modules is a complete type; the header only declares it, and a unique_ptr
// cannot delete an incomplete type.
ModellApplication::~ModellApplication() = default;

// A module finds the grids of those before it, and registers its own after theirs.
void ModellApplication::init(const std::string& control_file) {
  modules_->setup = std::make_unique<defaultini>(context_, control_file);
  defaultini& setup = *modules_->setup;
  // InitNextStep runs one stage and tells whether it was the last. The first loop stops once a
  // stage has made the domain, which the thread team needs; the loop inside the team runs the
  // stages that are left. If the first loop already ran them all, the second does nothing.
  bool all_stages_run = false;
  while (!all_stages_run && !context_.domain) all_stages_run = setup.InitNextStep();
  // From the zone grid on, the loops of the set-up share one team, whose threads sleep between
  // loops that lie far apart. The zone grid makes the domain or fails.
  RunWithTeam(context_.domain.value(), [&] {
    while (!all_stages_run) all_stages_run = setup.InitNextStep();
    FinishSetup();
    BuildWeather();
    BuildVerticalBalance();
    BuildRouting();
    // Has to wait until here, because the snow model is built before the soil model that supplies
    // its runoff target and storage settings.
    ConnectGlaciers();
    modules_->points = std::make_unique<SpecialOutputClass>(context_);
    // Comes after the other modules, as it asks several of them whether they are switched on.
    BuildWeatherCheck();
  });
  // By now the modules have had their chance to read their contents from the warm state.
  context_.warm_state.EndReading();
}

void ModellApplication::FinishSetup() {
  defaultini& setup = *modules_->setup;
  setup.CreateGridStatistics();
  setup.SetInitialised(true);
  MakeMPIRegions(setup);
}

// The superposition decides how precipitation is corrected, so it has to exist before the last
// step here asks whether it is on.
void ModellApplication::BuildWeather() {
  Modules& modules = *modules_;
  modules.meteo = std::make_unique<MeteoInputs>(context_);

  modules.tracers = std::make_unique<tracer_ini_class>(context_);  // only checks their table
  modules.tracers->SetInitialised(true);

  modules.superposition = std::make_unique<RegionalSuperposition>(context_);

  modules.precipitation_correction = std::make_unique<precicorrclass>(context_, *modules.meteo);
  // The elevation comes from the set-up module, whose stages have all run by now.
  modules.precipitation_correction->SetMaxElevation(modules.setup->GetMaxElevation());
  modules.precipitation_correction->SetInitialised(true);
  // With the superposition, the precipitation is corrected after it is interpolated.
  if (meteointerpol* precipitation = modules.meteo->Find("precipitation");
      precipitation && modules.superposition->IsOn()) {
    // CorrectGrids will change this grid in each step, after the interpolation. BuildWeatherCheck
    // skips inputs that are not final by then, so this must be called before it. Find gives null
    // without such an input, hence the test before the call.
    precipitation->ChangedAfterInterpolation();
  }
}

// The modules are linked while they are built. The evapotranspiration and the snow both take the
// correction grid of the radiation, so that one comes first.
void ModellApplication::BuildVerticalBalance() {
  Modules& modules = *modules_;
  const ParameterTables& tables = modules.setup->tables();

  modules.radiation = std::make_unique<expokorrklasse>(context_);
  modules.radiation->SetInitialised(true);

  modules.evapotranspiration = std::make_unique<verdunstungsmodellklasse>(context_, tables);
  modules.evapotranspiration->LinkSoilGrids();
  modules.evapotranspiration->SetRadiationCorrectionGrid(modules.radiation->GetCorrectionGrid());

  modules.snow = std::make_unique<schneemodellklasse>(context_, tables);
  modules.snow->SetRadiationCorrectionGrid(modules.radiation->GetCorrectionGrid());
  // The evapotranspiration is older than the snow model but needs its storage grid. It therefore
  // counts as initialised only after this link.
  modules.evapotranspiration->SetSnowStorageGrid(modules.snow->GetSnowStorageGrid());
  modules.evapotranspiration->SetInitialised(true);

  modules.interception = std::make_unique<interzeptionsmodellklasse>(context_, tables);
  modules.interception->SetInitialised(true);

  // This may lower the elevation model to the beds of the lakes, under the modules built so far.
  modules.soil = std::make_unique<infiltrationsmodellklasse>(context_, tables);
  modules.soil->SetInitialised(true);
  // These two models were built before the soil model, which may change the elevations at the
  // lakes. They read their lake settings only once it is there.
  modules.evapotranspiration->ReadLakeSettings();
  modules.snow->ReadLakeSettings();
}

void ModellApplication::BuildRouting() {
  infiltrationsmodellklasse& soil = *modules_->soil;
  modules_->routing = std::make_unique<abflussmodellklasse>(context_, soil.subbasins());
  abflussmodellklasse& routing = *modules_->routing;
  // The lake grids are set up even if the routing is switched off.
  routing.InitLakeGrids();
  // The object stays when the routing is off, since MoveWater, EndAfterThisStep, the flushes and
  // ReleaseModules call it without asking.
  if (!routing.IsOn()) return;
  routing.SetRunoffInputs(soil.GetSubbasinRunoff());
  // The callback answers a press of Ctrl-C during the filling; it returns false when the filling
  // is to stop.
  routing.InitializeRouting([&] { return AnswerCtrlCWhileFilling(); });
  routing.ReadStorageContents(soil.storage_settings());
  routing.SetInitialised(true);
}

/// Their runoff joins that of the soil, and their storages are in the soil model's state file.
void ModellApplication::ConnectGlaciers() {
  modules_->snow->SetGlacierRunoffTarget(modules_->soil->GetSubbasinRunoff());
  modules_->snow->ReadStorageContents(modules_->soil->storage_settings());
}

void ModellApplication::BuildWeatherCheck() {
  Modules& modules = *modules_;
  // With only the soil model on, for example, the check needs the precipitation but not the
  // atmosphere. With the snow model on it needs both.
  const bool snow_is_on = modules.snow->IsOn();
  const WeatherCheck::Needs needs = {
      .precipitation = snow_is_on || modules.interception->IsOn() || modules.soil->IsOn(),
      .atmosphere = snow_is_on || modules.evapotranspiration->IsOn()};
  modules.weather_check = std::make_unique<WeatherCheck>(context_, needs);
  // The grid of an input that nothing changes later is searched while it is made.
  for (meteointerpol& input : modules.meteo->inputs()) {
    // The grid of such an input still changes after the interpolation, so a search made during the
    // interpolation would judge values that do not last.
    if (!input.is_final_after_interpolation()) continue;
    // The lambda refers to the element in the list of inputs, not to a copy, so it outlives this
    // loop only as long as the inputs stay where they are.
    const auto first_gap = [&input] { return input.FirstValueBelow(); };
    // The search is switched on only if the check accepts this grid, so other inputs do not pay
    // for it.
    if (modules.weather_check->SearchedBy(input.result(), first_gap)) {
      input.SearchForValuesBelow(WeatherCheck::kLowestWeather);
    }
  }
}

// The Ctrl-C state becomes the exit code: 0 after an undisturbed run or after choices 0 and 3, 99
// after choice 1, and 1 if a press came too late to be answered. The caller must set kRunning
// first.
int ModellApplication::run() {
  // Declared outside the phase because the message about a late press needs the date of the last
  // step.
  Date date = kNoDate;
  RunPhase(diag(), "Exception in Modellapplication::run() caught!", [&] {
    // Choice 1 was made while the channels were being filled. The end moves to the first date, and
    // kEnding gives exit code 99 and keeps later presses from being noted.
    if (ends_after_first_step_) {
      EndAfterThisStep();
      SetCtrlCState(CtrlCState::kEnding);
    }
    RunWithTeam(*context_.domain, [&] {
      // The first step runs before ReadNextTimeStep is asked, so a run without meteorological
      // inputs still gets its single step.
      do {
        // Asked before the step, so choice 1 still computes the step that is about to begin, while
        // choice 2 leaves it out. A press during the last step finds no further turn of the loop.
        if (GetCtrlCState() == CtrlCState::kPressed) AnswerCtrlC();
        date = modules_->meteo->GetCurrentDate();
        RunTimeStep(date);
      } while (modules_->meteo->ReadNextTimeStep());
    });
  });
  const CtrlCState state = GetCtrlCState();
  // The run is complete, but its exit code is not 0, and a forecasting system must learn why.
  if (state == CtrlCState::kPressed) {
    diag().Write(Level::kError, "Ctrl-C was pressed during the last step, of ", DateText(date),
                 ", too late for the menu: the run is complete, and ends with code 1");
  }
  return static_cast<int>(state);
}

// The order is binding: the weather is written and checked before MoveWater, and the inputs are
// restored only after the grids and points are written, ready for the next interpolation.
void ModellApplication::RunTimeStep(const Date& date) {
  InterpolateWeather(date);
  UpdateParameters(date);
  WriteWeather();
  modules_->weather_check->Check(date);
  MoveWater(date);
  WriteGridsAndPoints(date);
  modules_->evapotranspiration->RestoreInputs();
}

void ModellApplication::InterpolateWeather(const Date& date) {
  Modules& modules = *modules_;
  // One of two corrections applies in a step. Without the superposition, the station values are
  // corrected before they are interpolated; with it, the finished grids are corrected afterwards.
  // Doing both would correct the precipitation twice.
  const bool corrects_grids = modules.superposition->IsOn();
  modules.meteo->CalcStationRegression();
  if (!corrects_grids) modules.precipitation_correction->CorrectStationValues();
  modules.meteo->InterpolateTimeStep(date);
  modules.superposition->RunTimeStep(date);
  if (corrects_grids) modules.precipitation_correction->CorrectGrids();
}

void ModellApplication::UpdateParameters(const Date& date) {
  Modules& modules = *modules_;
  // Without the evapotranspiration there is no interval to ask for, and the step counts as a whole
  // day.
  const double step_minutes = modules.evapotranspiration->IsOn()
                                  ? modules.evapotranspiration->GetTimeInterval()
                                  : kMinutesPerDay;
  modules.setup->ReadPeriodicGrids(date);
  // MoveWater has not run yet in this step, so the soil's water grids still hold what the step
  // before left, or the initial contents.
  modules.setup->UpdateActualParameters(date, step_minutes, modules.soil->water_grids());
}

/// Comes before the evapotranspiration changes the temperature and the radiation in place.
void ModellApplication::WriteWeather() {
  modules_->meteo->WriteResultGrids();
  modules_->superposition->WriteOutputs();
}

/// From the sky to the gauge. The snow, the leaves and the soil meet the air's demand in turn.
void ModellApplication::MoveWater(const Date& date) {
  // The evapotranspiration has three turns: the potential rates before the snow, the evaporation
  // from the snow after it, and the real rates once interception and soil have run. The routing
  // comes last because it takes the subbasin runoff of the soil, which the glaciers add to.
  Modules& modules = *modules_;
  modules.radiation->RunTimeStep(date);
  modules.evapotranspiration->PotentialEvapotranspiration(date);
  modules.snow->RunTimeStep(date);
  modules.evapotranspiration->SnowEvaporation(date);
  modules.interception->RunTimeStep(date);
  modules.soil->RunTimeStep(date);
  modules.evapotranspiration->RealEvapotranspiration(date);
  modules.routing->RunTimeStep(date);
}

void ModellApplication::WriteGridsAndPoints(const Date& date) {
  Modules& modules = *modules_;
  modules.setup->OutputGrids(date);
  modules.points->RunTimeStep(date);
}

void ModellApplication::AnswerCtrlC() {
  // Choice 2 does not come back from this call; it leaves as a failure.
  const CtrlCChoice choice = AskCtrlC();
  if (choice == CtrlCChoice::kEndAfterStep) EndAfterThisStep();
  if (choice == CtrlCChoice::kFlush) FlushOnRequest();
  // The state must change before the handler returns. A press between the two lines in the
  // opposite order would find kPressed, would not be noted, and would leave SIGINT ignored.
  SetCtrlCState(choice == CtrlCChoice::kEndAfterStep ? CtrlCState::kEnding : CtrlCState::kRunning);
  InstallCtrlCHandler();
}

/// Before the first step nothing is buffered, and the run that is to end has not begun.
bool ModellApplication::AnswerCtrlCWhileFilling() {
  const CtrlCChoice choice = AskCtrlC();
  // The choice is only remembered, since EndAfterThisStep would reach for the point output, which
  // is not built yet. run() acts on it. Choice 3 has the effect of choice 0 here.
  ends_after_first_step_ = choice == CtrlCChoice::kEndAfterStep;
  SetCtrlCState(CtrlCState::kRunning);
  InstallCtrlCHandler();
  return !ends_after_first_step_;
}

CtrlCChoice ModellApplication::AskCtrlC() {
  const CtrlCChoice choice = AskCtrlCMenu(diag(), std::cin);
  const Date date = modules_->meteo->GetCurrentDate();
  // Fatal throws, so callers see the other three choices only. The exception ends the phase, and
  // ClearMemory() is not reached.
  if (choice == CtrlCChoice::kAbort) {
    diag().Warning("program manually killed by pressing Ctrl-C and selecting 2!");
    diag().Fatal(ErrorCode::kKilledByUser, "the run was aborted before the step of ",
                 DateText(date),
                 " through choice 2 of the Ctrl-C menu: the rows that it had buffered and its "
                 "state are not written");
  }
  if (choice == CtrlCChoice::kEndAfterStep) {
    diag().Write(Level::kError, "the run ends after the step of ", DateText(date),
                 " through choice 1 of the Ctrl-C menu: its outputs and its state end there, and "
                 "its exit code is 99");
  }
  return choice;
}

// Makes the current step the last one. The inputs come first, as they govern the loop in run();
// the others get the same date. All modules must have been built.
void ModellApplication::EndAfterThisStep() {
  modules_->meteo->SetEndToCurrentDate();
  const Date date = modules_->meteo->GetCurrentDate();
  modules_->radiation->SetEndDate(date);
  modules_->superposition->SetEndDate(date);
  modules_->evapotranspiration->SetEndDate(date);
  modules_->snow->SetEndDate(date);
  modules_->interception->SetEndDate(date);
  modules_->soil->SetEndDate(date);
  modules_->routing->SetEndDate(date);
  modules_->setup->SetEndDate(date);
  modules_->points->SetEndDate(date);
}

void ModellApplication::FlushOnRequest() {
  modules_->meteo->FlushStatistics();
  modules_->superposition->FlushStatistics();
  FlushWaterStatistics();
  modules_->points->FlushStatistics();
  modules_->setup->FlushGridStatistics();
}

// Flushes the same modules as FlushOnRequest; only the superposition changes its place, after the
// water modules instead of before them.
void ModellApplication::FlushAtEnd() {
  modules_->meteo->FlushStatistics();
  FlushWaterStatistics();
  modules_->superposition->FlushStatistics();
  modules_->points->FlushStatistics();
  modules_->setup->FlushGridStatistics();
}

void ModellApplication::FlushWaterStatistics() {
  modules_->evapotranspiration->FlushStatistics();
  modules_->snow->FlushStatistics();
  modules_->interception->FlushStatistics();
  modules_->soil->FlushStatistics();
  modules_->routing->FlushStatistics();
}

int ModellApplication::ClearMemory() {
  // A state file that cannot be written does not throw here. The clean-up goes on, and the code is
  // returned at the end.
  int exit_code = 0;
  RunPhase(diag(), "Exception in Modellapplication::ClearMemory() caught!", [&] {
    diag().Debug("end of simulation reached successfully!");
    diag().Debug("free memory ...");
    // Buffers are flushed while the modules still have their data, and the release has to precede
    // the writing of the state, because it adds sections to it.
    FlushAtEnd();
    ReleaseModules();
    // The new state is committed only if it was written in full; otherwise it is discarded and the
    // code for a failed write is returned.
    if (context_.storage_content.Write(diag(), context_.settings, context_.warm_state)) {
      context_.warm_state.Commit();
    } else {
      context_.warm_state.Discard();
      exit_code = static_cast<int>(ErrorCode::kWrite);
    }
    diag().Debug("o.k.");
    diag().BeginDebug("now removing modules...");
    // Destroys the modules. From here on modules_ is null, so no other method that uses it may be
    // called.
    modules_.reset();
    SetInitialised(false);
    diag().Debug("o.k.\n\nthe end.");
  });
  return exit_code;
}

/// The routing, the soil and the snow add their sections to the state file in this order.
void ModellApplication::ReleaseModules() {
  // Releasing does not destroy: the objects live on until modules_ is reset. The set-up module,
  // built first, is released last.
  modules_->meteo->Release();
  diag().Debug("meteointerpolators are freed...");
  modules_->routing->Release();
  modules_->soil->Release();
  modules_->interception->Release();
  modules_->snow->Release();
  modules_->evapotranspiration->Release();
  modules_->radiation->Release();
  modules_->superposition->Release();
  modules_->precipitation_correction->Release();
  modules_->tracers->Release();
  modules_->points->Release();
  modules_->setup->Release();
}

}  // namespace brumo
