// A seeded random source for reproducible trees and plays.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace tw::sim {

class Rng {
 public:
  explicit Rng(uint32_t seed) : gen_(seed) {}
  // A number from lo to hi, both included.
  int Range(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(gen_); }
  // True with probability p (0..1).
  bool Chance(double p) { return std::uniform_real_distribution<double>(0.0, 1.0)(gen_) < p; }
  template <typename T>
  const T& Pick(const std::vector<T>& v) {
    return v[static_cast<size_t>(Range(0, static_cast<int>(v.size()) - 1))];
  }

 private:
  std::mt19937 gen_;
};

}  // namespace tw::sim
