// The inflated geometry section of a corpus file with a reading context over it, for tests that read its records
// at known bit positions.
#pragma once

#include "KvKernel/KvKGeom/KvgGeometry.h"
#include "KvKernel/KvKGeom/bspline/KvgBSplineCurve.h"
#include "KvKernel/KvKGeom/serialization/KvDeserializationStream.h"
#include "KvKernel/KvKGeom/serialization/KvgGeometryReaders.h"
#include "KvKernel/step30/serialization/KvContextSerializationHelper.h"
#include "KvKernel/step30/serialization/KvDeserialization.h"
#include "KvKernel/step30/serialization/KvFileStructure.h"
#include "KvKernel/step30/serialization/KvFileStructureContext.h"
#include "support/CorpusDump.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The inflated geometry section of a corpus file, read through a reading context of the file's version with a
// fresh current topology context.
class GeometrySection {
public:
    explicit GeometrySection(const std::string& name) {
        for (const CorpusFile& file : GetCorpusDump()) {
            if (file.name != name)
                continue;
            const std::vector<std::uint8_t> image = ReadWholeFile(FindCorpusFile(name));
            for (const CorpusBlock& block : file.sections) {
                if (block.name != "geometry")
                    continue;
                m_bytes.resize(block.inflated + 1);
                uLongf size = static_cast<uLongf>(m_bytes.size());
                if (image.size() >= block.offset + block.compressed &&
                    uncompress(m_bytes.data(), &size, image.data() + block.offset, block.compressed) == Z_OK)
                    m_bytes.resize(size);
                else
                    m_bytes.clear();
            }
            m_version = file.header.authoringVersion;
        }
        reader = std::make_unique<KvDeserialization>(
            new KvDeserializationStream(m_bytes.data(), static_cast<std::uint32_t>(m_bytes.size())));
        context.GetVersionRecord().authoring = m_version;
        context.GetDescriptor().fileStructure = KvHandleT<KvFileStructure>(new KvFileStructure);
        context.CreateModelFileContext();
        reader->Begin(&context, nullptr);
        context.GetContextHelper().BeginContextSerialData();
    }
    bool Loaded() const { return !m_bytes.empty(); }
    std::uint64_t Consumed() const { return m_bytes.size() * 8 - reader->GetStream()->GetRemainingBitsBound(); }
    // Moves on to the bit position (from the section's start).
    void SkipTo(std::uint64_t bit) {
        std::uint64_t left = bit - Consumed();
        std::uint32_t unused = 0;
        while (left > 0) {
            const auto n = static_cast<std::uint32_t>(std::min<std::uint64_t>(left, 32));
            ASSERT_TRUE(reader->ReadBits(n, unused));
            left -= n;
        }
    }
    // The surface (or curve) record at the bit, and the bits it took.
    KvHandleT<KvgGeometry> ReadAt(std::uint64_t bit, bool surface, std::uint64_t* length = nullptr) {
        SkipTo(bit);
        KvHandleT<KvgGeometry> out;
        const bool read = surface ? ReadSurfaceOrReference(*reader, out) : ReadCurveOrReference(*reader, out);
        EXPECT_TRUE(read) << "at bit " << bit;
        EXPECT_EQ(reader->GetStatus(), 0u);
        if (length)
            *length = Consumed() - bit;
        return out;
    }

private:
    std::vector<std::uint8_t> m_bytes;
    std::uint32_t m_version = 0;

public:
    KvFileStructureContext context;
    std::unique_ptr<KvDeserialization> reader;
};

template <class T> const T& As(const KvHandleT<KvgGeometry>& object) {
    EXPECT_TRUE(object && object->IsKindOf(T::kClassId));
    return static_cast<const T&>(*object);
}

// A cubic of one Bezier piece on the knots 1 and 2, as the Asymptote writer makes its edge curves.
inline void ExpectCubicBezierOnOneTwo(const KvgBSplineCurve& spline) {
    EXPECT_EQ(spline.GetDegree(), 3u);
    KvgArrayOfDouble knots;
    KvgArrayOfUInt mults;
    ASSERT_EQ(spline.GetKnots(knots), 0u);
    ASSERT_EQ(spline.GetMultiplicities(mults), 0u);
    EXPECT_EQ(std::vector<double>(knots.begin(), knots.end()), (std::vector<double>{1, 2}));
    EXPECT_EQ(std::vector<std::uint32_t>(mults.begin(), mults.end()), (std::vector<std::uint32_t>{4, 4}));
}
