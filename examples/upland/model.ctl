# An upland catchment of 187.5 km², simulated day by day for three years.
# The catchment is invented and ALL ITS DATA ARE SYNTHETIC. docs/first-run.md is the guided tour.
#
# How to read this file (docs/control-file.md):
# - "#" starts a comment, and "[name]" a section.
# - In a section the ORDER of the lines says what they mean. Do not delete or swap any.
# - A word with a dollar sign is a symbol, which is defined once and may be used anywhere.
# - An output takes up to three lines: a grid file, its write code, and a statistics file (a time
#   series of means over the subbasins) with its code.

$set $minutes = 1440              # the time step

# The parameters that are most worth calibrating (docs/calibration.md)
$set $m           = 0.04          # m; larger: a steadier base flow
$set $Tkorr       = 1e-6          # larger: the groundwater stands lower
$set $k_direct    = 26            # h; larger: flatter flood peaks
$set $k_interflow = 100           # h; larger: a longer tail after floods
$set $SHmax       = 25            # mm; larger: more interflow, less direct runoff
$set $degree_day  = 2.7           # mm per K and day; larger: faster snow melt

# Write codes of grids (docs/write-codes.md). 0 writes nothing.
$set $at_end = 3                  # the last state, which a warm start can read
$set $total  = 10                 # the sum over the run
$set $mean   = 50                 # the mean over the run

# Codes of statistics files (docs/statistics-files.md)
$set $daily = 2001                # every subbasin in every step
$set $hydrograph = 2001           # the same for the routing alone, which a calibration keeps
$set $off   = 0

# ==========================================================================================
# The run and its grids (docs/model-setup.md)
# ==========================================================================================

[model_time]
24                                # first step: hour (a day is stamped with its end),
1                                 # day,
10                                # month,
2020                              # year
24                                # last step
30
9
2023

[coordinates]
47                                # latitude, degrees north
9                                 # longitude, degrees east
15                                # meridian of the time zone
0                                 # hours from the time of the data to local time

# The directories output/ and output/input/ must exist.
[output_interval]
0                                 # hours between progress lines; 0: none
1                                 # warn of cells that no station reaches
1                                 # discharge in m³/s
0                                 # 0, as days are stamped hour 24
WriteAsciiGrids = 1
InitialStateDirectory = input/
DefaultOutputDirectory = output/

# The zone grid defines the raster and the catchment. It alone is not sought under
# InitialStateDirectory.
[zone_grid]
input/subbasins.asc

[elevation_model]
elevation.asc

# File, the identifier under which the sub-models ask for it, and fill code (0: leave holes).
[standard_grids]
5
subbasins.asc          zonegrid_soilmodel  0
landuse.asc            landuse             0
soils.asc              soil_types          0
topographic_index.asc  topographic_faktor  0
flow_times.asc         flow_times          0

# Grids that the sub-models change.
[variable_grids]
2
root_zone.asc soil_storage 0 0.8  # file, identifier, fill code, start value
$at_end                           # write code
0                                 # 1: start from the file instead
albedo.asc albedo 0 0.2
0
0

# ==========================================================================================
# The weather (docs/meteorology.md, docs/interpolation.md)
# ==========================================================================================

[meteo_data_count]
5

[meteo_names]
precipitation
temperature
wind_speed
air_humidity
sunshine_duration

[precipitation]
1                                 # method: inverse-distance weighting (IDW)
input/precipitation.txt           # the stations
none                              # this line is for the methods with a regression
precipitation.asc                 # grid file
$total                            # its write code
1                                 # factor to the unit of the model, mm per step
precipitation.txt $daily          # statistics file and code
9998                              # station values beyond ± this are gaps
2                                 # IDW: exponent of the distance
0.2                               # its share in method 11
30000                             # its reach, m
0                                 # its anisotropy: direction
1                                 # and ratio; 1: none
0                                 # values below this
0                                 # become this
500                               # values above this
500                               # become this
0                                 # no climate scenario

