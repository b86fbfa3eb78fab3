#pragma once
// Threshold tables shared by the core tests.

#include "core/levels.h"
#include "texts/texts.h"

namespace ped::testing {

// The delivered table: class 0 commercial walkways, class 1 commuter walkways, class 2 stairs.
inline LevelTables deliveredTables()
{
    LevelTables t;
    t.rows = { {
        { 22, 23, 16 },
        { 29, 33, 23 },
        { 48, 49, 33 },
        { 59, 66, 43 },
        { 72, 82, 56 },
        { 9999, 9999, 9999 },
    } };
    return t;
}

// Switches the text language for one scope.
class LanguageScope {
public:
    explicit LanguageScope(Language language)
        : saved_(ped::language())
    {
        setLanguage(language);
    }
    ~LanguageScope() { setLanguage(saved_); }
    LanguageScope(const LanguageScope &) = delete;
    LanguageScope &operator=(const LanguageScope &) = delete;

private:
    Language saved_;
};

} // namespace ped::testing
