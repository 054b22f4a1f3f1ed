# The part of the control file that all cases share. Every statistics file is on, with all
# subbasins in every step, and the main terms of the water balance are written as yearly grids.
$set $sum  = 20
$set $mean = 60

[output_interval]
0
0
1
0
InitialStateDirectory = input/
DefaultOutputDirectory = output/

[output_list]
0

[coordinates]
47
9
15
0

[zone_grid]
input/subbasins.grd

[elevation_model]
elevation.grd

[standard_grids]
5
landuse.grd           landuse            0
soils.grd             soil_types         0
subbasins.grd         zonegrid_soilmodel 0
topographic_index.grd topographic_faktor 0
flow_times.grd        flow_times         0

[variable_grids]
2
albedo.grd albedo 0 0.2
0
0
soil_storage.grd soil_storage 0 0.9
$mean
0

[region_transition_distance]
0

[substance_transport]
0

[RegionalSuperposition]
0
$minutes

[special_output]
0
$minutes

[meteo_data_count]
$inputs

[meteo_names]
precipitation
temperature
wind_speed
air_humidity
sunshine_duration

[precipitation]
1       method
$weather//precipitation.txt
none
precipitation.grd
$sum
1       scaling
precipitation.txt 2001
9998    largest valid value
2       IDW exponent
0.3     share of IDW
$radius
0       slope of the anisotropy
1       its ratio
0       lower limit
0
500     upper limit
500
0       no scenario

[temperature]
11      method
$weather//temperature.txt
800 1400 200 1 300
temperature.grd
$mean
1       scaling
temperature.txt 2001
9998    largest valid value
2       IDW exponent
0.3     share of IDW
$radius
0       slope of the anisotropy
1       its ratio
-60     lower limit
-60
50      upper limit
50
0       no scenario

[wind_speed]
1       method
$weather//wind_speed.txt
none
wind_speed.grd
$mean
1       scaling
wind_speed.txt 2001
9998    largest valid value
2       IDW exponent
0.3     share of IDW
$radius
0       slope of the anisotropy
1       its ratio
0       lower limit
0
50      upper limit
50
0       no scenario

[air_humidity]
1       method
$weather//air_humidity.txt
none
air_humidity.grd
$mean
1       scaling
air_humidity.txt 2001
9998    largest valid value
2       IDW exponent
0.3     share of IDW
$radius
0       slope of the anisotropy
1       its ratio
0       lower limit
0
1       upper limit
1
0       no scenario

[sunshine_duration]
1       method
$weather//sunshine_duration.txt
none
sunshine_duration.grd
$mean
1       scaling
sunshine_duration.txt 2001
9998    largest valid value
2       IDW exponent
0.3     share of IDW
$radius
0       slope of the anisotropy
1       its ratio
0       lower limit
0
1       upper limit
1
0       no scenario

[precipitation_correction]
1
0.5
1.03
0.01
1.1
0.05

[landuse_table]
10
1  town    0.12  99 99 99 99 99 99 99 99 99 99 99 99  90 130 270 310  0.5 1 1 0.5  1 1 1 1              0.3 0.4 0.4 0.3     0.3 0.3 0.3 0.3
2  arable  0.22  80 80 75 65 50 45 50 70 80 80 80 80  90 160 220 260  0.5 4 4 0.5  0.02 0.1 0.1 0.02    0.3 0.9 0.9 0.3     0.3 0.9 0.9 0.3
3  orchard 0.18  90 90 85 75 65 60 60 65 70 85 90 90  95 135 270 305  0.5 3 3 0.5  0.2 0.5 0.5 0.2      0.5 0.8 0.8 0.5     1 1 1 1
4  meadow  0.23  85 85 75 65 55 55 55 60 65 75 85 85  80 130 260 310  1.5 4 4 1.5  0.02 0.06 0.06 0.02  0.9 0.95 0.95 0.9   0.5 0.6 0.6 0.5
5  pasture 0.23  85 85 80 70 60 60 60 65 70 80 85 85  85 135 255 305  1 3 3 1      0.02 0.04 0.04 0.02  0.85 0.95 0.95 0.85 0.4 0.5 0.5 0.4
6  beech   0.17  99 99 95 85 70 65 65 70 75 90 99 99 105 135 275 305  0.5 6 6 0.5  0.3 1.5 1.5 0.3      0.6 0.95 0.95 0.6   1.3 1.3 1.3 1.3
7  mixed   0.14  95 95 90 85 75 70 70 75 80 90 95 95 105 135 275 305  3 7 7 3      1 1.5 1.5 1          0.8 0.95 0.95 0.8   1.2 1.2 1.2 1.2
8  spruce  0.11  95 95 90 85 80 80 80 80 85 90 95 95 100 140 270 310  6 8 8 6      1.5 1.5 1.5 1.5      0.9 0.95 0.95 0.9   1 1 1 1
9  scrub   0.18  90 90 85 80 70 65 65 70 75 85 90 90 100 140 260 300  1 3 3 1      0.1 0.2 0.2 0.1      0.7 0.9 0.9 0.7     0.6 0.6 0.6 0.6
10 herbs   0.22  90 90 85 80 70 65 65 70 75 85 90 90  90 130 260 300  0.5 2 2 0.5  0.02 0.03 0.03 0.02  0.6 0.8 0.8 0.6     0.3 0.4 0.4 0.3

