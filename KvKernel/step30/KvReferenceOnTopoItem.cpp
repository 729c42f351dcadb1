/*
 * Supplies the reference's class identity and the table that turns PRC topology types into kernel
 * class ids.
 */
#include "KvKernel/step30/KvReferenceOnTopoItem.h"

KvReferenceOnTopoItem::~KvReferenceOnTopoItem() = default;

std::uint32_t KvReferenceOnTopoItem::GetClassId() const {
    return kClassId;
}

bool KvReferenceOnTopoItem::IsKindOf(std::uint32_t classId) const {
    return classId == kClassId || KvStep::IsKindOf(classId);
}

std::uint32_t KvReferenceOnTopoItem::GetPRCType() const {
    return kPRCType;
}

// The two numberings run in different orders, so a fixed offset cannot replace the table: 143
// gives 1000003 but 144 gives 1000002. Gaps such as 142 and 152 reach the default, whose -1 cannot
// equal a class id.
std::int32_t TopologyKindOfPRCType(std::uint32_t prcType) {
    switch (prcType) {
    case 141:
        return 1000014; // topology context
    case 143:
        return 1000003; // multiple vertex
    case 144:
        return 1000002; // vertex
    case 145:
        return 1000017; // wire edge
    case 146:
        return 1000006; // edge
    case 147:
        return 1000007; // coedge
    case 148:
        return 1000008; // loop
    case 149:
        return 1000009; // face
    case 150:
        return 1000010; // shell
    case 151:
        return 1000011; // connex
    case 153:
        return 1000018; // single wire body
    case 154:
        return 1000012; // B-rep data
    case 157:
        return 1000019; // wire body
    default:
        return -1;
    }
}
