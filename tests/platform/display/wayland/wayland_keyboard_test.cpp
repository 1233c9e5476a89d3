// The Wayland keyboard, fed what a compositor sends: a real keymap from xkbcommon's rules,
// key events, and the modifiers a compositor works out from the keys it has seen.
#include "wayland_keyboard.h"

#include <gtest/gtest.h>
#include <linux/input-event-codes.h>
#include <xkbcommon/xkbcommon.h>

#include <initializer_list>
#include <memory>
#include <optional>
#include <utility>

namespace display {
namespace {

// A compositor's side: its keymap for a layout, and its modifier state.
class Compositor {
public:
    explicit Compositor(const char* layout) {
        context_ = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
        xkb_rule_names names{"evdev", "pc105", layout, "", ""};
        keymap_ = xkb_keymap_new_from_names(context_, &names, XKB_KEYMAP_COMPILE_NO_FLAGS);
        state_ = xkb_state_new(keymap_);
    }
    ~Compositor() {
        xkb_state_unref(state_);
        xkb_keymap_unref(keymap_);
        xkb_context_unref(context_);
    }
    std::string Keymap() const {
        char* text = xkb_keymap_get_as_string(keymap_, XKB_KEYMAP_FORMAT_TEXT_V1);
        std::string keymap = text ? text : "";
        free(text);
        return keymap;
    }
    // An evdev key goes down or up; the modifiers event it sends after it.
    void Key(WaylandKeyboard& keyboard, uint32_t key, bool down, uint64_t now = 0) {
        keyboard.Key(key, down, now);
        xkb_state_update_key(state_, key + 8, down ? XKB_KEY_DOWN : XKB_KEY_UP);
        SendModifiers(keyboard);
    }
    void SendModifiers(WaylandKeyboard& keyboard) const {
        keyboard.Modifiers(xkb_state_serialize_mods(state_, XKB_STATE_MODS_DEPRESSED),
                           xkb_state_serialize_mods(state_, XKB_STATE_MODS_LATCHED),
                           xkb_state_serialize_mods(state_, XKB_STATE_MODS_LOCKED),
                           xkb_state_serialize_layout(state_, XKB_STATE_LAYOUT_EFFECTIVE));
    }
    // The compositor forgets every key held (a release it took for itself, a grab).
    void Forget(WaylandKeyboard& keyboard) {
        xkb_state_unref(state_);
        state_ = xkb_state_new(keymap_);
        SendModifiers(keyboard);
    }

private:
    xkb_context* context_;
    xkb_keymap* keymap_;
    xkb_state* state_;
};

std::unique_ptr<WaylandKeyboard> KeyboardOf(const Compositor& compositor) {
    auto keyboard = std::make_unique<WaylandKeyboard>();
    EXPECT_TRUE(keyboard->SetKeymap(compositor.Keymap()));
    return keyboard;
}

TEST(WaylandKeyboard, KeysTypeWhatTheLayoutGivesWithTheModifiersTheCompositorReports) {
    struct Case {
        const char* what;
        const char* layout;
        std::initializer_list<uint32_t> held;    // pressed before, still down
        std::initializer_list<uint32_t> tapped;  // pressed and released before
        uint32_t key;
        UINT virtualKey;
        BYTE scanCode;
        std::optional<char32_t> character;  // not checked where the shared keysym table decides
        bool shift, control, alt, capsLock;
    };
    const Case cases[] = {
        {"plain T", "us", {}, {}, KEY_T, 'T', 0x14, U't', false, false, false, false},
        {"Shift+T", "us", {KEY_LEFTSHIFT}, {}, KEY_T, 'T', 0x14, U'T', true, false, false, false},
        {"Caps Lock on", "us", {}, {KEY_CAPSLOCK}, KEY_T, 'T', 0x14, U'T', false, false, false, true},
        {"Ctrl+T", "us", {KEY_LEFTCTRL}, {}, KEY_T, 'T', 0x14, U't', false, true, false, false},
        {"Alt+T", "us", {KEY_LEFTALT}, {}, KEY_T, 'T', 0x14, U't', false, false, true, false},
        {"German Shift+2", "de", {KEY_LEFTSHIFT}, {}, KEY_2, '2', 0x03, U'"', true, false, false, false},
        {"German AltGr+Q", "de", {KEY_RIGHTALT}, {}, KEY_Q, 'Q', 0x10, U'@', false, false, false, false},
        {"numpad 1 with NumLock",
         "us",
         {},
         {KEY_NUMLOCK},
         KEY_KP1,
         VK_NUMPAD0 + 1,
         0x4F,
         {},
         false,
         false,
         false,
         false},
        {"numpad 1 without NumLock", "us", {}, {}, KEY_KP1, VK_END, 0x4F, {}, false, false, false, false},
    };
    for (const Case& c : cases) {
        Compositor compositor(c.layout);
        auto keyboard = KeyboardOf(compositor);
        for (uint32_t key : c.tapped) {
            compositor.Key(*keyboard, key, true);
            compositor.Key(*keyboard, key, false);
        }
        for (uint32_t key : c.held) compositor.Key(*keyboard, key, true);
        std::optional<InputEvent> input = keyboard->Key(c.key, true, 0);
        ASSERT_TRUE(input) << c.what;
        EXPECT_EQ(input->virtualKey, c.virtualKey) << c.what;
        EXPECT_EQ(input->scanCode, c.scanCode) << c.what;
        if (c.character) {
            EXPECT_EQ(uint32_t(input->character), uint32_t(*c.character)) << c.what;
        }
        EXPECT_FALSE(input->repeat) << c.what;
        ASSERT_TRUE(input->server) << c.what;
        EXPECT_EQ(input->server->shift, c.shift) << c.what;
        EXPECT_EQ(input->server->control, c.control) << c.what;
        EXPECT_EQ(input->server->alt, c.alt) << c.what;
        EXPECT_EQ(input->server->capsLockOn, c.capsLock) << c.what;
    }
}

// An Alt the compositor no longer holds (its release went elsewhere) is no Alt for F4.
TEST(WaylandKeyboard, AKeyAfterALostAltReleaseCarriesTheCompositorsModifiers) {
    Compositor compositor("us");
    auto keyboard = KeyboardOf(compositor);
    compositor.Key(*keyboard, KEY_LEFTALT, true);
    std::optional<InputEvent> withAlt = keyboard->Key(KEY_F4, true, 0);
    ASSERT_TRUE(withAlt && withAlt->server);
    EXPECT_TRUE(withAlt->server->alt);
    keyboard->Key(KEY_F4, false, 0);

    compositor.Forget(*keyboard);
    std::optional<InputEvent> plain = keyboard->Key(KEY_F4, true, 0);
    ASSERT_TRUE(plain && plain->server);
    EXPECT_EQ(plain->virtualKey, UINT(VK_F4));
    EXPECT_FALSE(plain->server->alt);
}

TEST(WaylandKeyboard, AHeldKeyRepeatsAtTheCompositorsRateAfterItsDelayAndNeverInABurst) {
    Compositor compositor("us");
    auto keyboard = KeyboardOf(compositor);
    keyboard->SetRepeat(40, 400);
    compositor.Key(*keyboard, KEY_T, true, 1000);
    EXPECT_EQ(keyboard->NextRepeat(), std::optional<uint64_t>(1400));
    EXPECT_FALSE(keyboard->Repeat(1399));
    std::optional<InputEvent> first = keyboard->Repeat(1400);
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->repeat);
    EXPECT_TRUE(first->down);
    EXPECT_EQ(first->virtualKey, UINT('T'));
    EXPECT_EQ(uint32_t(first->character), uint32_t(U't'));
    EXPECT_EQ(keyboard->NextRepeat(), std::optional<uint64_t>(1425));
    // A caller that comes late gets one repeat, and the next a period later.
    EXPECT_TRUE(keyboard->Repeat(5000));
    EXPECT_FALSE(keyboard->Repeat(5000));
    EXPECT_EQ(keyboard->NextRepeat(), std::optional<uint64_t>(5025));
    // Shift does not repeat, and the letter held goes on repeating under it.
    compositor.Key(*keyboard, KEY_LEFTSHIFT, true, 5010);
    std::optional<InputEvent> shifted = keyboard->Repeat(5025);
    ASSERT_TRUE(shifted);
    EXPECT_EQ(uint32_t(shifted->character), uint32_t(U'T'));
    compositor.Key(*keyboard, KEY_T, false, 5030);
    EXPECT_FALSE(keyboard->NextRepeat());