[soil_table]
4
1 clay_loam  17 30 5e-7 400
2 loam       20 35 3e-6 300
3 sandy_loam 16 36 1e-5 200
4 stony_sand 10 30 5e-5 100

[radiation_correction]
1
$minutes
$shading
corrected_temperature.grd
$mean
5       weight of the temperature correction
radiation_factor.grd
0
shadow.grd
0
1       computed in every step
$sun_positions

[evapotranspiration]
1
$minutes
$evaporation
0.6 0.7 0.9 1.1 1.2 1.3 1.2 1.1 1.0 0.9 0.7 0.6
0.2 0.2 0.21 0.29 0.29 0.28 0.26 0.25 0.22 0.22 0.2 0.2
0.5
potential_transpiration.grd
$sum
potential_evapotranspiration.txt 2001
transpiration.grd
$sum
evapotranspiration.txt 2001
potential_soil_evaporation.grd
0
potential_soil_evaporation.txt 2001
soil_evaporation.grd
$sum
soil_evaporation.txt 2001
snow_evaporation.grd
0
snow_evaporation.txt 2001
potential_leaf_evaporation.grd
0
potential_leaf_evaporation.txt 2001
global_radiation.txt 2001
0.23 1.77 -2.28 1.28
0.072 -0.808 1.749 -0.239
0.78 0.05
1650
3 4 6 8 9 10 10 9 8 6 4 3
0.6 0.1

[snow_model]
1
$minutes
$melt
1       transzone
0.5     T0R
0       T0
0.1     CWH
0.5     CRFR
2.5     C0
1.5     C1
0.3     C2
0.001   z0
1       RMFMIN
3       RMFMAX
0.45    albedo of old snow
0.85    albedo of new snow
rain.grd
0
rain.txt 2001
snowfall.grd
$sum
snowfall.txt 2001
snow_days.grd
0
snow_days.txt 2001
snow_age.grd
0
snow_age.txt 2001
albedo.txt 2001
snow_outflow.grd
$sum
snow_outflow.txt 2001
melt.grd
0
melt.txt 2001
snow_solid.grd
0
snow_liquid.grd
0
snow.txt 2001
snow.grd
$mean
0

[interception_model]
1
$minutes
$interception
throughfall.grd
0
throughfall.txt 2001
leaf_evaporation.grd
$sum
leaf_evaporation.txt 2001
leaf_storage.grd
0
leaf_storage.txt 2001
0.3     SIdicke
0

[infiltration_model]
1
$minutes
infiltration_excess.grd
0
infiltration_excess.txt 2001
saturated.grd
0
0.2     Pmacro

[soil_model]
1
$minutes
1
deficit.grd
$mean
unsaturated_zone.grd
0
interflow_storage.grd
0
inactive_soil.grd
0
inactive_capacity.grd
0
submerged_roots.grd
0
direct_runoff.grd
$sum
interflow.grd
$sum
peak_runoff.grd
direct_runoff.txt 2001
slow_runoff.txt 2001
base_flow.txt 2001
delayed_base_flow.txt 2001
runoff.txt 2001
soil_storage.txt 2001
unsaturated_zone.txt 2001
interflow_storage.txt 2001
deficit.txt 2001
20      one column for all subbasins
0.04    m
1e-6    Tkorr
1       Kkorr
18      k_ELS_QD
20      SHmax
100     k_ELS_QI
2000    k_ELS_QBB
0       alpha
0       QBBini
0       SUZini
0.8     SDini
2       Pgrenz
0.3     Rrueck
0.1     QDsnow
0
state.txt

# The generated network follows.
[routing_model]
1
$minutes
2 2000 40 $sub_intervals
discharge.txt 2001
no_gauges.txt
0
0
