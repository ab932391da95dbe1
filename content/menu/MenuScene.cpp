/*
 * Builds the whole main menu in code and puts it on the build list as a scene. BuildMenuScene
 * makes the canvas and its MainMenu first, then has one builder per panel create the widgets,
 * store them in the menu's fields and attach the click handlers. Sub-panels and dialogs are made
 * shut, and what must cover the rest is made later under the same canvas. Handlers hold Ref
 * handles and test them on each click, since they can outlive what they point to. Objects made
 * late, such as the loading screen and the rewarded panel, are connected to the earlier widgets
 * near the end.
 */
#include "content/menu/MenuScene.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "content/levels/Maps.h"
#include "content/menu/MenuLayout.h"
#include "content/menu/MenuPictures.h"
#include "content/services/AdPanels.h"
#include "content/ui/SettingControl.h"
#include "engine/core/Core.h"
#include "engine/input/InputBindings.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/FocusNavigator.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UIFactory.h"
#include "game/data/Constants.h"
#include "game/data/SavedState.h"
#include "game/level/PlayerSettings.h"
#include "game/menus/InputRebinder.h"
#include "game/menus/LevelChoose.h"
#include "game/menus/LevelStart.h"
#include "game/menus/MainMenu.h"
#include "game/menus/SaveProblemNotice.h"
#include "game/menus/ShopItem.h"
#include "game/menus/WeaponsManager.h"
#include "game/menus/logoAnim.h"
#include "game/menus/shop.h"
#include "game/services/AdsManagerAdmob.h"
#include "game/services/PlayGamesController.h"

