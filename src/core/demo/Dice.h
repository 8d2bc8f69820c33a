#pragma once

#include <QtGlobal>

#include <random>

namespace corvela::demo {

// The make-believe student's and scanner's chance: everything drawn follows from one seed, so a
// sheet can be made again exactly.
class Dice
{
public:
    explicit Dice(quint32 seed) : m_engine(seed) {}
    double real(double from, double to) { return std::uniform_real_distribution<double>(from, to)(m_engine); }
    int whole(int from, int to) { return std::uniform_int_distribution<int>(from, to)(m_engine); }
    bool chance(double p) { return real(0, 1) < p; }
    double normal(double sigma) { return std::normal_distribution<double>(0, sigma)(m_engine); }
    std::mt19937& engine() { return m_engine; }

private:
    std::mt19937 m_engine;
};

} // namespace corvela::demo
