// The resource table against the resources: every number the programs use is there for every
// model in both languages (strings in the string sets, pictures in the picture table, commands
// in their menus, controls in their dialog's template), and no number has two names.
#include "res/ResourceIds.h"

#include "model/ModelProfile.h"
#include "ui/platform/DialogTemplate.h"
#include "ui/platform/MenuResource.h"
#include "ui/platform/Pictures.h"
#include "ui/platform/UiResources.h"

#include <QFile>
#include <QMenuBar>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <vector>

namespace kit {
namespace {

using res::Entry;

// The numbers an entry stands for in a model with `layerCount` layers.
std::vector<int> NumbersOf(const Entry& entry, int layerCount) {
    const int count = entry.count == res::kPerLayer ? layerCount : entry.count;
    std::vector<int> numbers;
    for (int i = 0; i < count; ++i) {
        numbers.push_back(entry.number + i);
    }
    return numbers;
}

struct Where {
    const ModelProfile* profile;
    StringSet set;
};

std::string Describe(const Where& where) {
    return std::string(where.profile->modelName) + (where.set == StringSet::Chinese ? " zh" : " en");
}

// Runs `check` with the resources of each model in each language, then puts back what was set.
void ForEachModelAndLanguage(const std::function<void(const Where&)>& check) {
    const Model model = UiResources::CurrentModel();
    const StringSet set = UiResources::InterfaceSet();
    for (const Model each : kAllModels) {
        for (const StringSet language : {StringSet::English, StringSet::Chinese}) {
            UiResources::SetModel(each);
            UiResources::SetInterfaceSet(language);
            check({&ProfileFor(each), language});
        }
    }
    UiResources::SetModel(model);
    UiResources::SetInterfaceSet(set);
}

// The command numbers of a menu's items, its nested pop-ups included.
void CollectCommands(const QList<QAction*>& actions, std::set<int>& commands) {
    for (const QAction* action : actions) {
        if (action->menu() != nullptr) {
            CollectCommands(action->menu()->actions(), commands);
        } else if (const int command = MenuResource::CommandOf(action); command != 0) {
            commands.insert(command);
        }
    }
}

std::set<int> MenuCommands(int menu) {
    const std::unique_ptr<QMenuBar> bar(MenuResource::LoadMenuBar(menu, nullptr, {}));
    std::set<int> commands;
    CollectCommands(bar->actions(), commands);
    return commands;
}

TEST(ResourceIds, EveryStringIsInBothStringSets) {
    ForEachModelAndLanguage([](const Where& where) {
        for (const Entry& entry : res::strings::kAll) {
            for (const int number : NumbersOf(entry, where.profile->layerCount)) {
                EXPECT_FALSE(UiResources::String(number, where.set).isEmpty())
                    << entry.name << " (" << number << "), " << Describe(where);
            }
        }
    });
}

TEST(ResourceIds, EveryPictureIsInThePictureTable) {
    ForEachModelAndLanguage([](const Where& where) {
        for (const Entry& entry : res::pictures::kAll) {
            for (const int number : NumbersOf(entry, where.profile->layerCount)) {
                const QString file = Pictures::FileName(number);
                EXPECT_TRUE(!file.isEmpty() && QFile::exists(file))
                    << entry.name << " (" << number << "), " << Describe(where);
            }
        }
    });
}

// Each command is in the menus that offer it, and each menu item runs a command of the table
// (an item with a mistyped number would do nothing).
TEST(ResourceIds, CommandsAndMenuItemsMatch) {
    std::set<int> tableCommands;
    for (const Entry& entry : res::commands::kAll) {
        for (const int number : NumbersOf(entry, kMaxLayers)) {
            tableCommands.insert(number);
        }
    }
    ForEachModelAndLanguage([&tableCommands](const Where& where) {
        for (const Entry& menu : res::menus::kAll) {
            const std::set<int> offered = MenuCommands(menu.number);
            EXPECT_FALSE(offered.empty()) << menu.name << ", " << Describe(where);
            for (const int command : offered) {
                EXPECT_TRUE(tableCommands.count(command) == 1)
                    << menu.name << " offers " << command << ", " << Describe(where);
            }
        }
        for (const Entry& entry : res::commands::kAll) {
            for (const int menu : entry.menus) {
                if (menu == 0) {
                    continue;
                }
                const std::set<int> offered = MenuCommands(menu);
                for (const int number : NumbersOf(entry, where.profile->layerCount)) {
                    EXPECT_TRUE(offered.count(number) == 1)
                        << entry.name << " (" << number << ") in menu " << menu << ", " << Describe(where);
                }
            }
        }
    });
}

// A template control is in its dialog's template; a control the code builds takes a number that
// the template leaves free (one taken twice would hide the template's control).
TEST(ResourceIds, EveryControlIsInItsDialogsTemplate) {
    ForEachModelAndLanguage([](const Where& where) {
        for (const res::DialogEntry& dialog : res::kDialogs) {
            const auto dialogTemplate = DialogTemplate::Load(dialog.templateNumber);
            ASSERT_TRUE(dialogTemplate.has_value()) << dialog.name << ", " << Describe(where);
            for (const Entry& control : dialog.controls) {
                const bool fromTemplate = control.placement == res::Placement::Template;
                for (const int number : NumbersOf(control, where.profile->layerCount)) {
                    EXPECT_EQ(dialogTemplate->Find(number) != nullptr, fromTemplate)
                        << dialog.name << "::" << control.name << " (" << number << "), " << Describe(where);
                }
            }
        }
    });
}

// Within one kind (and one dialog's controls) the entries' numbers do not overlap.
TEST(ResourceIds, NoNumberHasTwoNames) {
    const auto expectApart = [](const char* group, std::span<const Entry> entries) {
        std::set<int> taken;
        for (const Entry& entry : entries) {
            for (const int number : NumbersOf(entry, kMaxLayers)) {
                EXPECT_TRUE(taken.insert(number).second) << group << ": " << entry.name << " (" << number << ")";
            }
        }
    };
    expectApart("strings", res::strings::kAll);
    expectApart("pictures", res::pictures::kAll);
    expectApart("menus", res::menus::kAll);
    expectApart("commands", res::commands::kAll);
    std::set<int> templates;
    for (const res::DialogEntry& dialog : res::kDialogs) {
        EXPECT_TRUE(templates.insert(dialog.templateNumber).second) << dialog.name;
        expectApart(dialog.name, dialog.controls);
    }
}

} // namespace
} // namespace kit
