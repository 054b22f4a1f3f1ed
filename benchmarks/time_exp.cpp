// Prints the nanoseconds that one scalar std::exp takes when the calls do not wait for each other.
#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <iostream>
#include <limits>

namespace {

constexpr int kArguments = 1024;  // few enough for the first-level cache
constexpr int kSweeps = 1000;
constexpr int kTrials = 100;

double NanosecondsPerCall(const std::array<double, kArguments>& arguments) {
  const volatile double* source = arguments.data();
  [[maybe_unused]] volatile double sink = 0;
  const auto start = std::chrono::steady_clock::now();
  for (int sweep = 0; sweep < kSweeps; ++sweep) {
    for (int i = 0; i < kArguments; ++i) sink = std::exp(source[i]);
  }
  const std::chrono::duration<double, std::nano> time = std::chrono::steady_clock::now() - start;
  return time.count() / kSweeps / kArguments;
}

}  // namespace

int main() {
  std::array<double, kArguments> arguments{};
  for (int i = 0; i < kArguments; ++i) arguments[i] = -5 + 10 * (i + 0.5) / kArguments;

  double fastest = std::numeric_limits<double>::infinity();
  for (int trial = 0; trial < kTrials; ++trial) {
    fastest = std::min(fastest, NanosecondsPerCall(arguments));
  }
  std::cout << fastest << '\n';
}
