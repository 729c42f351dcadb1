/*
 * Compares identifiers field by field, the file-structure ones with an order and the triples for
 * difference only.
 */
#include "KvKernel/step30/KvUniqueId.h"

int CompareUniqueIds(const KvUniqueId& a, const KvUniqueId& b) {
    for (int i = 0; i < 4; ++i) {
        // The first unequal word settles it: {1, 9, 0, 0} against {2, 0, 0, 0} gives -1, whatever
        // follows.
        if (a.words[i] != b.words[i])
            return a.words[i] < b.words[i] ? -1 : 1;
    }
    return 0;
}

bool UniqueIdsDiffer(const KvUniqueId& a, const KvUniqueId& b) {
    return CompareUniqueIds(a, b) != 0;
}

bool IdentifiersDiffer(const KvIdentifierTriple& a, const KvIdentifierTriple& b) {
    if (&a == &b)
        return false;
    return a.cadId1 != b.cadId1 || a.cadId2 != b.cadId2 || a.uniqueId != b.uniqueId;
}
