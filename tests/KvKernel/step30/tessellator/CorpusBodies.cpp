/*
 * Reads a corpus file and flattens its first context into one list of bodies, walking the serial
 * data records and the bodies in each. The read result travels with the list, and a read that
 * yields no top object returns an empty list and granularity 0.
 */
#include "CorpusBodies.h"

#include "KvKernel/step30/KvTopoContext.h"
#include "KvKernel/step30/serialization/KvContextSerialData.h"
#include "KvKernel/step30/serialization/KvContextSerializationHelper.h"
#include "support/CorpusDump.h"

#include <gtest/gtest.h>

CorpusBodies ReadBodies(const std::string& name) {
    CorpusBodies out;
    ModelFileReadOptions options;
    options.passContents = false;
    out.read = ReadModelFileBytes(ReadWholeFile(FindCorpusFile(name)), options);
    EXPECT_EQ(out.read.result, 1) << out.read.printed;
    if (!out.read.top)
        return out;
    KvContextSerializationHelper& helper = out.read.top->GetContextByIndex(0)->GetContextHelper();
    // Records and bodies are counted from 1, hence the inclusive bounds; if several records carry
    // a topology context, the last one sets the granularity.
    for (std::uint32_t k = 1; k <= helper.GetSerialDataCount(); ++k) {
        const KvContextSerialData& record = *helper.GetSerialData(k);
        if (const KvTopoContext* context = record.GetTopoContext())
            out.granularity = context->GetGranularity();
        for (std::uint32_t b = 1; b <= record.GetBodyTypeCount(); ++b)
            if (KvBody* body = record.GetBody(b))
                out.bodies.push_back(body);
    }
    return out;
}
