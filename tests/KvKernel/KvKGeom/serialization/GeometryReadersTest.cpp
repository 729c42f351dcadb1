/*
 * Checks that ReadGeometryRecord makes an object, registers it if asked and then reads its fields.
 * RecordingReader notes the registered objects, and ReadShape saves their number at the moment the
 * fields begin, which shows the order of the two steps. The rows cover curves and surfaces, no
 * registration, data that ends too early and a maker that returns null.
 */
#include "tests/support/PrcTestReader.h"
#include "tests/support/PrcTestWriter.h"

#include "KvKernel/KvKGeom/serialization/KvgGeometryReaders.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Shape : KvgGeometry {
    double value = 0;
};

// A reader whose tables only record what is added, and how many were added when a record's fields began.
class RecordingReader : public PrcTestReader {
public:
    using PrcTestReader::PrcTestReader;
    std::uint32_t AddCurve(KvgGeometry* curve, std::uint32_t) override {
        curves.push_back(curve);
        return 0;
    }
    std::uint32_t AddSurface(KvgGeometry* surface, std::uint32_t) override {
        surfaces.push_back(surface);
        return 0;
    }
    // Raw pointers, used here for counts and identity checks and not dereferenced.
    std::vector<KvgGeometry*> curves, surfaces;
};

// Global because ReadShape is passed as a plain function pointer and has no member to keep its
// count in.
std::size_t g_registeredAtRead = 0;

KvgGeometry* MakeShape() {
    return new Shape;
}
KvgGeometry* MakeNothing() {
    return nullptr;
}
[[nodiscard]] bool ReadShape(KvgGeometry& object, KvgDeserialization& reader) {
    // The cast holds because the test passes a RecordingReader.
    auto& recording = static_cast<RecordingReader&>(reader);
    g_registeredAtRead = recording.curves.size() + recording.surfaces.size();
    return reader.ReadDouble(static_cast<Shape&>(object).value);
}

TEST(GeometryReaders, ARecordIsRegisteredBeforeItsFieldsAndKeepsItsEntryWhenTheyFail) {
    // In the fourth row the stream is empty: the surface stays registered, the read fails and the
    // status is 1. In the fifth nothing is made, so nothing is registered and the status is 2.
    struct Row {
        KvgGeometryKind kind;
        bool registerObject;
        bool hasValue;
        KvgGeometry* (*make)();
        bool read;
        std::size_t curves, surfaces;
        std::uint32_t status;
    } rows[] = {
        {KvgGeometryKind::kCurve, true, true, MakeShape, true, 1, 0, 0},
        {KvgGeometryKind::kSurface, true, true, MakeShape, true, 0, 1, 0},
        {KvgGeometryKind::kCurve, false, true, MakeShape, true, 0, 0, 0},
        {KvgGeometryKind::kSurface, true, false, MakeShape, false, 0, 1, 1},
        {KvgGeometryKind::kCurve, true, true, MakeNothing, false, 0, 0, 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(&row - rows);
        PrcTestWriter w;
        if (row.hasValue)
            w.WriteDouble(2.5);
        const std::vector<std::uint8_t> bytes = w.Finish();
        RecordingReader reader(new KvDeserializationStream(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
        const KvgGeometryReaderEntry entry{82, row.make, ReadShape};
        // 99 matches no expected count, so a ReadShape that was not called would show.
        g_registeredAtRead = 99;
        // Starts non-null, so the check after a failed read shows that the handle was cleared.
        KvHandleT<KvgGeometry> out(new Shape);
        EXPECT_EQ(ReadGeometryRecord(reader, entry, row.kind, row.registerObject, out), row.read);
        EXPECT_EQ(reader.curves.size(), row.curves);
        EXPECT_EQ(reader.surfaces.size(), row.surfaces);
        EXPECT_EQ(reader.GetStatus(), row.status);
        if (row.make == MakeShape) {
            EXPECT_EQ(g_registeredAtRead, row.curves + row.surfaces);
        }
        EXPECT_EQ(out.Get() != nullptr, row.read);
        if (row.read) {
            EXPECT_EQ(static_cast<Shape*>(out.Get())->value, 2.5);
            if (row.registerObject) {
                EXPECT_EQ(out.Get(), row.curves ? reader.curves[0] : reader.surfaces[0]);
            }
        }
    }
}

} // namespace