# The other inputs have the same lines. Temperature is in °C.
[temperature]
11                                # a regression on the elevation, blended with IDW
input/temperature.txt
900 1500 200 1 300                # inversions, tolerance, overlap, cluster range
temperature.asc
$mean
1
temperature.txt $daily
9998
2
0.2
30000
0
1
-50                               # limits
-50
50
50
0

# In m/s.
[wind_speed]
1
input/wind_speed.txt
none
wind_speed.asc
0
1
wind_speed.txt $off
9998
2
0.2
30000
0
1
0                                 # limits
0
50
50
0

# Relative, from 0 to 1.
[air_humidity]
1
input/air_humidity.txt
none
air_humidity.asc
0
1
air_humidity.txt $off
9998
2
0.2
30000
0
1
0                                 # limits
0
1
1
0

# As a share of the possible sunshine, from 0 to 1.
[sunshine_duration]
1
input/sunshine_duration.txt
none
sunshine_duration.asc
0
1
sunshine_duration.txt $off
9998
2
0.2
30000
0
1
0                                 # limits
0
1
1
0

# Gauges catch less than falls (docs/precipitation-correction.md).
[precipitation_correction]
1                                 # on
0.5                               # rain above this temperature, °C
1.02                              # rain: factor when calm
0.01                              # and its growth per m/s of wind
1.1                               # snow: the same
0.04

# ==========================================================================================
# Land uses and soils (docs/land-use.md, docs/soil-table.md)
# ==========================================================================================

# Each list has a value for each day of the year in JulDays, which AltDep shifts with the elevation.
[landuse_table]
4
1 arable { method = VariableDayCount;
   JulDays   =     90    160    220    260;   # day of the year at 400 m
   AltDep    =  0.025  0.025 -0.025 -0.025;   # days per m
   Albedo    =    0.2   0.23   0.23    0.2;
   rsc       =     80     55     60     80;   # canopy resistance, s/m
   LAI       =    0.5      4      4    0.5;   # leaf area index
   Z0        =   0.02    0.1    0.1   0.02;   # roughness length, m
   VCF       =    0.3    0.9    0.9    0.3;   # covered share of the ground
   RootDepth =    0.4    0.9    0.9    0.4;   # m
   rs_evaporation = 350 350 350 350;   # resistance of the soil, s/m
   RootDist = 1; TReduWet = 0.95; HReduDry = 3.5;   # required, but without effect
}
2 meadow { method = VariableDayCount;
   JulDays   =     80    130    260    310;
   AltDep    =  0.025  0.025 -0.025 -0.025;
   Albedo    =   0.23   0.23   0.23   0.23;
   rsc       =     85     60     60     85;
   LAI       =    1.5    3.5    3.5    1.5;
   Z0        =   0.02   0.05   0.05   0.02;
   VCF       =    0.9   0.95   0.95    0.9;
   RootDepth =    0.6    0.6    0.6    0.6;
   rs_evaporation = 350 350 350 350;
   RootDist = 1; TReduWet = 0.95; HReduDry = 3.5;
}
3 beech { method = VariableDayCount;
   JulDays   =    105    135    275    305;
   AltDep    =  0.025  0.025 -0.025 -0.025;
   Albedo    =   0.15   0.18   0.18   0.15;
   rsc       =    150    100    100    150;
   LAI       =    0.5      6      6    0.5;
   Z0        =    0.3      1      1    0.3;
   VCF       =    0.6   0.95   0.95    0.6;
   RootDepth =    1.3    1.3    1.3    1.3;
   rs_evaporation = 350 350 350 350;
   RootDist = 1; TReduWet = 0.95; HReduDry = 3.5;
}
4 spruce { method = VariableDayCount;
   JulDays   =    100    140    270    310;
   AltDep    =  0.025  0.025 -0.025 -0.025;
   Albedo    =   0.11   0.11   0.11   0.11;
   rsc       =    200    130    130    200;
   LAI       =      6      7      7      6;
   Z0        =      1      1      1      1;
   VCF       =    0.9    0.9    0.9    0.9;
   RootDepth =      1      1      1      1;
   rs_evaporation = 350 350 350 350;
   RootDist = 1; TReduWet = 0.95; HReduDry = 3.5;
}

