// The refinement state shared by the curve sampler and the surface segment sampler: the chain of samples with, per
// interval between consecutive samples, its parameter step and its state, and the rounds that split it.
#pragma once

#include "KvKernel/base/KvgArrays.h"
#include "KvKernel/base/KvgVector2d.h"
#include "KvKernel/step30/KvStripe.h"
#include "KvKernel/step30/tessellator/KvCurveSampling.h"

#include <cstdint>

class KvSampleChain {
public:
    static constexpr std::uint32_t kToSplit = 0;
    static constexpr std::uint32_t kAccepted = 1;
    static constexpr std::uint32_t kToTest = 2;

    // Works on the samples (emptied) and the optional second (u,v) array, whose entries from its present count on
    // run parallel to the samples. The working arrays keep their storage from call to call.
    void Start(KvgArrayOfTessSample& samples, KvgArrayOfVector2d* secondUV);

    void AppendSample(const KvTessSample& sample, const KvgVector2d& second);
    void AddInterval(double step, std::uint32_t state);
    std::uint32_t GetIntervalCount() const { return m_steps.GetCount(); }
    double GetStep(int i) const { return m_steps[i]; }
    void SetStep(int i, double step) { m_steps[i] = step; }
    std::uint32_t GetState(int i) const { return m_states[i]; }
    void SetState(int i, std::uint32_t state) { m_states[i] = state; }
    void MarkAllToSplit();
    // Puts the sample after sample i: interval i gets the first step and state, the new one the second.
    void SplitInterval(int i, const KvTessSample& sample, const KvgVector2d& second, double firstStep,
                       std::uint32_t firstState, double secondStep, std::uint32_t secondState);

    // Walks the knots from the t0 end towards t1 and puts a sample at every knot strictly between them whose
    // multiplicity is at least the degree, splitting the last interval. evaluate (t, sample) -> status; a failed
    // knot is skipped. True when an evaluation failed.
    template <class Evaluate>
    bool InsertBreaks(const KvgArrayOfDouble& knots, const KvgArrayOfUInt& mults, unsigned degree, double t0, double t1,
                      Evaluate evaluate) {
        bool failed = false;
        const bool up = t1 > t0;
        const int n = static_cast<int>(knots.GetCount());
        for (int k = up ? 0 : n - 1; up ? k < n : k >= 0; k += up ? 1 : -1) {
            const double knot = knots[k];
            if (up ? knot <= t0 : knot >= t0)
                continue;
            if (up ? knot >= t1 : knot <= t1)
                break;
            if (mults[k] < degree)
                continue;
            KvTessSample s;
            if (evaluate(knot, s) != 0) {
                failed = true;
                continue;
            }
            const int last = static_cast<int>(GetIntervalCount()) - 1;
            const double from = (*m_samples)[last].parameter;
            SplitInterval(last, s, KvgVector2d{kKvUnsetParameter, kKvUnsetParameter}, knot - from, kToTest, t1 - knot,
                          kToTest);
        }
        return failed;
    }

    // One round: every interval not accepted gets its midpoint (evaluate (t, sample, second or null) -> status);
    // an interval to test is accepted when the midpoint passes CheckSampleInterval, else it is split with the
    // intervals to split. -1 when a midpoint evaluation failed, else the number of intervals split.
    template <class Evaluate> std::int32_t RunRound(Evaluate evaluate, double chord, double angle) {
        m_pending.Reset();
        m_pendingSecond.Reset();
        m_pendingAt.Reset();
        const int count = static_cast<int>(GetIntervalCount());
        for (int i = 0; i < count; ++i) {
            if (m_states[i] == kAccepted)
                continue;
            KvTessSample mid;
            KvgVector2d second{kKvUnsetParameter, kKvUnsetParameter};
            if (evaluate((*m_samples)[i].parameter + m_steps[i] / 2.0, mid, m_secondUV ? &second : nullptr) != 0)
                return -1;
            if (m_states[i] == kToTest && CheckSampleInterval(i, *m_samples, mid.point, chord, angle, nullptr) == 0) {
                m_states[i] = kAccepted;
                continue;
            }
            m_states[i] = kToSplit;
            m_pending.Append(mid);
            m_pendingSecond.Append(second);
            m_pendingAt.Append(i);
        }
        InsertPending();
        return static_cast<std::int32_t>(m_pending.GetCount());
    }

private:
    void InsertPending();

    KvgArrayOfTessSample* m_samples = nullptr;
    KvgArrayOfVector2d* m_secondUV = nullptr;
    std::uint32_t m_secondBase = 0;
    KvgArrayOfDouble m_steps;
    KvgArrayOfUInt m_states;
    KvgArrayOfTessSample m_pending;
    KvgArrayOfVector2d m_pendingSecond;
    KvgArrayOfInt m_pendingAt;
    // The chain rebuilt with the pending midpoints.
    KvgArrayOfTessSample m_newSamples;
    KvgArrayOfVector2d m_newSecond;
    KvgArrayOfDouble m_newSteps;
    KvgArrayOfUInt m_newStates;
};
