// The abstractions and reservoirs at one outlet, and the order in which they get their water.
#pragma once

#include <span>
#include <vector>

#include "routing/water_works/abstraction.h"
#include "routing/water_works/reservoir.h"

namespace brumo {

class WaterWorks {
 public:
  WaterWorks(const modelobject& owner, const RoutingDescription& description, RiverNetwork& network,
             const RoutingLakeSettings& lakes);

  void InitReservoirs();
  void ReadAbstractionRules();
  /// Takes the outlet's area after its check, and the one that the description stated.
  void SetArea(const OutletArea& outlet, double stated_area);

  /// Acts on the network's flows at the outlet.
  void Operate(const Date& date);
  void FlushOutputs();

  std::span<AL_class> abstractions() { return abstractions_; }
  std::span<const AL_class> abstractions() const { return abstractions_; }
  std::span<SP_class> reservoirs() { return reservoirs_; }
  std::span<const SP_class> reservoirs() const { return reservoirs_; }
  /// In mm: what the last step took from the river or from the last reservoir.
  double GetStepAbstraction() const { return taken_; }

 private:
  void Abstract(double offered, double available, const Date& date);
  void AbstractFromRiver(const Date& date);
  void PassThroughReservoirs(const Date& date);
  double StoredDepth() const;

  DiagStream& diag_;
  RiverNetwork& network_;
  int code_;
  int zone_;
  FlowScale scale_;
  std::vector<AL_class> abstractions_;
  std::vector<SP_class> reservoirs_;
  double taken_ = 0;
  std::vector<Withdrawal> withdrawals_;  // per abstraction; most rest for good
  std::vector<double> withdrawn_;        // m³ per abstraction, from all reservoirs
};

}  // namespace brumo
