/*
 * Keeps a chain of samples with a step and a state for each interval between neighbours, and
 * refines it by splitting intervals one at a time or in one pass over the pending samples. Start
 * must come first, as it binds the caller's arrays, which the other methods then change in place.
 * A finished chain of n intervals has n + 1 samples.
 */
#include "KvKernel/step30/tessellator/KvSampleChain.h"

void KvSampleChain::Start(KvgArrayOfTessSample& samples, KvgArrayOfVector2d* secondUV) {
    m_samples = &samples;
    m_secondUV = secondUV;
    // Pairs already in the second array stay: with 7 there, sample i goes with pair 7 + i.
    m_secondBase = secondUV ? secondUV->GetCount() : 0;
    samples.Reset();
    m_steps.Reset();
    m_states.Reset();
}

void KvSampleChain::AppendSample(const KvTessSample& sample, const KvgVector2d& second) {
    m_samples->Append(sample);
    if (m_secondUV)
        m_secondUV->Append(second);
}

void KvSampleChain::AddInterval(double step, std::uint32_t state) {
    m_steps.Append(step);
    m_states.Append(state);
}

void KvSampleChain::MarkAllToSplit() {
    for (std::uint32_t& state : m_states)
        state = kToSplit;
}

// Interval i keeps its index for the first part; the second part and all later intervals move up
// by one.
void KvSampleChain::SplitInterval(int i, const KvTessSample& sample, const KvgVector2d& second, double firstStep,
                                  std::uint32_t firstState, double secondStep, std::uint32_t secondState) {
    m_samples->InsertAt(static_cast<std::uint32_t>(i + 1), sample);
    if (m_secondUV)
        m_secondUV->InsertAt(m_secondBase + static_cast<std::uint32_t>(i + 1), second);
    m_steps[i] = firstStep;
    m_states[i] = firstState;
    m_steps.InsertAt(static_cast<std::uint32_t>(i + 1), secondStep);
    m_states.InsertAt(static_cast<std::uint32_t>(i + 1), secondState);
}

void KvSampleChain::InsertPending() {
    const int pending = static_cast<int>(m_pending.GetCount());
    if (pending == 0)
        return;
    KvgArrayOfTessSample& samples = *m_samples;
    const int count = static_cast<int>(m_steps.GetCount());
    m_newSamples.Reset();
    m_newSecond.Reset();
    m_newSteps.Reset();
    m_newStates.Reset();
    int p = 0;
    for (int i = 0; i < count; ++i) {
        m_newSamples.Append(samples[i]);
        if (m_secondUV)
            m_newSecond.Append((*m_secondUV)[int(m_secondBase) + i]);
        // m_pendingAt must ascend without repeats: p only moves forward, so an entry out of order
        // would block those behind it.
        if (p < pending && m_pendingAt[p] == i) {
            const double half = m_steps[i] / 2.0;
            m_newSteps.Append(half);
            m_newStates.Append(kToTest);
            m_newSamples.Append(m_pending[p]);
            if (m_secondUV)
                m_newSecond.Append(m_pendingSecond[p]);
            m_newSteps.Append(half);
            m_newStates.Append(kToTest);
            ++p;
        } else {
            m_newSteps.Append(m_steps[i]);
            m_newStates.Append(m_states[i]);
        }
    }
    // The last sample has no interval after it, so the loop did not copy it.
    m_newSamples.Append(samples[count]);
    if (m_secondUV) {
        m_newSecond.Append((*m_secondUV)[int(m_secondBase) + count]);
        m_secondUV->Resize(m_secondBase);
        m_secondUV->AppendAll(m_newSecond);
    }
    samples.Assign(m_newSamples);
    m_steps.Assign(m_newSteps);
    m_states.Assign(m_newStates);
}
