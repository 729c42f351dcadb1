// Clearing the targets of the references that a dying part definition or product occurrence reaches through its
// annotations and views, so that the targets drop those fathers and nothing keeps the pairs alive.
#pragma once

class KvgArrayOfHandle;

// The targets of the views' references (the view as father) and of the linked items of the markups the
// annotations and the views' annotations reach (the markup as father) are cleared; every such father first leaves the
// targets' father lists.
void ClearAnnotationAndViewTargets(KvgArrayOfHandle& annotations, KvgArrayOfHandle& views);