namespace us::content {

namespace {

using ui::Placement;

const Color kGold{0.95f, 0.85f, 0.3f, 1};
const Color kPale{0.9f, 0.9f, 0.9f, 1};
const Color kDim{0.7f, 0.7f, 0.7f, 1};
const Color kPanel{0.06f, 0.06f, 0.07f, 1};
const Color kRow{0.12f, 0.12f, 0.13f, 1};
constexpr float kColumn = 680;   // sub-panel content width, fits a portrait phone
constexpr float kHeader = 150;   // logo, funds and kills above every panel

// Stretches `rt` over its parent, inset by the margins.
void Inset(RectTransform* rt, float left, float right, float top, float bottom) {
    // Offsets are measured from the anchors, here the parent's corners. The upper right one is
    // negated so that positive margins point inward: a top margin of 150 becomes an offset of
    // -150.
    rt->SetAnchors({0, 0}, {1, 1});
    rt->SetOffsetMin({left, bottom});
    rt->SetOffsetMax({-right, -top});
}

// A centred column of `width`, from `top` below the parent's top edge to `bottom` above its
// bottom edge.
RectTransform* Column(const std::string& name, Transform* parent, float width, float top, float bottom) {
    // The anchors meet at the middle horizontally and span the parent vertically, so the width
    // stays fixed while the height follows the screen. A width of 680 gives edges at -340 and 340,
    // which leaves 20 units on each side of the 720 wide portrait reference.
    RectTransform* rt = ui::CreateRect(name, parent, {});
    rt->SetAnchors({0.5f, 0}, {0.5f, 1});
    rt->SetPivot({0.5f, 0.5f});
    rt->SetOffsetMin({-width * 0.5f, bottom});
    rt->SetOffsetMax({width * 0.5f, -top});
    return rt;
}

// A row of `height` at `y` below the top of `parent`, as wide as it.
Placement TopRow(float y, float height, float left = 0, float right = 0) {
    // With stretched anchors the size is a difference from the parent's width, and the shift makes
    // up for unequal margins. For left 10 and right 0 the row is 10 narrower and its centre moves
    // 5 to the right, so its right edge stays on the parent's.
    return {{0, 1}, {1, 1}, {0.5f, 1}, {(left - right) * 0.5f, -y}, {-(left + right), height}};
}

// A negative pivot x means that none was given, and the anchor then serves as the pivot. The
// position is thus the gap between matching points: anchor {1, 0.5} with x -10 puts the right edge
// 10 units inside the parent's right edge.
Placement At(Vec2 anchor, Vec2 pos, Vec2 size, Vec2 pivot = {-1, -1}) {
    return {anchor, anchor, pivot.x < 0 ? anchor : pivot, pos, size};
}

// A vertical list in a clipped window filling `parent`; rows go into the returned content.
Transform* ScrollList(const std::string& name, Transform* parent, float contentHeight) {
    // The window clips its rows and the content moves inside it. Adding rows does not make the
    // content taller, so the caller must pass a height that covers them or set it afterwards, as
    // the settings list does. The content hangs from its top edge, so extra height extends it
    // downward.
    Image* window = ui::CreateImage(name, parent, {}, {0, 0, 0, 0.25f});
    Inset(window->rectTransform(), 0, 0, 0, 0);
    window->gameObject()->AddComponent<RectMask2D>();
    RectTransform* content = ui::CreateRect("Content", window->transform(),
                                            {{0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, contentHeight}});
    auto* scroll = window->gameObject()->AddComponent<ScrollRect>();
    scroll->viewport = window->rectTransform();
    scroll->content = content;
    return content->transform();
}

// Works on its own copy and leaves an empty string as it is. The cast matters because toupper is
// undefined for a negative char, which a byte outside ASCII can be.
std::string Title(std::string s) {
    if (!s.empty()) s[0] = char(std::toupper(static_cast<unsigned char>(s[0])));
    return s;
}

// A sub-panel below the header: a dark face, its title, a Back button, and a body column.
struct SubPanel {
    // The root is what gets shown and hidden as a whole, while the body is where a builder puts
    // the panel's own widgets.
    GameObject* root;
    Transform* body;
};
// The face starts below the header, so the logo and funds stay visible over an open panel. The
// Back button ends 52 units down and the body begins at 62, which keeps the two apart. The panel
// is returned already shut, so builders fill an inactive hierarchy, and the caller has to hand the
// root to the menu for it to be opened.
SubPanel MakeSubPanel(const std::string& name, const std::string& title, Transform* parent, MainMenu* menu) {
    Image* face = ui::CreateImage(name, parent, {}, kPanel);
    Inset(face->rectTransform(), 0, 0, kHeader, 0);
    ui::CreateText("Title", face->transform(), TopRow(8, 40), title, 26, kGold);
    Button* back = ui::CreateButton("Back", face->transform(), At({0, 1}, {16, -8}, {120, 44}), "Back");
    Ref<MainMenu> m(menu);
    back->onClick.AddListener([m] {
        if (m) m->OpenMainPanel();
    });
    RectTransform* body = Column("Body", face->transform(), kColumn, 62, 16);
    face->gameObject()->SetActive(false);
    return {face->gameObject(), body->transform()};
}

// A centred dialog over everything, shut at start.
struct Dialog {
    // The root is the dimmed backdrop, and switching it shows or hides the box and its buttons
    // too. The text is returned so that a dialog's message can be changed later.
    GameObject* root;
    Transform* box;
    Text* text;
};
// The height less 100 leaves room for the buttons. At the default 220 the message ends 140 below
// the box's top and the buttons begin at 150. A height of 100 or less would leave no room for the
// message.
Dialog MakeDialog(const std::string& name, Transform* parent, const std::string& message, float height = 220) {
    Image* dim = ui::CreateImage(name, parent, {}, {0, 0, 0, 0.6f});
    Inset(dim->rectTransform(), 0, 0, 0, 0);
    Image* box = ui::CreateImage("Box", dim->transform(), At({0.5f, 0.5f}, {0, 0}, {560, height}),
                                 {0.1f, 0.1f, 0.12f, 1});
    Text* text = ui::CreateText("Message", box->transform(), TopRow(20, height - 100, 24, 24), message, 20, kPale);
    dim->gameObject()->SetActive(false);
    return {dim->gameObject(), box->transform(), text};
}

// The x is measured from the middle of the box to the middle of the button. Pairs use -115 and
// 115, which with 200 wide buttons leaves a gap of 30 between them.
Button* DialogButton(const Dialog& d, const std::string& label, float x, std::function<void()> act) {
    Button* b = ui::CreateButton(label, d.box, At({0.5f, 0}, {x, 20}, {200, 50}, {0.5f, 0}), label);
    b->onClick.AddListener(std::move(act));
    return b;
}

// The row number doubles as the catalogue index, both for the picture and for the WeaponsManager
// on the Buy button. The list's height comes from the catalogue's size while the loop runs to
// kCount, so the two must agree.
void BuildWeapons(Transform* body) {
    WeaponsClass catalogue;
    const float row = 84;
    Transform* list = ScrollList("List", body, row * float(catalogue.wConf.size()));
    for (int i = 0; i < WeaponsClass::kCount; ++i) {
        const WeaponsClass::WPStruct& w = catalogue.wConf[size_t(i)];
        Image* face = ui::CreateImage("Weapon" + std::to_string(i), list, TopRow(float(i) * row + 4, row - 8, 6, 6),
                                      kRow);
        Image* pic = ui::CreateImage("Picture", face->transform(), At({0, 0.5f}, {8, 0}, {128, 64}));
        pic->sprite = SpriteRegistry::Load("weapons/" + w.name);
        ui::CreateText("Name", face->transform(), At({0, 1}, {150, -8}, {300, 30}), Title(w.name), 20, kPale,
                       TextAnchor::MiddleLeft);
        static const char* kSlots[] = {"Pistol", "Rifle 1", "Rifle 2"};
        // The clamp keeps the index within the three slot names, whatever slot number the
        // catalogue holds.
        ui::CreateText("Info", face->transform(), At({0, 0}, {150, 8}, {320, 28}),
                       std::string(kSlots[std::clamp(w.slot, 0, 2)]) + " slot   " + std::to_string(w.price) + " z", 16,
                       kDim, TextAnchor::MiddleLeft);
        Button* buy = ui::CreateButton("Buy", face->transform(), At({1, 0.5f}, {-10, 0}, {150, 48}), "Buy");
        // Each Buy button carries its own WeaponsManager, told which weapon it sells. The panel is
        // already shut at this point, so the label is looked up with inactive children included.
        auto* wm = buy->gameObject()->AddComponent<WeaponsManager>();
        wm->thisWeapenIndex = i;
        wm->Button = buy;
        wm->Buttontxt = buy->GetComponentInChildren<Text>(true);
    }
}

// The weapon shown in the loadout (rifles only; the pistol slot shows none), on the main screen.
void BuildLoadout(MainMenu* menu, Transform* parent) {
    // The name matters: the layout component finds this box by it at the end of the scene's
    // building. The placement given here is the landscape one, and the layout replaces it when it
    // first runs.
    RectTransform* box = ui::CreateRect("Loadout", parent, At({1, 0.5f}, {-40, -20}, {300, 170}));
    menu->loadoutLabel = ui::CreateText("Label", box->transform(), TopRow(0, 28), "", 18, kDim);
    WeaponsClass catalogue;
    for (int i = 0; i < WeaponsClass::kCount; ++i) {
        // The pictures all occupy the same place and start hidden, so showing one means hiding the
        // one before it. They are stored in catalogue order, which makes a weapon's index its
        // position in the menu's list too.
        Image* model = ui::CreateImage("Model" + std::to_string(i), box->transform(),
                                       At({0.5f, 0}, {0, 30}, {256, 128}, {0.5f, 0}));
        model->sprite = SpriteRegistry::Load("weapons/" + catalogue.wConf[size_t(i)].name);
        model->raycastTarget = false;
        ui::CreateText("Name", model->transform(), At({0.5f, 0}, {0, -26}, {256, 26}, {0.5f, 0}),
                       Title(catalogue.wConf[size_t(i)].name), 18, kPale);
        model->gameObject()->SetActive(false);
        menu->weapons.push_back({SpriteRegistry::Load("weapons/" + catalogue.wConf[size_t(i)].name), nullptr,
                                 model->gameObject()});
    }
}

// Makes a tab and a panel for each map, with a LevelStart on each panel to start its zones. The
// LevelStart components are also returned through the last argument, because the loading screen
// they need does not exist yet.
void BuildLevels(GameObject* panel, Transform* body, std::vector<LevelStart*>& starts) {
    auto* choose = panel->AddComponent<LevelChoose>();
    const auto& maps = Maps();
    // Four maps share 680 units as 170 each, and the buttons are drawn 166 wide. The lower bound
    // of 1 avoids a division by zero when there are no maps.
    const float tab = kColumn / float(std::max<size_t>(maps.size(), 1));
    for (size_t m = 0; m < maps.size(); ++m) {
        Button* b = ui::CreateButton("Map" + std::to_string(m), body,
                                     At({0, 1}, {float(m) * tab + 2, 0}, {tab - 4, 48}), maps[m].displayName);
        // The handler takes the index by value, as the loop variable is gone by the time of a
        // click. Panels are added to the chooser in the same map order further down, so a tab's
        // index is also its panel's.
        Ref<LevelChoose> c(choose);
        int index = int(m);
        b->onClick.AddListener([c, index] {
            if (c) c->SelectMap(index);
        });
    }
    for (const MapDesc& map : maps) {
        RectTransform* mapPanel = ui::CreateRect(map.name, body, {});
        Inset(mapPanel, 0, 0, 56, 0);
        ui::CreateText("Name", mapPanel->transform(), TopRow(0, 34), map.displayName, 22, kPale, TextAnchor::MiddleLeft);
        auto* start = mapPanel->gameObject()->AddComponent<LevelStart>();
        start->mapName = map.name;
        starts.push_back(start);
        Ref<LevelStart> target(start);
        RectTransform* listBox = ui::CreateRect("Zones", mapPanel->transform(), {});
        // The 44 units kept free at the bottom hold the lock notice, which is 36 high and sits 4
        // above the edge. The list would otherwise run beneath it.
        Inset(listBox, 0, 0, 38, 44);
        const float row = 128;
        Transform* list = ScrollList("List", listBox->transform(), row * float(map.zones.size()));
        for (int z = 0; z < int(map.zones.size()); ++z) {
            Image* face =
                ui::CreateImage("Row" + std::to_string(z), list, TopRow(float(z) * row + 4, row - 8, 6, 6), kRow);
            Button* b = ui::CreateButton("Zone" + std::to_string(z), face->transform(),
                                         At({0, 1}, {10, -10}, {160, 56}), "Zone " + std::to_string(z + 1));
            b->SetInteractable(false);  // the panel opens what may be played
            b->onClick.AddListener([target, z] {
                if (target) target->StartLocation(z);
            });
            // A locked button takes no click, but the player pressing it should learn why.
            b->gameObject()->AddComponent<EventTrigger>()->onPointerClick.AddListener([target, z](PointerEventData&) {
                if (target) target->ExplainLock(z);
            });
            // Buttons and status texts are added together, one of each per zone, so both lists are
            // indexed by the zone number that the click handlers pass.
            start->mapsButtons.emplace_back(b);
            start->statusTexts.emplace_back(ui::CreateText("Status", face->transform(),
                                                           At({0, 1}, {10, -72}, {160, 44}), "", 15, kGold,
                                                           TextAnchor::UpperLeft));
            // The key is the map's name, an underscore and the zone's index from 0, so the button
            // reading Zone 1 of map1 uses map1_0. A zone without an entry keeps an empty text.
            auto objective = Constants::objectives.find(map.name + "_" + std::to_string(z));
            Text* text = ui::CreateText("Objective", face->transform(), {}, "", 15, kPale, TextAnchor::UpperLeft);
            Inset(text->rectTransform(), 184, 10, 10, 8);
            if (objective != Constants::objectives.end()) text->text = objective->second;
        }
        start->lockNotice = ui::CreateText("LockNotice", mapPanel->transform(),
                                           {{0, 0}, {1, 0}, {0.5f, 0}, {0, 4}, {0, 36}}, "", 18, kGold,
                                           TextAnchor::MiddleCenter);
        start->lockNotice->gameObject()->SetActive(false);
        // Map panels share the same area and start hidden, leaving it to the chooser to show one.
        mapPanel->gameObject()->SetActive(false);
        choose->maps.emplace_back(mapPanel->gameObject());
    }
}

// Each row is a ShopItem whose text fields are created blank and then filled from the catalogue
// entry by UpdateShopItem. The fields therefore have to be assigned before that call.
void BuildShop(MainMenu* menu, Transform* body) {
    shop catalogue = shop::Catalogue();
    const float row = 112;
    Transform* list = ScrollList("List", body, row * float(catalogue.ShopItems.size()));
    Ref<MainMenu> m(menu);
    for (size_t i = 0; i < catalogue.ShopItems.size(); ++i) {
        Image* face = ui::CreateImage("Item" + std::to_string(i), list, TopRow(float(i) * row + 4, row - 8, 6, 6), kRow);
        Transform* f = face->transform();
        auto* item = face->gameObject()->AddComponent<ShopItem>();
        item->thumbnail = ui::CreateImage("Thumbnail", f, At({0, 0.5f}, {10, 0}, {80, 80}));
        item->Name = ui::CreateText("Name", f, At({0, 1}, {104, -6}, {330, 28}), "", 20, kPale, TextAnchor::MiddleLeft);
        item->Description =
            ui::CreateText("Description", f, At({0, 1}, {104, -34}, {330, 44}), "", 14, kDim, TextAnchor::UpperLeft);
        item->BuyLimt = ui::CreateText("BuyLimit", f, At({0, 0}, {104, 4}, {200, 24}), "", 14, kGold,
                                       TextAnchor::MiddleLeft);
        item->priceText = ui::CreateText("Price", f, At({1, 1}, {-10, -4}, {200, 22}), "", 15, kGold,
                                         TextAnchor::MiddleRight);
        item->BtnOnPurchase = ui::CreateButton("Buy", f, At({1, 0}, {-10, 40}, {200, 36}), "Buy");
        Button* video = ui::CreateButton("Video", f, At({1, 0}, {-10, 4}, {200, 32}), "Watch video for funds");
        // The rewarded panel is created after the shop, so the handler reads it from the menu at
        // the time of the click instead of capturing it here, when it is not yet set.
        video->onClick.AddListener([m] {
            if (m && m->RewardedPanal) m->RewardedPanal->SetActive(true);
        });
        item->RewardedvideoButton = video->gameObject();
        Ref<ShopItem> self(item);
        // The purchase goes first and the refresh second, so the row is redrawn from the state the
        // purchase left. Either half is skipped if its object is gone.
        item->UpdateShopItem(catalogue.ShopItems[i], [m, self](const shop::ShopItem& it) {
            if (m) m->BuyShopItem(it);
            if (self) self->Refresh(it);
        });
    }
}

// Picture names count from 0 and the label counts from 1, so the first skin is picture skins/0
// with the label Skin 1.
void BuildSkins(MainMenu* menu, Transform* body) {
    Image* pic = ui::CreateImage("Skin", body, At({0.5f, 1}, {0, -20}, {160, 320}));
    pic->sprite = SpriteRegistry::Load("skins/0");
    menu->skinLabel = ui::CreateText("SkinLabel", body, At({0.5f, 1}, {0, -350}, {300, 36}), "Skin 1", 22, kPale);
    Ref<MainMenu> m(menu);
    Ref<Image> p(pic);
    // Reads the menu's current skin each time it runs, so the handlers below call it after they
    // have stepped the skin. Called before, it would show the previous one.
    auto show = [m, p] {
        if (m && p) p->sprite = SpriteRegistry::Load("skins/" + std::to_string(m->playerSkin));
    };
    Button* minus = ui::CreateButton("Previous", body, At({0.5f, 1}, {-170, -150}, {80, 64}), "<");
    minus->onClick.AddListener([m, show] {
        if (m) m->skinMinus();
        show();
    });
    Button* plus = ui::CreateButton("Next", body, At({0.5f, 1}, {170, -150}, {80, 64}), ">");
    plus->onClick.AddListener([m, show] {
        if (m) m->skinPlus();
        show();
    });
}

// The graphics settings, and beside them (under them on a portrait screen) the level's look,
// aim and sound rows in a list that scrolls; the menu's layout places the two.
void BuildSettings(MainMenu* menu, Transform* body, MenuLayout::SettingsParts& parts) {
    parts.body = body->gameObject()->GetComponent<RectTransform>();
    parts.graphics = ui::CreateRect("Graphics", body, {});
    Transform* graphics = parts.graphics->transform();
    ui::CreateText("ResolutionLabel", graphics, TopRow(0, 30, 10), "Render scale", 20, kPale, TextAnchor::MiddleLeft);
    const float gains[3] = {1.0f, 0.75f, 0.5f};
    const char* names[3] = {"Full", "Three quarters", "Half"};
    const float kResolX[3] = {10, 130, 360};  // each clear of the one before's label
    Ref<MainMenu> m(menu);
    for (int i = 0; i < 3; ++i) {
        Toggle* t = ui::CreateToggle("Resol" + std::to_string(i), graphics,
                                     At({0, 1}, {kResolX[size_t(i)], -40}, {40, 40}), names[i]);
        menu->resolSettings[size_t(i)] = t;
        float gain = gains[i];
        // Makes the three toggles act as one choice. Turning on the second sets the scale to 0.75
        // and clears the other two, while a click on the one already chosen is undone and changes
        // nothing else.
        t->onValueChanged.AddListener([m, gain, i](bool on) {
            if (!m) return;
            if (!on) {
                // One of the three is always chosen.
                if (m->resolSettings[size_t(i)]) m->resolSettings[size_t(i)]->SetIsOnWithoutNotify(true);
                return;
            }
            // The others are cleared without notifying. With a notification their own listeners
            // would take the off branch above and switch themselves back on, leaving more than one
            // chosen.
            for (int j = 0; j < 3; ++j)
                if (j != i && m->resolSettings[size_t(j)]) m->resolSettings[size_t(j)]->SetIsOnWithoutNotify(false);
            m->GraphicSetting(gain);
        });
    }
    Button* restart = ui::CreateButton("Restart", graphics, At({0, 1}, {10, -92}, {360, 44}), "Restart the menu to apply");
    // This loads build index 0, so the menu has to stay first in the build list for the button to
    // bring it back.
    restart->onClick.AddListener([] { SceneManager::LoadScene(0); });
    menu->restartButton = restart->gameObject();
    restart->gameObject()->SetActive(false);
    menu->rtShadows = ui::CreateToggle("Shadows", graphics, At({0, 1}, {10, -160}, {40, 40}), "Real-time shadows");
    menu->showFPS = ui::CreateToggle("ShowFPS", graphics, At({0, 1}, {10, -215}, {40, 40}), "Show frames per second");
    menu->fullScreenToggle = ui::CreateToggle("FullScreen", graphics, At({0, 1}, {10, -270}, {40, 40}), "Full screen");
    menu->vsyncToggle =
        ui::CreateToggle("Vsync", graphics, At({0, 1}, {10, -325}, {40, 40}), "Wait for the display (vsync)");
    // Where players look for it: the consent form, to change the answer given at the start.
    Button* privacy =
        ui::CreateButton("PrivacyOptions", graphics, At({0, 1}, {10, -385}, {220, 44}), "Privacy options");
    privacy->onClick.AddListener([] {
        if (AdsManagerAdmob::Instance) AdsManagerAdmob::Instance->ShowPrivacyOptions();
    });

    parts.list = ui::CreateRect("PlayerSettings", body, {});
    // The list starts with no height because its length depends on how many groups and rows the
    // loop lays out. The true height is set once they are placed.
    Transform* list = ScrollList("List", parts.list->transform(), 0);
    // The rows of the level's settings window, under its headings.
    const float row = 52;
    float y = 6;
    bool first = true;
    PlayerSettings::Group group{};
    for (const PlayerSettings::Setting& setting : PlayerSettings::All()) {
        // A heading is written when the group changes, so settings of one group must be adjacent
        // or the heading appears again. The flag is needed because the starting group value may
        // equal the first setting's group, which would then get no heading. The first heading sits
        // at 6, its first row at 42 and the next row at 94.
        if (first || setting.group != group) {
            if (!first) y += 8;
            ui::CreateText("Heading", list, TopRow(y, 30, 10), PlayerSettings::Title(setting.group), 18, kGold,
                           TextAnchor::MiddleLeft);
            y += 36;
            group = setting.group;
            first = false;
        }
        Image* face = ui::CreateImage(setting.name, list, TopRow(y, row - 6, 6, 6), kRow);
        ui::CreateText("Label", face->transform(), At({0, 0.5f}, {12, 0}, {360, 36}), setting.label, 19, kPale,
                       TextAnchor::MiddleLeft);
        BuildSettingControl(face->rectTransform(), setting, menu->playerSettings, {19, false});
        y += row;
    }
    Button* defaults = ui::CreateButton("PlayerDefaults", list, At({0, 1}, {10, -(y + 8)}, {320, 44}),
                                        "Look and sound defaults");
    defaults->onClick.AddListener([m] {
        if (m) m->SetDefaultPlayerSettings();
    });
    // The button starts 8 below the last row and is 44 high, so it ends at y + 52 and leaves 12
    // units of margin. The width stays 0 because the content is stretched to the window.
    list->gameObject()->GetComponent<RectTransform>()->SetSizeDelta({0, y + 64});
}

// Lists the bindable inputs, with a button for each key and pad slot. A slot's position in the
// vector is its identity: the buttons capture that index, so the slots must reach the rebinder in
// the same order.
InputRebinder* BuildControls(GameObject* panel, Transform* body) {
    auto* rebinder = panel->AddComponent<InputRebinder>();
    Button* reset = ui::CreateButton("ResetDefaults", body, At({1, 1}, {0, 0}, {220, 40}), "Reset to defaults");
    Ref<InputRebinder> r(rebinder);
    reset->onClick.AddListener([r] {
        if (r) r->ResetToDefaults();
    });
    rebinder->prompt = ui::CreateText("Prompt", body, At({0, 1}, {0, 0}, {440, 40}), "", 16, kGold,
                                      TextAnchor::MiddleLeft);
    ui::CreateText("Keys", body, At({0, 1}, {250, -44}, {150, 24}), "Key or mouse", 15, kDim);
    ui::CreateText("Pad", body, At({0, 1}, {410, -44}, {150, 24}), "Gamepad", 15, kDim);
    RectTransform* box = ui::CreateRect("Bindings", body, {});
    Inset(box, 0, 0, 72, 0);
    std::vector<InputRebinder::Slot> slots = InputRebinder::SlotsFor(InputBindings::Defaults());
    // One row per input and direction: its key slot, and its pad slot when it has one.
    struct Row {
        std::string title;
        int key = -1, pad = -1;
    };
    std::vector<Row> rows;
    for (int i = 0; i < int(slots.size()); ++i) {
        const auto& s = slots[size_t(i)];
        std::string title = InputRebinder::ActionTitle(s);
        // A slot joins the row above when their titles match, so an input's key and pad slots must
        // be neighbours in the list. Two slots of the same kind under one title would share a
        // place, and the later index would replace the earlier.
        if (rows.empty() || rows.back().title != title) rows.push_back({title});
        (s.pad ? rows.back().pad : rows.back().key) = i;
    }
    const float row = 56;
    Transform* list = ScrollList("List", box->transform(), row * float(rows.size()));
    for (size_t i = 0; i < rows.size(); ++i) {
        Image* face = ui::CreateImage("Row" + std::to_string(i), list, TopRow(float(i) * row + 3, row - 6, 6, 6), kRow);
        ui::CreateText("Name", face->transform(), At({0, 0.5f}, {10, 0}, {230, 40}), rows[i].title, 17, kPale,
                       TextAnchor::MiddleLeft);
        for (int which = 0; which < 2; ++which) {
            int index = which ? rows[i].pad : rows[i].key;
            if (index < 0) continue;
            // Key buttons start at 244 and pad buttons at 404 within the row. With the row's own
            // margin of 6 that gives 250 and 410, which lines them up with the two column
            // headings.
            Button* b = ui::CreateButton(which ? "Pad" : "Key", face->transform(),
                                         At({0, 0.5f}, {244.0f + 160.0f * float(which), 0}, {150, 40}), "");
            b->onClick.AddListener([r, index] {
                if (r) r->Capture(index);
            });
            // Labels and conflict texts are stored in the local slots, so this has to be finished
            // before the vector is moved into the rebinder below.
            slots[size_t(index)].label = b->GetComponentInChildren<Text>(true);
            // The key's conflict above the pad's, both beside the slots.
            slots[size_t(index)].conflict = ui::CreateText(
                which ? "PadConflict" : "KeyConflict", face->transform(),
                At({1, 0.5f}, {-6, which ? -11.0f : 11.0f}, {100, 22}), "", 12, {1, 0.45f, 0.35f, 1},
                TextAnchor::MiddleRight);
        }
    }
    rebinder->slots = std::move(slots);
    return rebinder;
}

}  // namespace

void BuildMenuScene() {
    // The builders load sprites by name as they go, so the pictures have to be registered before
    // any of them runs.
    RegisterMenuPictures();
    GameObject* cam = GameObject::Create("Main Camera");
    cam->tag = "MainCamera";
    cam->transform()->SetPosition({0, 2, -6});
    cam->AddComponent<Camera>();

    // Both live from the first menu on; a later menu's copies step aside.
    CreateAdsManager();
    GameObject::Create("PlayGames")->AddComponent<PlayGamesController>();

    Canvas* canvas = ui::CreateCanvas("MenuCanvas");
    canvas->gameObject()->AddComponent<CanvasScaler>();
    Transform* root = canvas->transform();
    Image* background = ui::CreateImage("Background", root, {}, {0.08f, 0.07f, 0.06f, 1});
    Inset(background->rectTransform(), 0, 0, 0, 0);

    // The menu component comes before the panels because the builders store widgets in its fields
    // and the handlers capture a handle to it.
    auto* menu = canvas->gameObject()->AddComponent<MainMenu>();
    Ref<MainMenu> m(menu);

    // Header: the logo, then funds and kills.
    Image* logo = ui::CreateImage("logo", root, At({0.5f, 1}, {0, -8}, {340, 92}, {0.5f, 1}));
    logo->sprite = SpriteRegistry::Load("logo");
    ui::CreateText("Title", logo->transform(), {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 4}, {0, 0}}, "UNDEAD SWEEP", 40,
                   {1, 0.92f, 0.85f, 1});
    logo->gameObject()->AddComponent<logoAnim>();
    menu->logo = logo;
    menu->totalFunds = ui::CreateText("totalFunds", root, At({0.5f, 1}, {0, -104}, {600, 28}, {0.5f, 1}), "", 20,
                                      kGold);
    // The label's right edge lies 4 left of the centre and the count's left edge 4 right of it.
    // The pair stays together round the middle however many digits the count has.
    ui::CreateText("KillsLabel", root, At({0.5f, 1}, {-4, -132}, {300, 26}, {1, 1}), "Zombies killed:", 18, kPale,
                   TextAnchor::MiddleRight);
    menu->totalFrags = ui::CreateText("totalFrags", root, At({0.5f, 1}, {4, -132}, {300, 26}, {0, 1}), "", 18, kPale,
                                      TextAnchor::MiddleLeft);
    menu->Version = ui::CreateText("Version", root, At({1, 0}, {-16, 12}, {300, 24}),
                                   "v" + std::to_string(SavedState::kGameVersion), 14, {0.6f, 0.6f, 0.6f, 1},
                                   TextAnchor::LowerRight);
    // The version line is where the hidden god mode listens for its taps.
    menu->Version->raycastTarget = true;
    menu->Version->gameObject()->AddComponent<EventTrigger>()->onPointerClick.AddListener([m](PointerEventData&) {
        if (m) m->godModeEnabler();
    });

