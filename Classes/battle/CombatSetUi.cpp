/*
 * Shows the combat switches as sliders and hands the player's choices back to CombatSetData.
 * Loading sends the request for the server's switches and shows the sound slider from local data;
 * onGet later fills values_, the screen's working copy, and brings the other sliders to life.
 * Moving a slider changes values_, and for the sound also the volume. OK copies values_ into
 * CombatSetData, sends and flushes, while cancel closes without storing.
 */
#include "battle/CombatSetUi.h"

#include "battle/CombatSetData.h"
#include "foundation/AudioPlayer.h"
#include "foundation/ClientCfg.h"
#include "shell/jniManager.h"
#include "ui/SlideBtnUi.h"
#include "ui/UiMger.h"
#include "ui/UiTools.h"

#include "engine/widgets/ControlButton.h"
#include "engine/widgets/Menu.h"

namespace {

enum : int { kCmdRead = 1010 };
// Slider tags 0 to 4 double as switch indexes and as positions in the reply, so these three orders
// have to agree.
constexpr int kServerSwitches = 5;
constexpr int kHiddenButton = 6;
constexpr int kPriority = -3, kLayerPriority = -2;

}  // namespace

engine::Ref<engine::Node> CombatSetUi::openUi() {
    return UiMger::getInstance().readUiFromCCBI(
        "CombatSetUi",
        {{"CombatSetUiLayer", zunoLoader<CombatSetUilayer>::loader()}, {"SlideBtnUi", SlideBtnUiLoader::loader()}},
        sheets());
}

void CombatSetUilayer::onLoaded() {
    onSelector("onQueDingBtn", &CombatSetUilayer::onQueDingBtn);
    onSelector("onQuXiaoBtn", &CombatSetUilayer::onQuXiaoBtn);
    onSelector("onshowCenter", &CombatSetUilayer::onshowCenter);
    listen(kCmdRead, &CombatSetUilayer::onGet);
    CombatSetData* data = CombatSetData::getInstance();
    data->ReadData();
    // ReadMusic has to come before the sound switch is read further down, or the slider would show
    // the value from before the load.
    data->ReadMusic();
    UiTools::setAllChildernPriority<engine::Menu>(this, kPriority);
    UiTools::setAllChildernPriority<engine::ControlButton>(this, kPriority);
    for (int tag = 0; tag < kSwitches; ++tag)
        if (auto* slide = dynamic_cast<SlideBtnUi*>(ui::findByTag(this, tag))) slide->setTouchPriority(kPriority);
    if (auto* button = dynamic_cast<engine::ControlButton*>(ui::findByTag(this, kHiddenButton))) {
        button->setEnabled(false);
        button->setVisible(false);
    }
    // The sound is this device's own: it shows and answers before the server has replied.
    values_[CombatSetData::kAudio] = data->isData(CombatSetData::kAudio);
    showSwitch(CombatSetData::kAudio);
    // The server's five show from the load, off as the screen's values start; they answer once its reply has set
    // them.
    for (int tag = 0; tag < kServerSwitches; ++tag)
        if (auto* slide = dynamic_cast<SlideBtnUi*>(ui::findByTag(this, tag))) slide->setPowerSwitch(false);
}

void CombatSetUilayer::onEnter() {
    ui::Screen<CombatSetUilayer>::onEnter();
    blockTouchesBelow(kLayerPriority);
}

void CombatSetUilayer::onExit() { ui::Screen<CombatSetUilayer>::onExit(); }

void CombatSetUilayer::showSwitch(int index) {
    auto* slide = dynamic_cast<SlideBtnUi*>(ui::findByTag(this, index));
    if (!slide) return;
    slide->setVisible(true);
    slide->setPowerSwitch(values_[static_cast<std::size_t>(index)] != 0);
    // The delegate is set here and not at load, so a server slider reports no moves until onGet
    // has called this.
    slide->setTouchDelegate(this, &CombatSetUilayer::onSlideBtnTouch);
}

int CombatSetUilayer::onGet(CMemoryStream* stream) {
    CNetReader* reply = ui::acceptReplyQuietly(stream);  // a reply that cannot be read ends without a word
    if (!reply) return 0;
    CombatSetData* data = CombatSetData::getInstance();
    // The reply holds five integers in switch order, and any value but 0 counts as on.
    for (int i = 0; i < kServerSwitches; ++i) data->setData(i, reply->getInt() != 0);
    serverRead_ = true;
    for (int tag = 0; tag < kSwitches; ++tag) {
        values_[static_cast<std::size_t>(tag)] = data->isData(tag);
        showSwitch(tag);
    }
    return 0;
}

void CombatSetUilayer::onSlideBtnTouch(engine::Node* sender, bool on) {
    if (!sender) return;
    const int tag = sender->tag();
    // The tag becomes an index into six values, so a sender tagged -1 or 6 is turned away first.
    if (tag < 0 || tag >= kSwitches) return;
    values_[static_cast<std::size_t>(tag)] = on ? 1 : 0;
    if (tag == CombatSetData::kAudio) {
        const float volume = on ? 1.0f : 0.0f;
        AudioPlayer::getSigletonPtr()->setBackgroundVolume(volume);
        AudioPlayer::getSigletonPtr()->setEffectVolume(volume);
    }
}

void CombatSetUilayer::onQueDingBtn(engine::Node*) {
    // The values are read before the screen closes; the server's switches only once they were read from it.
    const std::array<int, kSwitches> values = values_;
    const bool serverRead = serverRead_;
    CombatSetData* data = CombatSetData::getInstance();
    data->setData(CombatSetData::kAudio, values[CombatSetData::kAudio] != 0);
    if (serverRead) {
        for (int i = 0; i < kServerSwitches; ++i) data->setData(i, values[static_cast<std::size_t>(i)] != 0);
        data->sendServerConfig(values[0], values[1], values[2], values[3], values[4]);
    }
    // setData leaves the settings unflushed, so this stores the sound choice even when the
    // server's switches were not read.
    ClientCfg::getInstance().flush();
    UiMger::getInstance().closeui(kTagCombatSetUi);
}

// Closing without setData drops the moves held in values_.
void CombatSetUilayer::onQuXiaoBtn(engine::Node*) { UiMger::getInstance().closeui(kTagCombatSetUi); }

void CombatSetUilayer::onshowCenter(engine::Node*) { jniManager::setUpUser(); }
