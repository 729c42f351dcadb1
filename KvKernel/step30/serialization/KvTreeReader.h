// The readers of the tree section: part definitions, product occurrences and their links.
#pragma once

class KvDeserialization;

// The markup block of a part definition or occurrence: the counts of linked items, leaders, markups and
// annotation entities. No markup reader is built in yet, so only a block whose four counts are 0 reads; any
// other count fails with status 1. 1 or 0.
int ReadMarkupBlock(KvDeserialization* reader);