    // Main panel: one column of buttons.
    RectTransform* main = Column("MainmenuPnl", root, 440, kHeader + 10, 40);
    menu->MainmenuPnl = main->gameObject();
    struct Entry {
        const char* name;
        const char* label;
        void (MainMenu::*act)();
    };
    const Entry entries[] = {
        {"Play", "Play", &MainMenu::OpenLevelsContainer},
        {"Weapons", "Weapons", &MainMenu::OpenWeaponsContainer},
        {"Shop", "Shop", &MainMenu::OpenShop},
        {"Skins", "Skins", &MainMenu::OpenSkins},
        {"Settings", "Settings", &MainMenu::OpenSettings},
        {"Controls", "Controls", &MainMenu::OpenControls},
        {"Achievements", "Achievements", &MainMenu::getAchievements},
        {"Leaderboard", "Leaderboard", &MainMenu::getLeaderboard},
        {"Quit", "Quit", &MainMenu::AskQuit},
    };
    float y = 0;
    for (const Entry& e : entries) {
        Button* b = ui::CreateButton(e.name, main->transform(), TopRow(y, 48), e.label);
        // The handler needs its own copy of the member pointer, because the table of entries is
        // local and is gone once the scene is built.
        auto act = e.act;
        b->onClick.AddListener([m, act] {
            if (m) (m.get()->*act)();
        });
        // Converting to a string compares the characters. Comparing the two char pointers directly
        // would compare addresses.
        if (std::string(e.name) == "Shop") menu->ShopMainMenu = b;
        y += 56;
    }
    BuildLoadout(menu, root);

