# What is special about the daily case. common.ctl follows.
$set $minutes       = 1440
$set $weather       = input/24h/
$set $inputs        = 2
$set $sun_positions = 12
$set $shading       = 2   # with the temperature correction
$set $evaporation   = 2   # Hamon
$set $melt          = 1   # degree days
$set $interception  = 1
$set $sub_intervals = 24

