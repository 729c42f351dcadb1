// Clearing the targets of the references that a dying part definition or product occurrence reaches through its
// annotations and views, so that the targets drop those fathers and nothing keeps the pairs alive.
#pragma once

class KvgArrayOfHandle;
class KvPRCAllBase;

// Every entity reference the father gives through GetReferences loses its targets, and the father its place in
// the targets' father lists.
void ClearReferenceTargets(KvPRCAllBase* father);

// For the markups the annotations reach, their linked items' targets (with the markup as father); then for each
// view, its references' targets (with the view as father).
void ClearAnnotationAndViewTargets(KvgArrayOfHandle& annotations, KvgArrayOfHandle& views);
