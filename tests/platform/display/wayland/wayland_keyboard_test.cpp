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
#include <vector>

namespace display {
namespace {

const HWND kWindow = reinterpret_cast<HWND>(0x10);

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
    // An evdev key goes down or up, and the modifiers event the compositor sends after it;
    // the key's events.
    std::vector<InputEvent> Key(WaylandKeyboard& keyboard, uint32_t key, bool down, uint64_t now = 0) {
        std::vector<InputEvent> events;
        keyboard.Key(key, down, now, kWindow, events);
        xkb_state_update_key(state_, key + 8, down ? XKB_KEY_DOWN : XKB_KEY_UP);
        SendModifiers(keyboard);
        return events;
    }
    // The user switches to the keymap's layout of that index.
    void SwitchLayout(WaylandKeyboard& keyboard, xkb_layout_index_t layout) {
        xkb_state_update_mask(state_, 0, 0, 0, 0, 0, layout);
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

// The one event a key's press or release sends, if it sends exactly one.
std::optional<InputEvent> Single(const std::vector<InputEvent>& events) {
    if (events.size() != 1) return std::nullopt;
    return events[0];
}

std::optional<InputEvent> Press(WaylandKeyboard& keyboard, uint32_t key, uint64_t now = 0) {
    std::vector<InputEvent> events;
    keyboard.Key(key, true, now, kWindow, events);
    return Single(events);
}

std::optional<InputEvent> RepeatAt(WaylandKeyboard& keyboard, uint64_t now) {
    std::vector<InputEvent> events;
    keyboard.Repeat(now, kWindow, events);
    return Single(events);
}

TEST(WaylandKeyboard, KeysTypeWhatTheLayoutGivesWithTheModifiersTheCompositorReports) {
    // The modifiers Windows is told are held.
    enum Held { kNone = 0, kShift = 1, kControl = 2, kAlt = 4, kCapsLock = 8 };
    struct Case {
        const char* what;
        const char* layout;
        std::initializer_list<uint32_t> held;    // pressed before, still down
        std::initializer_list<uint32_t> tapped;  // pressed and released before
        uint32_t key;
        UINT virtualKey;
        BYTE scanCode;
        std::optional<char32_t> character;  // not checked where the shared keysym table decides
        int modifiers;
        bool dead = false;
    };
    const Case cases[] = {
        {"plain T", "us", {}, {}, KEY_T, 'T', 0x14, U't', kNone},
        {"Shift+T", "us", {KEY_LEFTSHIFT}, {}, KEY_T, 'T', 0x14, U'T', kShift},
        {"Caps Lock on", "us", {}, {KEY_CAPSLOCK}, KEY_T, 'T', 0x14, U'T', kCapsLock},
        {"Ctrl+T", "us", {KEY_LEFTCTRL}, {}, KEY_T, 'T', 0x14, U't', kControl},
        {"Alt+T", "us", {KEY_LEFTALT}, {}, KEY_T, 'T', 0x14, U't', kAlt},
        {"Ctrl+Alt+T: no third level",
         "us",
         {KEY_LEFTCTRL, KEY_LEFTALT},
         {},
         KEY_T,
         'T',
         0x14,
         0,
         kControl | kAlt},
        {"German ß", "de", {}, {}, KEY_MINUS, VK_OEM_4, 0x0C, U'ß', kNone},
        {"German ü", "de", {}, {}, KEY_LEFTBRACE, VK_OEM_1, 0x1A, U'ü', kNone},
        {"German z at the US Y", "de", {}, {}, KEY_Y, 'Z', 0x15, U'z', kNone},
        {"German y at the US Z", "de", {}, {}, KEY_Z, 'Y', 0x2C, U'y', kNone},
        {"German Shift+2", "de", {KEY_LEFTSHIFT}, {}, KEY_2, '2', 0x03, U'"', kShift},
        {"German AltGr+Q", "de", {KEY_RIGHTALT}, {}, KEY_Q, 'Q', 0x10, U'@', kControl | kAlt},
        {"German Ctrl+Alt+Q", "de", {KEY_LEFTCTRL, KEY_LEFTALT}, {}, KEY_Q, 'Q', 0x10, U'@', kControl | kAlt},
        {"German Shift+AltGr+Q: no third level of its own",
         "de",
         {KEY_LEFTSHIFT, KEY_RIGHTALT},
         {},
         KEY_Q,
         'Q',
         0x10,
         {},
         kShift | kControl | kAlt},
        {"German AltGr+E", "de", {KEY_RIGHTALT}, {}, KEY_E, 'E', 0x12, U'€', kControl | kAlt},
        {"German dead acute", "de", {}, {}, KEY_EQUAL, VK_OEM_6, 0x0D, U'\u00b4', kNone, true},
        {"German dead circumflex", "de", {}, {}, KEY_GRAVE, VK_OEM_5, 0x29, U'^', kNone, true},
        {"numpad 1 with NumLock", "us", {}, {KEY_NUMLOCK}, KEY_KP1, VK_NUMPAD0 + 1, 0x4F, {}, kNone},
        {"numpad 1 without NumLock", "us", {}, {}, KEY_KP1, VK_END, 0x4F, {}, kNone},
    };
    for (const Case& c : cases) {
        Compositor compositor(c.layout);
        auto keyboard = KeyboardOf(compositor);
        for (uint32_t key : c.tapped) {
            compositor.Key(*keyboard, key, true);
            compositor.Key(*keyboard, key, false);
        }
        for (uint32_t key : c.held) compositor.Key(*keyboard, key, true);
        std::optional<InputEvent> input = Press(*keyboard, c.key);
        ASSERT_TRUE(input) << c.what;
        EXPECT_EQ(input->window, kWindow) << c.what;
        EXPECT_EQ(input->virtualKey, c.virtualKey) << c.what;
        EXPECT_EQ(input->scanCode, c.scanCode) << c.what;
        if (c.character) {
            EXPECT_EQ(uint32_t(input->character), uint32_t(*c.character)) << c.what;
        }
        EXPECT_EQ(input->dead, c.dead) << c.what;
        EXPECT_FALSE(input->repeat) << c.what;
        ASSERT_TRUE(input->server) << c.what;
        EXPECT_EQ(input->server->shift, (c.modifiers & kShift) != 0) << c.what;
        EXPECT_EQ(input->server->control, (c.modifiers & kControl) != 0) << c.what;
        EXPECT_EQ(input->server->alt, (c.modifiers & kAlt) != 0) << c.what;
        EXPECT_EQ(input->server->capsLockOn, (c.modifiers & kCapsLock) != 0) << c.what;
    }
}

// The keymap's layout the user switched to names the keys, not its first one.
TEST(WaylandKeyboard, KeysFollowALayoutSwitchedToWhileRunning) {
    Compositor compositor("de,us");
    auto keyboard = KeyboardOf(compositor);
    std::optional<InputEvent> german = Press(*keyboard, KEY_MINUS);
    ASSERT_TRUE(german);
    EXPECT_EQ(german->virtualKey, UINT(VK_OEM_4));
    compositor.Key(*keyboard, KEY_MINUS, false);

    compositor.SwitchLayout(*keyboard, 1);
    std::optional<InputEvent> us = Press(*keyboard, KEY_MINUS);
    ASSERT_TRUE(us);
    EXPECT_EQ(us->virtualKey, UINT(VK_OEM_MINUS));
    EXPECT_EQ(uint32_t(us->character), uint32_t(U'-'));
    compositor.Key(*keyboard, KEY_MINUS, false);
    std::optional<InputEvent> z = Press(*keyboard, KEY_Z);
    ASSERT_TRUE(z);
    EXPECT_EQ(z->virtualKey, UINT('Z'));
}

// AltGr is left Ctrl, then right Alt with Ctrl held, both ways; Pause goes down and up at
// its press, and neither it nor AltGr repeats.
TEST(WaylandKeyboard, AltGrAndPauseSendTheTransitionsOfAPcKeyboard) {
    struct Sent {
        UINT virtualKey;
        BYTE scanCode;
        bool extended;
        bool down;
        bool control;  // in the server's modifiers
    };
    struct Step {
        uint32_t key;
        bool down;
        std::vector<Sent> sent;
    };
    struct Case {
        const char* what;
        const char* layout;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"AltGr",
         "de",
         {{KEY_RIGHTALT, true, {{VK_LCONTROL, 0x1D, false, true, false}, {VK_RMENU, 0x38, true, true, true}}},
          {KEY_Q, true, {{'Q', 0x10, false, true, true}}},
          {KEY_Q, false, {{'Q', 0x10, false, false, true}}},
          {KEY_RIGHTALT,
           false,
           {{VK_LCONTROL, 0x1D, false, false, true}, {VK_RMENU, 0x38, true, false, false}}}}},
        {"Pause",
         "us",
         {{KEY_PAUSE, true, {{VK_PAUSE, 0x45, false, true, false}, {VK_PAUSE, 0x45, false, false, false}}},
          {KEY_PAUSE, false, {}}}},
    };
    for (const Case& c : cases) {
        Compositor compositor(c.layout);
        auto keyboard = KeyboardOf(compositor);
        keyboard->SetRepeat(40, 400);
        for (size_t step = 0; step < c.steps.size(); ++step) {
            const Step& s = c.steps[step];
            std::vector<InputEvent> events = compositor.Key(*keyboard, s.key, s.down);
            ASSERT_EQ(events.size(), s.sent.size()) << c.what << " step " << step;
            for (size_t i = 0; i < events.size(); ++i) {
                EXPECT_EQ(events[i].window, kWindow) << c.what << " step " << step << " event " << i;
                EXPECT_EQ(events[i].virtualKey, s.sent[i].virtualKey)
                    << c.what << " step " << step << " event " << i;
                EXPECT_EQ(events[i].scanCode, s.sent[i].scanCode)
                    << c.what << " step " << step << " event " << i;
                EXPECT_EQ(events[i].extended, s.sent[i].extended)
                    << c.what << " step " << step << " event " << i;
                EXPECT_EQ(events[i].down, s.sent[i].down) << c.what << " step " << step << " event " << i;
                ASSERT_TRUE(events[i].server) << c.what << " step " << step << " event " << i;
                EXPECT_EQ(events[i].server->control, s.sent[i].control)
                    << c.what << " step " << step << " event " << i;
            }
            if (s.down && s.key != KEY_Q) {
                EXPECT_FALSE(keyboard->NextRepeat()) << c.what << " step " << step;
            }
        }
    }
}

// An Alt the compositor no longer holds (its release went elsewhere) is no Alt for F4.
TEST(WaylandKeyboard, AKeyAfterALostAltReleaseCarriesTheCompositorsModifiers) {
    Compositor compositor("us");
    auto keyboard = KeyboardOf(compositor);
    compositor.Key(*keyboard, KEY_LEFTALT, true);
    std::optional<InputEvent> withAlt = Press(*keyboard, KEY_F4);
    ASSERT_TRUE(withAlt && withAlt->server);
    EXPECT_TRUE(withAlt->server->alt);
    compositor.Key(*keyboard, KEY_F4, false);

    compositor.Forget(*keyboard);
    std::optional<InputEvent> plain = Press(*keyboard, KEY_F4);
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
    EXPECT_FALSE(RepeatAt(*keyboard, 1399));
    std::optional<InputEvent> first = RepeatAt(*keyboard, 1400);
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->repeat);
    EXPECT_TRUE(first->down);
    EXPECT_EQ(first->virtualKey, UINT('T'));
    EXPECT_EQ(uint32_t(first->character), uint32_t(U't'));
    EXPECT_EQ(keyboard->NextRepeat(), std::optional<uint64_t>(1425));
    // A caller that comes late gets one repeat, and the next a period later.
    EXPECT_TRUE(RepeatAt(*keyboard, 5000));
    EXPECT_FALSE(RepeatAt(*keyboard, 5000));
    EXPECT_EQ(keyboard->NextRepeat(), std::optional<uint64_t>(5025));
    // Shift does not repeat, and the letter held goes on repeating under it.
    compositor.Key(*keyboard, KEY_LEFTSHIFT, true, 5010);
    std::optional<InputEvent> shifted = RepeatAt(*keyboard, 5025);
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
        Press(*keyboard, KEY_T, 6000);
        ASSERT_TRUE(keyboard->NextRepeat()) << s.what;
        s.stop(*keyboard);
        EXPECT_FALSE(keyboard->NextRepeat()) << s.what;
        EXPECT_FALSE(RepeatAt(*keyboard, 100000)) << s.what;
        compositor.Key(*keyboard, KEY_T, false, 6000);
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

    // Held keys are named by the layout, as their releases will be.
    Compositor german("de");
    auto germanKeyboard = KeyboardOf(german);
    InputEvent germanEnter = germanKeyboard->Enter({KEY_Z, KEY_MINUS});
    EXPECT_TRUE(germanEnter.held.test('Y'));
    EXPECT_TRUE(germanEnter.held.test(VK_OEM_4));
    EXPECT_EQ(germanEnter.held.count(), 2u);
}

TEST(WaylandKeyboard, AKeymapThatIsNoneIsRefusedAndKeysWithoutOneAreDropped) {
    WaylandKeyboard keyboard;
    EXPECT_FALSE(keyboard.SetKeymap("not a keymap"));
    EXPECT_FALSE(Press(keyboard, KEY_T));
    EXPECT_EQ(keyboard.Enter({KEY_T}).held.count(), 0u);
    keyboard.Modifiers(1, 0, 0, 0);

    Compositor compositor("us");
    ASSERT_TRUE(keyboard.SetKeymap(compositor.Keymap()));
    EXPECT_FALSE(keyboard.SetKeymap(""));
    std::optional<InputEvent> kept = Press(keyboard, KEY_T);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->virtualKey, UINT('T'));
}

}  // namespace
}  // namespace display
