#include "core/cell_loop.h"

#include <exception>

namespace brumo {

void ParallelFor(const Domain& domain, std::size_t count,
                 const std::function<void(std::size_t)>& body) {
  if (domain.cell_count() < kLeastCellsForThreads) {
    for (std::size_t i = 0; i < count; ++i) body(i);
    return;
  }

  std::exception_ptr failure;
  std::size_t failed_at = count;
  // The static schedule gives a thread the same cells in every loop, so they stay in its cache.
#pragma omp parallel for schedule(static)
  for (std::size_t i = 0; i < count; ++i) {
    try {
      body(i);
    } catch (...) {
#pragma omp critical
      if (i < failed_at) {
        failed_at = i;
        failure = std::current_exception();
      }
    }
  }
  if (failure) std::rethrow_exception(failure);
}

}  // namespace brumo
