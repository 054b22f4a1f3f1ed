# Sourced by the other scripts: `build_program [options for CMake]` makes build/brumorun.
source tools/packages.sh

# A build/ that is configured already keeps its settings, and with them its tests.
build_program() {
  require_packages g++ make cmake
  if [[ ! -f build/cmake_install.cmake ]]; then
    cmake -S . -B build -DBUILD_TESTING=OFF "$@"
  elif (($# > 0)); then
    cmake -S . -B build "$@"
  fi
  cmake --build build --target brumorun --parallel "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"
}
