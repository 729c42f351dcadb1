// Test helper: switches LC_NUMERIC to a German locale, whose decimal separator is a comma, for one scope.
#pragma once

#include <memory>
#include <string>

class ScopedTempFolder;
class ScopedEnvVar;

// Sets LC_NUMERIC to de_DE.UTF-8 while it lives and restores the previous setting afterwards. When the machine has
// no such locale it is compiled with localedef into a temporary folder named by LOCPATH. Active() is false when
// neither worked (no locale sources, no localedef); Reason() then says why.
class ScopedDecimalCommaLocale {
public:
    ScopedDecimalCommaLocale();
    ~ScopedDecimalCommaLocale();
    ScopedDecimalCommaLocale(const ScopedDecimalCommaLocale&) = delete;
    ScopedDecimalCommaLocale& operator=(const ScopedDecimalCommaLocale&) = delete;

    bool Active() const { return active_; }
    const std::string& Reason() const { return reason_; }

private:
    std::string previous_;
    std::unique_ptr<ScopedTempFolder> folder_;
    std::unique_ptr<ScopedEnvVar> locpath_;
    bool active_ = false;
    std::string reason_;
};
