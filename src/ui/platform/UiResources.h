#pragma once
// Numbered resources of the running program: strings, menu and dialog templates in the two
// string sets (English 1033, Chinese 2052), compiled in with Qt's resource system under ":/".
// The interface set is chosen once at start-up; the model selects the main dialog's variants.
#include "model/KeyValueCatalogue.h"
#include "model/ModelProfile.h"

#include <QByteArray>
#include <QString>

namespace kit {

inline constexpr int kLanguageEnglish = 1033;
inline constexpr int kLanguageChinese = 2052;

class UiResources {
public:
    static void SetInterfaceSet(StringSet set);
    static StringSet InterfaceSet();
    static void SetModel(Model model);
    static Model CurrentModel();

    // The set the platform picks by default: the system locale (LC_ALL, LC_MESSAGES, LANG),
    // "zh..." gives Chinese and anything else English.
    static StringSet SystemDefaultSet();
    // 1033 English, 2052 Chinese, any other value the system default.
    static StringSet SetForLanguageId(int languageId);

    // String `id` in the interface set (or in `set`); "" when the set has no such string.
    // Strings 1000 + v and 2000 + v are the key names of the catalogue.
    static QString String(int id);
    static QString String(int id, StringSet set);

    // The text of a template "<kind>/<lang>/<id>.txt", preferring the model's own variant
    // "<id>.<model>.txt"; empty when there is none.
    static QByteArray Template(const char* kind, int id);
};

} // namespace kit
