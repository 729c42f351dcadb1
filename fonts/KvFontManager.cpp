#include "fonts/KvFontManager.h"

namespace {
KvFontManager* g_fontManager = nullptr;
}

KvFontManager::KvFontManager() : m_symbolFontName(u"OVK SYMBOLS") {}

void KvFontManager::Create() {
    KvFontManager* table = new KvFontManager();
    delete g_fontManager;
    g_fontManager = table;
}

void KvFontManager::Destroy() {
    delete g_fontManager;
    g_fontManager = nullptr;
}

void KvFontManager::SetSymbolFontName(const KvString& name) {
    if (g_fontManager)
        g_fontManager->m_symbolFontName = name;
}

KvFontManager* KvFontManager::GetInstance() {
    return g_fontManager;
}
