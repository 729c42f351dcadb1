// The memory budget of one import: the kernel blocks it holds and the host meshes it makes, against one ceiling.
#pragma once

#include <cstdint>

// An import owns one budget and installs it for its thread while it runs (KvScopedImportBudget). The kernel's
// allocator counts every block against the installed budget and refuses a request that would pass the ceiling; the
// bridge adds the arrays it has the host allocate for meshes. Work that can be left out (a face, a body, a mesh)
// asks Fits before it starts, so that the import goes on with what fits instead of failing.
class KvImportBudget {
public:
    // 0: no ceiling.
    explicit KvImportBudget(std::uint64_t ceiling) : m_ceiling(ceiling) {}
    KvImportBudget(const KvImportBudget&) = delete;
    KvImportBudget& operator=(const KvImportBudget&) = delete;

    std::uint64_t GetCeiling() const { return m_ceiling; }
    // Kernel bytes taken since the budget was installed, less those returned (below 0 when older blocks went back).
    std::int64_t GetKernelBytes() const;
    // Bytes of the host meshes counted so far.
    std::uint64_t GetHostBytes() const { return m_hostBytes; }
    // Everything held against the ceiling.
    std::uint64_t GetHeldBytes() const;
    // Whether bytes more fit under the ceiling with the reserve kept back (always true without a ceiling).
    bool Fits(std::uint64_t bytes, std::uint64_t reserve = 0) const;
    // The part of the ceiling kept back from work that can be left out, for the scene build that follows it.
    std::uint64_t GetSceneReserve() const { return m_ceiling / 8; }
    // Whether work of bytes that can be left out fits, the scene reserve and the bytes expected kept back.
    bool FitsOptionalWork(std::uint64_t bytes) const;

    // Counts host-mesh bytes when they fit under the ceiling; false (nothing counted) when they do not.
    bool TakeHostBytes(std::uint64_t bytes);
    // Counts host-mesh bytes the host holds already, fitting or not.
    void AddHostBytes(std::uint64_t bytes);
    // Host-mesh bytes later work is expected to add (the scene build's copies of meshes made before it), and those
    // of them that came.
    void ExpectHostBytes(std::uint64_t bytes);
    void MeetExpectedHostBytes(std::uint64_t bytes) {
        m_expectedBytes -= bytes < m_expectedBytes ? bytes : m_expectedBytes;
    }
    std::uint64_t GetExpectedHostBytes() const { return m_expectedBytes; }
    // Host-mesh bytes the host has given back (a mesh destroyed during the import).
    void ReturnHostBytes(std::uint64_t bytes) { m_hostBytes -= bytes < m_hostBytes ? bytes : m_hostBytes; }

    // What was left out to stay within the ceiling, for the import's closing report.
    void CountSkippedFace() { ++m_skippedFaces; }
    void CountSkippedBody() { ++m_skippedBodies; }
    void CountSkippedMesh() { ++m_skippedMeshes; }
    std::uint32_t GetSkippedFaces() const { return m_skippedFaces; }
    std::uint32_t GetSkippedBodies() const { return m_skippedBodies; }
    std::uint32_t GetSkippedMeshes() const { return m_skippedMeshes; }
    std::uint32_t GetSkipCount() const { return m_skippedFaces + m_skippedBodies + m_skippedMeshes; }
    // Each of the first skips is reported on its own; the closing report counts them all.
    static constexpr std::uint32_t kSkipsReportedEach = 20;
    bool IsSkipReportedEach() const { return GetSkipCount() <= kSkipsReportedEach; }

private:
    friend class KvScopedImportBudget;

    std::uint64_t m_ceiling;
    // The thread's kernel count when the budget was installed.
    std::int64_t m_kernelBase = 0;
    std::uint64_t m_hostBytes = 0;
    std::uint64_t m_expectedBytes = 0;
    std::uint32_t m_skippedFaces = 0;
    std::uint32_t m_skippedBodies = 0;
    std::uint32_t m_skippedMeshes = 0;
};

// Installs a budget for the calling thread for the lifetime of the object and puts the previous one back at its
// end. Kernel blocks count against it from here on.
class KvScopedImportBudget {
public:
    explicit KvScopedImportBudget(KvImportBudget& budget);
    ~KvScopedImportBudget();
    KvScopedImportBudget(const KvScopedImportBudget&) = delete;
    KvScopedImportBudget& operator=(const KvScopedImportBudget&) = delete;

private:
    KvImportBudget* m_previous;
};

// The budget installed for the calling thread, or null.
KvImportBudget* GetImportBudget();

// Whether work of bytes that can be left out fits the calling thread's budget (true without one).
bool ImportBudgetFitsOptionalWork(std::uint64_t bytes);
