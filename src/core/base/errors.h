// The codes with which a run fails. They become the exit code; docs/exit-codes.md explains them.
#pragma once

#include <exception>
#include <string>
#include <utility>

namespace brumo {

/// In ascending order. A number that serves several causes has a name for each.
enum class ErrorCode {
  kMatrixAllocation = 1,
  kOutputListCode = 1,
  kRecessionParameter = 1,
  kUsage = 2,
  kZoneCode = 3,
  kTooManyZones = 4,
  kLogFileOpen = 5,
  kNoFlowTime = 6,
  kNoZoneCells = 7,
  kParameterBlock = 10,
  kSubbasinTable = 10,
  kSplittings = 10,
  kEvaporationCoefficient = 10,
  kControlFileClose = 11,
  kGridTableFull = 12,
  kAlbedoGrid = 12,
  kStatisticsOpen = 15,
  kStatisticsClose = 16,
  kControlFile = 17,
  kWrite = 18,
  kRead = 19,
  kGridOpen = 21,
  kGridFormat = 22,
  kGridGeometry = 24,
  kGridHole = 25,
  kCellValue = 25,
  kWeatherGap = 25,
  kGridCreate = 26,
  kGridClose = 27,
  kControlFileOpen = 28,
  kNoPondingGrid = 28,
  kTableEntry = 29,
  kSoilLayerCount = 30,
  kLanduseCode = 31,
  kSoilCode = 32,
  kGridMissing = 33,
  kRuleSection = 34,
  kReservoirItem = 35,
  kInflowDate = 36,
  kRoutingFileOpen = 37,
  kRoutingInput = 38,
  kSeriesEnded = 39,
  kDescriptionLine = 40,
  kSubbasinCode = 41,
  kInflowItem = 42,
  kNoRunoff = 43,
  kAbstractionMode = 44,
  kEvaporationMethod = 44,
  kMonthlyCoefficients = 45,
  kEvaporationInput = 46,
  kInfiltrationWithoutSoil = 47,
  kScenarioTable = 48,
  kMeteoInput = 49,
  kStartDateNotFound = 51,
  kDatesDiffer = 52,
  kInterpolationMethod = 53,
  kAnisotropy = 54,
  kTracerLine = 56,
  kTooManyTracers = 58,
  kTracerName = 59,
  kFlowTimeSteps = 61,
  kTimeInterval = 63,
  kStorageFileOpen = 64,
  kPointFileAppend = 65,
  kReservoirFileReopen = 65,
  kCellSize = 66,
  kStationMesh = 70,
  kStorageContent = 71,
  kStateJournal = 71,
  kRoutingStateMismatch = 72,
  kStationFilesDiffer = 73,
  kNoCellAreas = 74,
  kStateFolderInUse = 75,
  kGlacierSettings = 80,
  kPermafrostMethod = 80,
  kOutOfMemory = 81,
  kOutputListOrder = 97,
  kKilledByUser = 98,
  kUnexpected = 103,
  kNotFinite = 103,
  kGlacierFileName = 103,
  kPointSection = 104,
  kMultilayerEntry = 110,
  kMultilayerCount = 111,
  kSuperpositionBlock = 133,
  kSuperpositionRegions = 134,
  kSuperpositionWeights = 135,
  kJulianDay = 150,
  kFixPointDay = 152,
  kMonth = 154,
  kObservedFormat = 203,
  kLakeInitialization = 211,
  kLakeTopLevel = 213,
  kLakeCells = 224,
  kLakeTableFile = 225,
  kTransferTwice = 300,
  kTransferWithinSubbasin = 301,
  kTransferWithoutSource = 302,
  kTransferWithoutTarget = 303,
  kMultilayerCode = 311,
  kLayerCode = 312,
  kDiagnosticsFile = 320,
  kPointCoordinates = 1006,
  kPointLevels = 1007,
  kPointFileCreate = 1007,
  kPointOutside = 1008,
};

/// Ends a run. Its message has been written already (see `DiagStream::Fatal`), unless it is
/// `unreported_cause`: code without a diagnostics stream, such as an equation, leaves it to the
/// run control to write.
class Failure : public std::exception {
 public:
  explicit Failure(ErrorCode code, std::string unreported_cause = {})
      : code_(code), unreported_cause_(std::move(unreported_cause)) {}

  ErrorCode code() const { return code_; }
  const std::string& unreported_cause() const { return unreported_cause_; }
  const char* what() const noexcept override { return "the run has failed"; }

 private:
  ErrorCode code_;
  std::string unreported_cause_;
};

}  // namespace brumo