# Code, name, usable field capacity and water content at saturation (volume %), saturated
# conductivity (m/s), suction at the wetting front (mm)
[soil_table]
3
1 clay_loam   17  32  5e-7  400
2 loam        20  38  4e-6  300
3 stony_sand  12  32  3e-5  100

# ==========================================================================================
# From the sky to the ground. Each sub-model starts with 1 (on) and its time step.
# ==========================================================================================

# Slopes and shadows (docs/radiation.md)
[radiation_correction]
1
$minutes
2                                 # method: with shadows and a corrected temperature
slope_temperature.asc             # the corrected temperature, °C
0
3                                 # weight of that correction, K
radiation_factor.asc              # radiation on the slope over that on flat ground
$mean
shadow.asc
0
1                                 # steps from one computation to the next
12                                # positions of the sun per step

# docs/evapotranspiration.md
[evapotranspiration]
1
$minutes
1                                 # method: Penman-Monteith
# Coefficients of the other methods: Hamon's and Haude's by month, and Wendling's.
0.6 0.7 0.9 1.1 1.2 1.3 1.2 1.1 1.0 0.9 0.7 0.6
0.2 0.2 0.21 0.29 0.29 0.28 0.26 0.25 0.22 0.22 0.2 0.2
0.5
potential_evapotranspiration.asc  # all six in mm per step
0
potential_evapotranspiration.txt $off
evapotranspiration.asc            # the real total: plants, soil, snow and leaves
$total
evapotranspiration.txt $daily
potential_soil_evaporation.asc
0
potential_soil_evaporation.txt $off
soil_evaporation.asc
0
soil_evaporation.txt $daily
snow_evaporation.asc
0
snow_evaporation.txt $daily
potential_leaf_evaporation.asc
0
potential_leaf_evaporation.txt $off
global_radiation.txt $off
0.23 1.77 -2.28 1.28              # radiation from sunshine: a cubic
0.072 -0.808 1.749 -0.239         # sunshine from radiation
0.78 0.05                         # transmissivity of the air, and its annual swing
1650                              # m over which the daily temperature range fades
3 4 6 8 9 10 10 9 8 6 4 3         # that range at sea level by month, K
0.6 0.1                           # the day's share of it, and its annual swing

# docs/snow.md
[snow_model]
1
$minutes
1                                 # method: degree days
1                                 # rain and snow mix within ± this, K,
0.5                               # of this temperature, °C
0                                 # snow melts above this, °C
0.1                               # liquid water that the snow holds, as a share
0.5                               # refreezing coefficient
$degree_day                       # degree-day factor
1.5                               # five values for the other methods
0.3
0.001
1
3
0.45                              # albedo of old snow
0.85                              # and of new snow
rain.asc                          # mm per step
0
rain.txt $off
snowfall.asc
0
snowfall.txt $daily
snow_days.asc                     # days with a snow cover
$at_end
snow_days.txt $off
snow_age.asc
$at_end
snow_age.txt $off
albedo.txt $off
snow_outflow.asc                  # melt and rain, mm per step
0
snow_outflow.txt $off
melt.asc                          # melt alone
0
melt.txt $off
snow_solid.asc                    # mm of water
$at_end
snow_liquid.asc
$at_end
snow.txt $daily                   # both together
snow.asc
$at_end
0                                 # 1: start from these grids

# Water on the leaves (docs/interception.md)
[interception_model]
1
$minutes
2                                 # method: wet leaves evaporate at a rate of their own
throughfall.asc                   # mm per step
0
throughfall.txt $off
leaf_evaporation.asc
0
leaf_evaporation.txt $daily
leaf_storage.asc                  # mm
$at_end
leaf_storage.txt $daily
0.25                              # mm held per unit of leaf area index
0                                 # 1: start from the storage grid

# ==========================================================================================
# From the ground to the gauge
# ==========================================================================================

# Rain that falls faster than the ground takes it in (docs/soil.md)
[infiltration_model]
1
$minutes
infiltration_excess.asc           # mm per step
0
infiltration_excess.txt $off
saturated.asc
0
0.2                               # share of the excess that macropores take in

