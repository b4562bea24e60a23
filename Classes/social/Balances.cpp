/*
 * Has the status bar, if there is one, and then the equipment page update themselves.
 */
#include "social/Balances.h"

#include "items/RoleEquipUi.h"
#include "shell/MainUi.h"
#include "ui/UiMger.h"
#include "ui/UiTags.h"

namespace social {

void showBalances() {
    if (auto* bar = UiMger::getInstance().getUi<mainUi>(kTagMainUi)) bar->updataData();
    RoleEquipUi::updataData();
}

}  // namespace social
