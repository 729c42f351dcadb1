// The outline walk over one face record: the point indices around each triangle, fan and strip.
#pragma once

#include "KvKernel/step30/KvTessDataIterator.h"

class KvTessDataIteratorEntitiesBounds : public KvTessDataIterator {
public:
    using KvTessDataIterator::KvTessDataIterator;
    ~KvTessDataIteratorEntitiesBounds() override;

    // The outline of the next entity as point indices, the list emptied first: a triangle's three points, a fan's
    // vertices in record order, a strip's odd vertices ascending and then its even vertices descending. 0, or -1
    // when no entity is left; entities without vertices are passed over.
    virtual int NextEntity(KvgArrayOfUInt& outline);
};
