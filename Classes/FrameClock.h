#pragma once
// Where a play frame's time goes, for the benchmarks: the whole play-layer update and the world step
// inside it. It costs two clock readings per scope; nothing in the game reads it.

#include <chrono>

struct FrameClock {
    static double s_UpdateSeconds;
    static double s_StepSeconds;
    static unsigned s_Updates;

    static void Reset() {
        s_UpdateSeconds = s_StepSeconds = 0.0;
        s_Updates = 0;
    }

    // Adds the time from its making to its end to `total`.
    class Scope {
    public:
        explicit Scope(double& total) : m_total(total), m_start(std::chrono::steady_clock::now()) {}
        ~Scope() {
            m_total += std::chrono::duration<double>(std::chrono::steady_clock::now() - m_start).count();
        }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        double& m_total;
        std::chrono::steady_clock::time_point m_start;
    };
};