# docs/soil.md
[soil_model]
1
$minutes
1                                 # method: without a delayed base flow
deficit.asc                       # what the groundwater lacks to the surface, mm
$at_end
unsaturated_zone.asc              # five more storages
$at_end
interflow_storage.asc
$at_end
inactive_soil.asc
$at_end
inactive_capacity.asc
$at_end
submerged_roots.asc
$at_end
direct_runoff.asc                 # mm per step
$total
interflow.asc
0
peak_runoff.asc
direct_runoff.txt $daily          # mm per step
slow_runoff.txt $daily            # interflow and base flow
base_flow.txt $daily
delayed_base_flow.txt $off
runoff.txt $daily                 # direct and slow runoff together
root_zone.txt $daily              # its filling, 0 to 1
unsaturated_zone.txt $daily       # mm
interflow_storage.txt $daily
deficit.txt $daily
# The parameters, in a column for each group of subbasins. Here there is one group, up to code 6.
6
$m
$Tkorr
1                                 # Kkorr: scales the percolation
$k_direct
$SHmax
$k_interflow
2000                              # three values for the delayed base flow
0
0
0                                 # interflow storage at the start, mm
0.8                               # deficit at the start, in root-zone capacities
2                                 # Pgrenz: rain beyond this bypasses the roots, mm/h
0.3                               # Rrueck: strength of the capillary rise
0.1                               # share of melt water that runs off directly
0                                 # 0: cold start; 1: warm start (docs/warm-start.md)
state.txt                         # the state that is not on grids

# docs/routing.md
[routing_model]
1
$minutes
2 1000 40 24                      # range of flows in l/s/km², table rows, sub-intervals
discharge.txt $hydrograph         # THE HYDROGRAPH
input/gauge.txt                   # observed discharge
1                                 # number of gauges
6 1                               # subbasin 6 is in the first column of that file
92                                # first steps that do not count for the fit
# The network, from upstream to downstream:
#
#     1 (reservoir) --+
#     2 --------------+-- 5 --+
#     3 ------------------ 4 -+-- 6 (gauge)
#
# TG is the outlet of a subbasin, OL a channel from another one, and SP a reservoir.
TG 1 (AE=23.5, factor=1)
  and  SP 1 (file = reservoir.txt V0 = 2.5e6, C0 = 0 0 0 0 0 0 0 0 0, dTmin = 3600)
TG 4 (AE=67.3750, factor=1)
  from OL 3 (kh=0.05, kv=0.25, Bh=6.2, Bv=37, Th=1.0, Mh=25, Mv=12, I=0.0056, L=2561, AE=38.2)
TG 5 (AE=91.1250, factor=1)
  from OL 1 (kh=0.05, kv=0.25, Bh=5.0, Bv=30, Th=0.8, Mh=25, Mv=12, I=0.0090, L=6846, AE=23.5)
  from OL 2 (kh=0.05, kv=0.25, Bh=6.6, Bv=40, Th=1.0, Mh=25, Mv=12, I=0.0069, L=5889, AE=44.2)
TG 6 (AE=187.5000, factor=1)
  from OL 4 (kh=0.05, kv=0.25, Bh=8.0, Bv=48, Th=1.1, Mh=25, Mv=12, I=0.0029, L=3871, AE=67.4)
  from OL 5 (kh=0.05, kv=0.25, Bh=9.1, Bv=55, Th=1.2, Mh=25, Mv=12, I=0.0019, L=4121, AE=91.1)

# The release of reservoir 1 (docs/water-management.md): the number of rows, the last day of its
# only season, and then volumes in m³ with their release in m³/s. Keep the three empty lines.
[abstraction_rule_reservoir_1]
5 365
0      0
0.5e6  0.3
4e6    0.7                        # up to here it stores water for dry spells
5e6    3                          # up to here it holds back floods
6e6    40                         # the spillway



# ==========================================================================================
# Sections that are expected, though this model has no use for them
# ==========================================================================================

[output_list]
0

[region_transition_distance]
0

[RegionalSuperposition]
0
$minutes

[substance_transport]
0

[special_output]
0
$minutes
