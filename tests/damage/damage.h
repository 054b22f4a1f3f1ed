// Damaging input files at random.
#pragma once

#include <random>
#include <string>

#include "damage/models.h"

namespace brumo {

/// Does one piece of damage to one of the files, and returns its description. It never makes a
/// word that starts with '/' or '~' or holds "..", so no file name can leave the run's directory.
std::string Damage(Files& files, std::mt19937& random);

}  // namespace brumo
