# What is special about the hourly case. common.ctl follows.
$set $minutes       = 60
$set $weather       = input/1h/
$set $inputs        = 5
$set $sun_positions = 1
$set $shading       = 2   # with the temperature correction
$set $evaporation   = 1   # Penman-Monteith
$set $melt          = 3
$set $interception  = 2
$set $sub_intervals = 6

[multilayer_landuse]
10
1  town    { Landuse_Layers = 1, 10; k_extinct = 0.4; }
2  arable  { Landuse_Layers = 2, 10; k_extinct = 0.4; }
3  orchard { Landuse_Layers = 3, 10; k_extinct = 0.4; }
4  meadow  { Landuse_Layers = 4, 10; k_extinct = 0.4; }
5  pasture { Landuse_Layers = 5, 10; k_extinct = 0.4; }
6  beech   { Landuse_Layers = 6, 10; k_extinct = 0.4; }
7  mixed   { Landuse_Layers = 7, 10; k_extinct = 0.4; }
8  spruce  { Landuse_Layers = 8, 10; k_extinct = 0.4; }
9  scrub   { Landuse_Layers = 9, 10; k_extinct = 0.4; }
10 alpine  { Landuse_Layers = 10, 10; k_extinct = 0.4; }

