/*
 * Lays out a channel's parameters and its table of water levels and discharges as text and
 * replaces a file with the result. WriteWqTable joins a title, the parameter lines, a fixed header
 * and one line per table row. The whole text is built before the file is touched, and a failed
 * write is reported on the diagnostic stream.
 */
#include "routing/channels/stage_table_file.h"

#include <cmath>

#include "core/base/numerics.h"
#include "core/files/output_file.h"

namespace brumo {
namespace {

// The captions stand over their columns by character count alone, so a width changed in the format
// of TableLines needs the same change here.
constexpr std::string_view kTableHeader =
    "-------------------------------------------------------------------------------\n"
    "  #    q      q       Q     dm    df     v      vm     vf     t   delta   Qm/Q \n"
    "     [mm]  l/s/km2 [m^3/s]  [m]   [m]   [m/s]  [m/s]  [m/s]  [h]  [Int]   [1/1]\n"
    "-------------------------------------------------------------------------------\n";

/// The constant that is in effect, which differs from the given one only at the extremes.
double StorageConstant(double recession) {
  // The logarithm needs an argument above 0, so 0 and less give the missing value instead.
  if (recession <= 0) return kMissingValue;
  // A recession of 0.9 gives -1 / ln(0.9), printed as 9.49. For 1 the logarithm is 0, and the
  // branch avoids dividing by it.
  return recession == 1 ? 0 : -1 / std::log(recession);
}

// The sizes of containers take %zu and the sub-intervals, an int, take %d. A changed type needs
// its format changed with it.
std::string ParameterLines(const Channel& channel) {
  const ChannelParams& p = channel.params();
  const ChannelResolution& resolution = channel.resolution();
  return Concat(
      "input parameters from the control file:\n------------------------------------------\n",
      Printf("storage constant mean channel [h] : %7.2f\n",
             StorageConstant(channel.main_recession())),
      Printf("storage constant flood plain [h]  : %7.2f\n",
             StorageConstant(channel.plain_recession())),
      Printf("width of the mean channel [m]     : %7.2f\n", p.Bh),
      Printf("width of flood plains  [m]        : %7.2f\n", p.Bv),
      Printf("depth of mean channel  [m]        : %7.2f\n", p.Th),
      Printf("Manning-coef. mean chan[m^(1/3)/s]: %7.2f\n", p.Mh),
      Printf("Manning-ceof. flood pl.[m^(1/3)/s]: %7.2f\n", p.Mv),
      Printf("slope angle            [1/1]      : %7.4f\n", p.slope),
      Printf("channel length         [m]        : %7.1f\n", p.L),
      Printf("catchment area         [km^2]     : %7.2f\n", p.AE),
      Printf("min. spec. discharge   [l/s/km^2] : %7.1f\n", resolution.range.qmin),
      Printf("max. spec. discharge   [l/s/km^2] : %7.1f\n", resolution.range.qmax),
      Printf("intervals for w-q-table[-]        : %7zu\n", channel.table().rows().size()),
      Printf("sub-intervals (time)   [-]        : %7d  \n", resolution.sub_intervals),
      Printf("number of sub-channels            : %7zu\n", channel.sub_channels().size()),
      Printf("total number of storage elements  : %7zu  \n", channel.delay_line().size()));
}

std::string TableLines(const Channel& channel) {
  std::string text;
  int index = 0;
  for (const StageRow& row : channel.table().rows()) {
    // Rows are numbered from 1 in the file but from 0 in the channel, so the first row prints 1
    // and shows delay(0).
    text += Printf("%3d  %5.3f %6.1f %7.2f  %5.2f %5.2f %5.2f  %5.2f  %5.2f  %5.2f  %3d   %5.3f\n",
                   index + 1, row.q_mm, row.q, row.Q, row.main.depth, row.plain.depth, row.velocity,
                   row.main.velocity, row.plain.velocity, row.travel_time, channel.delay(index),
                   row.plain_share);
    ++index;
  }
  return text;
}

}  // namespace

void WriteWqTable(DiagStream& diag, const std::string& file_name, const Channel& channel,
                  std::string_view source, int outlet_code) {
  const std::string text = Concat("waterlevel-discharge-table for the channel of ", source,
                                  " to the outlet of subbasin ", outlet_code, "\n",
                                  ParameterLines(channel), kTableHeader, TableLines(channel));
  if (!TryReplaceFile(file_name, text)) {
    diag.Write(Level::kFatal, "error opening file ", file_name,
               " (check user rights or disk space)");
  }
}

}  // namespace brumo
