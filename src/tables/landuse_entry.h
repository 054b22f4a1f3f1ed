// One class of the land-use table; docs/land-use.md explains its parameters.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "core/base/date.h"
#include "core/cells/domain.h"
#include "tables/phenology_grids.h"

namespace brumo {

enum class LanduseMethod {
  kOneLine = 1,
  kVariableDayCount,
  kDynamicPhenology1,  // forcing
  kDynamicPhenology2,  // chilling, then forcing
  kDynamicPhenology3,  // a forcing threshold for every fix point
  kDynamicPhenology4,  // chilling days, degree days and leaf fall
};

/// The bits of `InternalParameterMask`, in the order of the digits of useInternalParameters.
enum class LanduseParameter {
  kZ0 = 0x80,
  kRootDepth = 0x40,
  kVCF = 0x20,
  kLAI = 0x10,
  kRsInterception = 0x08,
  kRsc = 0x04,
  kRsEvaporation = 0x02,
  kAlbedo = 0x01,
};

enum class Cultivation { kNotGiven, kConserving, kNonconserving, kOther };

/// The year of the fix points always has this many days.
inline constexpr int kFixPointYear = 366;

/// Where a land use grows.
struct Site {
  Cell cell;
  double elevation = 0;  // m
  int layer = 1;
};

/// The parameters of the dynamic phenology. Days are Julian days, temperatures in °C.
struct PhenologyParameters {
  double FStar = 0;          // forcing sum that starts the season
  int JDReset_TStart = 0;    // day on which the season's state is cleared
  int maxStartJDforDP1 = 0;  // a run that starts later finds the leaves out
  int DP1_t1_dorm = 0;       // first day of forcing
  double DP1_T_Bf = 0;       // base temperature of forcing

  int DP2_t0_dorm = 0;   // first day of chilling
  int DP2_t1_dorm = 0;   // first day of forcing
  double DP2_T_Bc = 0;   // temperature that chills best
  double DP2_T_Bf = 0;   // base temperature of forcing
  double DP2_Par_a = 0;  // threshold = a · exp(b · chilling sum)
  double DP2_Par_b = 0;
  double DP2_Offset_1 = 0;  // lowest temperature that chills
  double DP2_Offset_2 = 0;  // highest temperature that chills

  int DP4_t0_dorm = 0;   // first day of chilling
  int DP4_t1_dorm = 0;   // first day of forcing
  double DP4_T0 = 0;     // highest temperature of a chilling day
  double DP4_T1 = 0;     // base temperature of forcing
  double DP4_Par_a = 0;  // threshold = a + b · ln(chilling days)
  double DP4_Par_b = 0;
  double DP4_T_xylstop = 0;  // 7-day mean below which a day counts towards leaf fall
  int DP4_t_xs1 = 0;         // first day on which leaves may fall
  int DP4_SPSLF = 0;         // the fix point at which leaves start to fall
};

/// Accepted and checked, but used by no sub-model.
struct TillageParameters {
  std::vector<int> SoilTillage;  // Julian days, from position 1
  Cultivation SR_cultivation = Cultivation::kNotGiven;
  std::vector<double> SR_StemDiameter;
  std::vector<double> SR_ResidCovrg;
  double SR_CropDistX = 0;
  double SR_CropDistY = 0;
  double SR_K_ST = 0;
  double SR_C_WR = 0;
  std::vector<double> SR_rough_coeff1;
  std::vector<double> SR_rough_coeff2;
};

/// A list has the fix points at its positions 1 to `FixPointCount`. Position 0 stands for the last
/// fix point of the year before. The three resistances of a one-line entry are monthly lists
/// instead, with the neighbouring December at position 0 and January at position 13.
struct LanduseEntry {
  int GetLanduseCode() const { return code; }
  const std::string& GetLanduseName() const { return name; }
  /// In mm per unit of leaf area index; -1 if the table gives none.
  double GetIntercepCap() const { return IntercepCap; }

  /// Both may be called from several threads. In a loop over cells, prefer the second, with
  /// `JulianDay(date)` worked out once.
  double GetAlbedoForDate(const Date& date, const Site& site) const;
  double GetAlbedoForDay(int julian_day, const Site& site) const;

  bool IsDynamic() const { return method >= LanduseMethod::kDynamicPhenology1; }
  /// Whether every cell has its own day for every fix point.
  bool HasStartTimes() const { return method >= LanduseMethod::kDynamicPhenology3; }
  /// Whether the season starts on one day, when the forcing sum passes a threshold.
  bool HasSeasonStart() const { return IsDynamic() && method != LanduseMethod::kDynamicPhenology3; }
  /// Whether the table gives the parameter's value at the start of the run.
  bool UsesInternal(LanduseParameter parameter) const {
    return (InternalParameterMask & static_cast<int>(parameter)) != 0;
  }
  /// `JulDays[fix_point]`, or -1 if there is no such fix point.
  int NominalDay(int fix_point) const {
    return fix_point >= 0 && fix_point <= FixPointCount ? JulDays[fix_point] : kUndetermined;
  }

  int code = 0;
  std::string name;
  LanduseMethod method = LanduseMethod::kOneLine;
  int InternalParameterMask = 0xff;

  int FixPointCount = 0;
  int DynamicFixPoint = -1;              // the fix point that the season's start sets; -1: none
  std::vector<int> JulDays;              // at 400 m
  std::vector<double> AltDep;            // days later per metre above 400 m
  std::vector<double> ForcingThreshold;  // degree days; DynamicPhenology_3 only
  std::vector<double> Albedo;
  std::vector<double> LAI;              // leaf area index
  std::vector<double> Z0;               // m, roughness length
  std::vector<double> VCF;              // covered share of the ground
  std::vector<double> RootDepth;        // m
  std::vector<double> rsc;              // s/m, of the canopy
  std::vector<double> rs_interception;  // s/m, of the wet canopy
  std::vector<double> rs_evaporation;   // s/m, of the soil
  double IntercepCap = -1;

  int StartVegetationPeriodForBalance = 0;  // a fix point; 0: none
  int StopVegetationPeriodForBalance = 1000;
  int JDVegetationResetForBalance = 1;  // Julian day
  int JDVegetationWriteForBalance = 0;

  PhenologyParameters phenology;
  /// The season's start in cells for which a supplied grid has none. Set with the parameter grids.
  int DefaultPhenoStart = 0;
  /// One element per vegetation layer, borrowed once the parameter grids exist.
  std::span<const PhenologyGrids> phenology_grids;

  // Accepted, but used by no sub-model.
  double RootDist = 0;
  double HReduDry = 0;
  double TReduWet = 0;
  double LimitReduWet = 0;
  double StressFactorDynPhen = 0;
  std::vector<double> n_factor;
  TillageParameters tillage;
};

/// The day of the year, with leap years. Fails for a date that lies outside the days 0 to 366.
int JulianDay(const Date& date);

}  // namespace brumo
