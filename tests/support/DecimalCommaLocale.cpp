/*
 * Asks for the installed locale first and compiles a private copy when that is refused, so on a
 * machine that has it no process is started.
 */
#include "tests/support/DecimalCommaLocale.h"

#include "tests/support/TextTestSupport.h"

#include <clocale>
#include <cstdio>
#include <cstdlib>

namespace {

const char kLocaleName[] = "de_DE.UTF-8";

bool SetNumericLocale() {
    return std::setlocale(LC_NUMERIC, kLocaleName) != nullptr;
}

} // namespace

ScopedDecimalCommaLocale::ScopedDecimalCommaLocale() {
    // A null locale is a query whose text a later setlocale may overwrite, hence the copy.
    const char* current = std::setlocale(LC_NUMERIC, nullptr);
    previous_ = current ? current : "C";
    if (SetNumericLocale()) {
        active_ = true;
        return;
    }
    folder_ = std::make_unique<ScopedTempFolder>();
    std::string command = "localedef -i de_DE -f UTF-8 '" + folder_->Path() + "/" + kLocaleName + "' >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0) {
        reason_ = "localedef could not make de_DE.UTF-8";
        return;
    }
    // LOCPATH must name the folder before the second attempt, which looks there.
    locpath_ = std::make_unique<ScopedEnvVar>("LOCPATH", folder_->Path().c_str());
    active_ = SetNumericLocale();
    if (!active_)
        reason_ = "de_DE.UTF-8 was made but setlocale refuses it";
}

ScopedDecimalCommaLocale::~ScopedDecimalCommaLocale() {
    std::setlocale(LC_NUMERIC, previous_.c_str());
}