    SubPanel levels = MakeSubPanel("levelsContainer", "Choose a map and a zone", root, menu);
    // Collects the LevelStart of each map, so that the loading screen can be given to them once it
    // has been made.
    std::vector<LevelStart*> starts;
    BuildLevels(levels.root, levels.body, starts);
    menu->levelsContainer = levels.root;
    SubPanel weapons = MakeSubPanel("weaponsContainer", "Weapons", root, menu);
    BuildWeapons(weapons.body);
    menu->weaponsContainer = weapons.root;
    SubPanel shopPanel = MakeSubPanel("ShopPanel", "Shop", root, menu);
    BuildShop(menu, shopPanel.body);
    menu->shopPanel = shopPanel.root;
    SubPanel skins = MakeSubPanel("SkinsPanel", "Skins", root, menu);
    BuildSkins(menu, skins.body);
    menu->skinsPanel = skins.root;
    SubPanel settings = MakeSubPanel("SettingsWindow", "Settings", root, menu);
    MenuLayout::SettingsParts settingsParts;
    BuildSettings(menu, settings.body, settingsParts);
    menu->SettingsWindow = settings.root;
    SubPanel controls = MakeSubPanel("ControlsPanel", "Controls", root, menu);
    menu->controlsPanel = controls.root;
    InputRebinder* rebinder = BuildControls(controls.root, controls.body);

