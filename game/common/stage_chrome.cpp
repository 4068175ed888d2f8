// The settings panel of the stage screens: its items, their slides, the sound switch and the home item.
#include "game/common/stage_chrome.h"

#include <functional>
#include <vector>

#include "engine/actions.h"
#include "engine/director.h"
#include "game/common/design_frame.h"
#include "game/common/look_registry.h"
#include "game/common/sounds.h"

namespace game {

namespace {

// Builds a stage's menu from constant tables and runs it: a settings item that slides the others
// out and in, a sound switch, and items that change the scene. build() comes first, as it creates
// the items and stores them in the public members through which the slides and the sound code
// reach them. The chrome kind selects which items exist and which slot each takes. The sound state
// lives in the global MUSIC, so it carries over from screen to screen, and creationSync() brings a
// new sound item into line with it.
constexpr float kPanelMoveSeconds = 0.5f;

// Rows of the panel, top to bottom: tag and offset from the panel's origin (design units) when open.
struct SlotRow {
    int tag;
    engine::Vec2 openOffset;
};
// The values index kSlots, so both must keep the same order.
enum Slot { SettingsSlot, HomeSlot, SoundSlot, RestartSlot, FifthSlot, SixthSlot };
// Rows lie 120 units apart. The offsets count from the menu's position at design (384, 512), so
// the home item opens at design (74, 692).
constexpr SlotRow kSlots[] = {
    {1001, {-310, 300}}, {1002, {-310, 180}},  {1003, {-310, 60}},
    {1004, {-310, -60}}, {1005, {-310, -180}}, {1006, {-310, -300}},
};
// Where every panel item rests while the panel is closed: under the settings item.
constexpr engine::Vec2 kClosedOffset = kSlots[SettingsSlot].openOffset;

enum class Item { Settings, Home, Sound, Restart, Prev, Next, Back };

// The member pointer lets one row serve both build(), which stores the created item through it,
// and the slides, which fetch the item back.
struct ItemRow {
    Item item;
    const char* name;   // the member, as the dump shows it
    const char* image;  // normal and pressed look alike
    engine::MenuItemImage* StageChrome::*member;
};
// Must stay in the order of Item, because rowOf() indexes it with the enum value.
constexpr ItemRow kItems[] = {
    {Item::Settings, "settingsButton", "setting.png", &StageChrome::settingsButton},
    {Item::Home, "homeItem", "home.png", &StageChrome::homeItem},
    {Item::Sound, "soundItem", "music_on.png", &StageChrome::soundItem},
    {Item::Restart, "restartItem", "Refresh.png", &StageChrome::restartItem},
    {Item::Prev, "prevItem", "back.png", &StageChrome::prevItem},
    {Item::Next, "nextItem", "next.png", &StageChrome::nextItem},
    {Item::Back, "backItem", "back.png", &StageChrome::backItem},
};

const ItemRow& rowOf(Item item) { return kItems[int(item)]; }

// An item of a class and the row it stands in.
struct Placed {
    Item item;
    Slot slot;
};

// The panel items of each class top to bottom, and the order in which they join the menu (later ones
// draw on top, so the settings item covers the closed panel).
struct ClassLayout {
    // Each item listed in panel must also be in joinOrder: the slides use its member pointer
    // without a null check, and only the join loop fills it. The settings item is not in panel, so
    // it stays in place.
    std::vector<Placed> panel;
    std::vector<Item> joinOrder;
};

// The layouts are built once, on the first call, and shared by all chromes. The same item can take
// different slots: Next stands fifth for the spa but sixth for makeup, where Prev takes the fifth.
const ClassLayout& layoutOf(ChromeKind kind) {
    static const ClassLayout spa{{{Item::Home, HomeSlot},
                                  {Item::Sound, SoundSlot},
                                  {Item::Restart, RestartSlot},
                                  {Item::Next, FifthSlot}},
                                 {Item::Restart, Item::Sound, Item::Home, Item::Next, Item::Settings}};
    static const ClassLayout makeUp{
        {{Item::Home, HomeSlot},
         {Item::Sound, SoundSlot},
         {Item::Restart, RestartSlot},
         {Item::Prev, FifthSlot},
         {Item::Next, SixthSlot}},
        {Item::Restart, Item::Sound, Item::Home, Item::Prev, Item::Next, Item::Settings}};
    static const ClassLayout dressUp{
        {{Item::Home, HomeSlot}, {Item::Sound, SoundSlot}, {Item::Restart, RestartSlot}},
        {Item::Restart, Item::Sound, Item::Home, Item::Settings}};
    // With an empty panel the open and close loops have nothing to move, and the sound item is
    // never made.
    static const ClassLayout back{{}, {Item::Back}};
    switch (kind) {
        case ChromeKind::Spa:
            return spa;
        case ChromeKind::MakeUp:
            return makeUp;
        case ChromeKind::DressUp:
            return dressUp;
        case ChromeKind::Back:
            return back;
    }
    return spa;
}

// Settings and Back are not panel entries, so they are answered before the search. Next gives
// FifthSlot (tag 1005) for Spa and SixthSlot (tag 1006) for MakeUp.
Slot slotOf(ChromeKind kind, Item item) {
    if (item == Item::Settings || item == Item::Back) return SettingsSlot;
    for (const Placed& p : layoutOf(kind).panel)
        if (p.item == item) return p.slot;
    return SettingsSlot;
}

}  // namespace

// The menu callbacks capture this object's address, so it must neither move nor be destroyed while
// the menu can still be tapped.
void StageChrome::build(engine::Layer* layer, ChromeKind kind, ChromeHandlers handlers) {
    kind_ = kind;
    handlers_ = std::move(handlers);
    const DesignFrame frame = DesignFrame::current();
    frameScaleX_ = frame.frameScaleX;
    frameScaleY_ = frame.frameScaleY;

    auto menu = engine::Menu::create();
    menu->setName("settingsMenu");
    menu->setPosition(frame.point(384, 512));
    // restart, prev and next are copied out of handlers_ here, so changing handlers_ later would
    // not reach items already made. The home and back factories are read at the tap instead.
    auto callbackFor = [this](Item item) -> std::function<void()> {
        switch (item) {
            case Item::Settings:
                return [this] { settings_Action(); };
            case Item::Home:
                return [this] { HomeMethod(); };
            case Item::Sound:
                return [this] { IsSound(); };
            case Item::Restart:
                return handlers_.restart;
            case Item::Prev:
                return handlers_.prev;
            case Item::Next:
                return handlers_.next;
            case Item::Back:
                return [this] { goBack(); };
        }
        return {};
    };
    for (Item item : layoutOf(kind).joinOrder) {
        const ItemRow& row = rowOf(item);
        const SlotRow& slot = kSlots[slotOf(kind, item)];
        auto made = engine::MenuItemImage::create(row.image, row.image,
                                                  [callback = callbackFor(item)](engine::MenuItemImage*) {
                                                      // A handler the screen left unset is an empty
                                                      // std::function, and calling one throws; with this
                                                      // test the tap does nothing.
                                                      if (callback) callback();
                                                  });
        made->setName(row.name);
        made->setTag(slot.tag);
        made->setPosition(frame.point(slot.openOffset.x, slot.openOffset.y));
        made->setScale(frameScaleX_, frameScaleY_);
        // The menu owns the item; the member keeps a plain pointer to it. Members of items outside
        // this kind's layout stay null.
        this->*row.member = menu->addItem(std::move(made));
    }
    settingsMenu = layer->addChild(std::move(menu), 1000);

    // Closed from the start: the items visibly slide up into the settings item.
    closePanel();
    panelClosed = true;
    // ChromeKind::Back has no sound item, and creationSync() uses that pointer unchecked.
    if (soundItem) creationSync();
}

void StageChrome::settings_Action() {
    // The null test covers ChromeKind::Back, which has no settings item.
    if (!settingsButton || settingsButton->tag() != kSlots[SettingsSlot].tag) return;
    if (kind_ == ChromeKind::Spa)
        TapSound2();
    else
        TapSound();
    if (panelClosed)
        openPanel();
    else
        closePanel();
}

// Targets are relative to the menu, so the offset is only scaled: home goes to (-310 *
// frameScaleX_, 180 * frameScaleY_). Items are enabled and panelClosed is cleared as the slide
// starts, not when it ends half a second later.
void StageChrome::openPanel() {
    for (const Placed& p : layoutOf(kind_).panel) {
        engine::MenuItemImage* item = this->*rowOf(p.item).member;
        const engine::Vec2 to = kSlots[p.slot].openOffset;
        item->runAction(
            engine::MoveTo::create(kPanelMoveSeconds, {to.x * frameScaleX_, to.y * frameScaleY_}));
        item->setEnabled(true);
    }
    panelClosed = false;
}

void StageChrome::closePanel() {
    const engine::Vec2 rest{kClosedOffset.x * frameScaleX_, kClosedOffset.y * frameScaleY_};
    for (const Placed& p : layoutOf(kind_).panel) {
        engine::MenuItemImage* item = this->*rowOf(p.item).member;
        // Disabled before the slide begins, so items on their way to the settings item, or resting
        // under it, do not react to taps.
        item->setEnabled(false);
        item->runAction(engine::MoveTo::create(kPanelMoveSeconds, rest));
    }
    panelClosed = true;
}

void StageChrome::IsSound() {
    // The click comes first, so it is heard only when the switch turns sound off.
    TapSound2();
    engine::AudioEngine& audio = engine::Director::get().audio();
    // Only 0 switches sound on; any other value takes the other branch and ends as 0.
    if (MUSIC == 0) {
        soundItem->setNormalImage("music_on.png");
        audio.resumeBackgroundMusic();
        audio.setEffectsVolume(5.0f);
        MUSIC = 1;
    } else {
        soundItem->setNormalImage("music_off.png");
        audio.pauseBackgroundMusic();
        audio.setEffectsVolume(0.0f);
        MUSIC = 0;
    }
}

void StageChrome::HomeMethod() {
    TapSound2();
    // The factory runs at the tap, so the next screen is built only when it is needed. With no
    // factory set, only the tap sound is played.
    if (handlers_.home) engine::Director::get().replaceSceneWithFade(0.5f, handlers_.home());
}

void StageChrome::goBack() {
    TapSound2();
    if (handlers_.back) engine::Director::get().replaceSceneWithFade(0.5f, handlers_.back());
}

// Reads MUSIC without changing it. Needed on each new screen because build() gives the sound item
// the "music_on.png" picture whatever the switch says.
void StageChrome::creationSync() {
    engine::AudioEngine& audio = engine::Director::get().audio();
    if (MUSIC == 1) {
        audio.resumeBackgroundMusic();
        soundItem->setNormalImage("music_on.png");
        audio.setEffectsVolume(5.0f);
    } else {
        soundItem->setNormalImage("music_off.png");
        audio.pauseBackgroundMusic();
        audio.setEffectsVolume(0.0f);
    }
}

}  // namespace game