    struct Stop {
        const char* what;
        void (*stop)(WaylandKeyboard&);
    };
    const Stop stops[] = {
        {"the focus leaves", [](WaylandKeyboard& k) { k.Leave(); }},
        {"the rate is 0", [](WaylandKeyboard& k) { k.SetRepeat(0, 400); }},
    };
    for (const Stop& s : stops) {
        keyboard->SetRepeat(40, 400);
        keyboard->Key(KEY_T, true, 6000);
        ASSERT_TRUE(keyboard->NextRepeat()) << s.what;
        s.stop(*keyboard);
        EXPECT_FALSE(keyboard->NextRepeat()) << s.what;
        EXPECT_FALSE(keyboard->Repeat(100000)) << s.what;
        keyboard->Key(KEY_T, false, 6000);
    }
}

TEST(WaylandKeyboard, TheFocusComesWithTheKeysHeldAndCapsLock) {
    Compositor compositor("us");
    auto keyboard = KeyboardOf(compositor);
    compositor.Key(*keyboard, KEY_CAPSLOCK, true);
    compositor.Key(*keyboard, KEY_CAPSLOCK, false);
    InputEvent enter = keyboard->Enter({KEY_LEFTSHIFT, KEY_T, KEY_KP1});
    EXPECT_EQ(enter.kind, InputEvent::Kind::FocusGained);
    EXPECT_TRUE(enter.held.test(VK_LSHIFT));
    EXPECT_TRUE(enter.held.test('T'));
    EXPECT_EQ(enter.held.count(), 3u);
    EXPECT_TRUE(enter.capsLockOn);
    EXPECT_EQ(keyboard->Leave().kind, InputEvent::Kind::FocusLost);
}

TEST(WaylandKeyboard, AKeymapThatIsNoneIsRefusedAndKeysWithoutOneAreDropped) {
    WaylandKeyboard keyboard;
    EXPECT_FALSE(keyboard.SetKeymap("not a keymap"));
    EXPECT_FALSE(keyboard.Key(KEY_T, true, 0));
    EXPECT_EQ(keyboard.Enter({KEY_T}).held.count(), 0u);
    keyboard.Modifiers(1, 0, 0, 0);

    Compositor compositor("us");
    ASSERT_TRUE(keyboard.SetKeymap(compositor.Keymap()));
    EXPECT_FALSE(keyboard.SetKeymap(""));
    std::optional<InputEvent> kept = keyboard.Key(KEY_T, true, 0);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->virtualKey, UINT('T'));
}

}  // namespace
}  // namespace display