    // One dialog serves for different messages: it starts with an empty text, and the menu keeps
    // both the window to open and the text to fill.
    Dialog status = MakeDialog("purchaseStatusWindow", root, "");
    menu->purchaseStatusWindow = status.root;
    menu->statusString = status.text;
    Ref<GameObject> statusRoot(status.root);
    DialogButton(status, "OK", 0, [statusRoot] {
        if (statusRoot) statusRoot->SetActive(false);
    });
    // The video offer beside the header; the privacy options are among the settings.
    Button* coins = ui::CreateButton("FreeCoins", root, At({1, 1}, {-16, -16}, {170, 44}), "Free coins");
    Dialog quit = MakeDialog("QuitConfirm", root, "Leave the game?");
    menu->quitConfirm = quit.root;
    Ref<GameObject> quitRoot(quit.root);
    DialogButton(quit, "Quit", -115, [m] {
        if (m) m->QuitGame();
    });
    DialogButton(quit, "Stay", 115, [quitRoot] {
        if (quitRoot) quitRoot->SetActive(false);
    });
    Dialog leave = MakeDialog("leaveADS", root, "Thanks for playing. See you soon!");
    menu->leaveADS = leave.root;
    Ref<GameObject> leaveRoot(leave.root);
    DialogButton(leave, "Quit", -115, [m] {
        if (m) m->QuitGame();
    });
    DialogButton(leave, "Stay", 115, [leaveRoot] {
        if (leaveRoot) leaveRoot->SetActive(false);
    });
    // The offer of funds for a video, over the menu's buttons and dialogs.
    GameObject* rewarded = BuildRewardedPanel(root);
    menu->RewardedPanal = rewarded;
    Ref<GameObject> offer(rewarded);
    // The button was created before the dialogs, so they cover it when open. Its handler is added
    // here because the panel it opens did not exist until now.
    coins->onClick.AddListener([offer] {
        if (offer) offer->SetActive(true);
    });

