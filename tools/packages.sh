# Sourced by the other scripts: `require_packages` makes sure that Debian packages are present.

# Succeeds if what the package provides is there, however it was installed.
is_provided() {
  case $1 in
    g++) command -v "${CXX:-c++}" ;;
    libgtest-dev) provides_header gtest/gtest.h ;;
    libgmock-dev) provides_header gmock/gmock.h ;;
    clang) command -v clang++ ;;
    libomp-dev) echo "#include <omp.h>" | clang++ -fopenmp -E -x c++ - ;;
    *) command -v "$1" ;;
  esac >/dev/null 2>&1
}

provides_header() {
  echo "#include <$1>" | "${CXX:-c++}" -std=c++20 -E -x c++ -
}

# Installs the missing packages on Debian and Ubuntu; elsewhere it names them and fails.
require_packages() {
  local package missing=() as_root=()
  for package in "$@"; do
    is_provided "$package" || missing+=("$package")
  done
  ((${#missing[@]} == 0)) && return

  if ! command -v apt-get >/dev/null; then
    echo "Please install what these Debian packages provide: ${missing[*]}" >&2
    return 1
  fi
  echo "Installing missing packages: ${missing[*]}"
  ((EUID == 0)) || as_root=(sudo)
  "${as_root[@]}" apt-get update -qq
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
}
