#include "KvKernel/step30/serialization/qz/KvQZBodyReaders.h"

#include "KvKernel/step30/serialization/KvDeserialization.h"
#include "KvKernel/step30/serialization/qz/KvQZCurveReader.h"

bool ReadQZSingleWireBody(KvDeserialization& reader, KvSingleWireBody* body) {
    KvQZCurveReader decoder(body, reader.GetQZDeserialization());
    return decoder.Read();
}