    // Over everything else.
    Image* loading = ui::CreateImage("LoadingScreen", root, {}, {0, 0, 0, 0.92f});
    Inset(loading->rectTransform(), 0, 0, 0, 0);
    ui::CreateText("Text", loading->transform(), {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}}, "Loading...", 36);
    loading->gameObject()->SetActive(false);
    // All the maps share this one screen, so whichever zone is started shows the same cover.
    for (LevelStart* s : starts)
        s->loadingScreen = loading->gameObject();

    // The keyboard and pad focus, drawn over everything but taking no pointer.
    RectTransform* frame = ui::CreateRect("Focus", root, {});
    const Color focus{1, 0.8f, 0.2f, 1};
    // Each strip is stretched along one side and is 4 units thick. Its pivot lies on that side, so
    // it grows inward and the frame keeps to the size of its rectangle.
    for (Placement side : {Placement{{0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, 4}},
                           Placement{{0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 4}},
                           Placement{{0, 0}, {0, 1}, {0, 0.5f}, {0, 0}, {4, 0}},
                           Placement{{1, 0}, {1, 1}, {1, 0.5f}, {0, 0}, {4, 0}}})
        ui::CreateImage("Edge", frame->transform(), side, focus)->raycastTarget = false;
    frame->gameObject()->SetActive(false);
    auto* nav = canvas->gameObject()->AddComponent<FocusNavigator>();
    nav->frame = frame;
    // The last layer is the whole main screen: its buttons and the services' beside the header.
    for (GameObject* layer : {rewarded, leave.root, quit.root, status.root, levels.root, weapons.root,
                              shopPanel.root, skins.root, settings.root, controls.root, canvas->gameObject()})
        nav->layers.emplace_back(layer);
    // The navigator is told it is busy while the rebinder is capturing, a time when the next press
    // belongs to the binding being changed.
    Ref<InputRebinder> rb(rebinder);
    nav->busy = [rb] { return rb && rb->capturing(); };
    nav->onBack = [m] {
        if (m) m->Back();
    };

    auto* layout = canvas->gameObject()->AddComponent<MenuLayout>();
    // The lookup is not checked for null, so the loadout must already have been built under the
    // canvas with exactly this name. Both parts are assigned as soon as the layout is added,
    // because it places them when it first runs and then not again until the screen turns.
    layout->loadout = root->Find("Loadout")->GetComponent<RectTransform>();
    layout->settings = settingsParts;
    canvas->gameObject()->AddComponent<SaveProblemNotice>();
}

// The index is negative when the scene is not on the list, so a second call adds nothing. This has
// to run before the level scenes are registered, since the menu is expected at index 0.
void RegisterMenuScene() {
    if (SceneManager::BuildIndexOf("MainMenu") < 0)
        SceneManager::AddToBuild("MainMenu", [](Scene&) { BuildMenuScene(); });
}

}  // namespace us::content
