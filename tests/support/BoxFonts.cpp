#include "support/BoxFonts.h"

#include "KvKernel/step30/KvStepSession.h"
#include "fonts/KvFontManager.h"
#include "support/TextTestSupport.h"

bool LoadBoxFont(KvFontHandle& font, int size) {
    // Fonts made while VORQ_VF_BOXES is 1 keep drawing boxes after it is unset.
    ScopedEnvVar boxes("VORQ_VF_BOXES", "1");
    GetStepSession();
    KvFontManager::ClearFamilies();
    KvgArrayOfString names;
    KvFontManager::LoadFamilies(0x0409, names);
    if (!KvFontManager::FindFont(KvString(u"Selvane Pro"), size, 0, font))
        return false;
    KvFontManager::MeasureText(font, u"a");
    return true;
}
