/*
 * Pairs each internal inflow with the internal abstraction of the same number, and gives the
 * abstraction views of the receiving side, so that it can later judge how much the receiving river
 * may still take. The search starts from the inflows and marks the abstractions it links; a second
 * walk then finds abstractions that were left over. All faults in the pairing end the run.
 */
#include "routing/transfers.h"

namespace brumo {
namespace {

using Outlets = std::deque<routingclass>;

constexpr std::string_view kHeading =
    "\n ---> Error in connecting internal abstractions with internal inflows:\n";

std::string HeadingFor(const Outlets& outlets, std::size_t index) {
  return Concat(kHeading, "in routing description ", index + 1, " for TG ", outlets[index].code(),
                ":\n");
}

/// The delay line of the last channel that has this subbasin as a source; empty without one.
std::span<const double> OnwardLine(Outlets& outlets, int zone) {
  std::span<const double> found;
  for (routingclass& outlet : outlets) {
    for (Tributary& tributary : outlet.tributaries()) {
      tributary.ForEachDelayLine([&](int source, std::span<const double> line) {
        // A later match replaces an earlier one. The result is a view, not a copy, so it follows
        // the delay line as the flows move on.
        if (source == zone) found = line;
      });
    }
  }
  return found;
}

void ConnectInflow(DiagStream& diag, Outlets& outlets, std::size_t index, const Inflow& inflow) {
  const routingclass& receiver = outlets[index];
  const int number = inflow.number();
  bool connected = false;
  for (std::size_t k = 0; k < outlets.size(); ++k) {
    for (AL_class& abstraction : outlets[k].works().abstractions()) {
      if (!abstraction.is_internal() || abstraction.number() != number) continue;
      // `connected` catches a second abstraction for this inflow, and `is_linked` catches an
      // abstraction that an earlier inflow took. With two inflows 3 and one abstraction 3, the
      // second inflow fails on `is_linked`.
      if (connected || abstraction.is_linked()) {
        diag.Fatal(
            ErrorCode::kTransferTwice, HeadingFor(outlets, k), "Inflow ", number,
            " is already connected to an internal abstraction.\nEach abstaction (AL-element) "
            "must be conencted to exactly one internal inflow(ZL-element)\n");
      }
      if (outlets[k].code() == receiver.code()) {
        diag.Fatal(ErrorCode::kTransferWithinSubbasin, kHeading, "Abstraction AL ", number,
                   " from routing description ", k + 1, " and inflow ZL ", number,
                   " are both defined for the same routing-subbasin TG ", receiver.code(),
                   ".\nthis is not allowed\n");
      }
      // The link holds spans over the delay lines. Resizing a line after this would leave them
      // pointing at released memory.
      abstraction.LinkInternalInflow({.zone = receiver.zone(),
                                      .outlet = receiver.area(),
                                      .inflow_line = inflow.channel().delay_line(),
                                      .onward_line = OnwardLine(outlets, receiver.zone())});
      connected = true;
    }
  }
  // Reached after all descriptions have been searched, as the abstraction may be defined before or
  // after the inflow.
  if (!connected) {
    diag.Fatal(ErrorCode::kTransferWithoutSource, HeadingFor(outlets, index), "Internal Inflow ZL ",
               number, " has no conenction to an internal abstraction.\nthis is not allowed\n");
  }
}

}  // namespace

void ConnectTransfers(DiagStream& diag, Outlets& outlets) {
  diag.Debug("checking connection of internal inflows and abstractions");
  for (std::size_t i = 0; i < outlets.size(); ++i) {
    for (const Inflow& inflow : outlets[i].inflows()) {
      if (inflow.is_internal()) ConnectInflow(diag, outlets, i, inflow);
    }
  }
  // Can only run after the loop above, which sets the links. What is still unlinked here has a
  // number that no internal inflow uses.
  for (std::size_t i = 0; i < outlets.size(); ++i) {
    for (const AL_class& abstraction : outlets[i].works().abstractions()) {
      if (!abstraction.is_internal() || abstraction.is_linked()) continue;
      diag.Fatal(ErrorCode::kTransferWithoutTarget, HeadingFor(outlets, i),
                 "Internal abstraction AL ", abstraction.number(),
                 " is not connected to any internal inflow.\n");
    }
  }
}

}  // namespace brumo
