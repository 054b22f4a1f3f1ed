# The large network of the benchmark: one cell of 5 km for each subbasin, rain and a soil, and
# the routing in hourly steps. network.py adds the period, the number of subbasins and, at the end,
# the routing descriptions.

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
input/subbasins.asc

[elevation_model]
elevation.asc

[standard_grids]
4
landuse.asc           landuse            0
soils.asc             soil_types         0
subbasins.asc         zonegrid_soilmodel 0
topographic_index.asc topographic_faktor 0

[variable_grids]
2
albedo.asc albedo 0 0.2
0
0
soil_storage.asc soil_storage 0 0.9
0
0

[region_transition_distance]
0

[substance_transport]
0

[RegionalSuperposition]
0
60

[special_output]
0
60

[meteo_data_count]
1

[meteo_names]
precipitation

[precipitation]
1
input/precipitation.txt
none
precipitation.asc
0
1
precipitation.txt 0
9998
2
0.3
1000000
0
1
0
0
500
500
0

[precipitation_correction]
0
0
1
0
1
0

[landuse_table]
1
1 meadow 0.23  85 85 75 65 55 55 55 60 65 75 85 85  80 130 260 310  1.5 4 4 1.5  0.02 0.06 0.06 0.02  0.9 0.95 0.95 0.9  0.5 0.6 0.6 0.5

[soil_table]
1
1 loam 20 35 3e-6 300

[radiation_correction]
0
60

[evapotranspiration]
0
60

[snow_model]
0
60

[interception_model]
0
60

[infiltration_model]
0
60

[soil_model]
1
60
1
deficit.asc
0
unsaturated_zone.asc
0
interflow_storage.asc
0
inactive_soil.asc
0
inactive_capacity.asc
0
submerged_roots.asc
0
direct_runoff.asc
0
interflow.asc
0
peak_runoff.asc
direct_runoff.txt 0
slow_runoff.txt 0
base_flow.txt 0
delayed_base_flow.txt 0
runoff.txt 0
soil_storage.txt 0
unsaturated_zone.txt 0
interflow_storage.txt 0
deficit.txt 0
$subbasins
0.04
1e-6
1
18
20
100
2000
0
0
0
0.8
2
0.3
0.1
0
state.txt

# The generated network follows.
[routing_model]
1
60
2 2000 40 6
discharge.txt 2001
no_gauges.txt
0
0
