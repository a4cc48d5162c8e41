// Key tables: SDL scancodes to the scan codes and virtual-key codes of the
// keyboard the game was written for (a US layout), so that key handlers and
// virtual-key handlers see the numbers they compare against.
#include "platform/events.h"

#include <SDL.h>

namespace platform {

// Takes an SDL scancode, which names a physical key position, and returns the scan code the game
// expects for that key, or 0 if it has none. Results must stay below 256, because
// SdlInputDevices::readKeyboardState uses them as an index into 256 bytes.
int scanCodeFromScancode(int sc)
{
    if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) {
        // Indexed by letter, but the values follow the rows of the keyboard: Q, W, E, R, T, Y, U,
        // I, O and P are 16 to 25. Q is entry 16 and gives 16, while W is entry 22 and gives 17.
        static const unsigned char letters[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                                  49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};
        return letters[sc - SDL_SCANCODE_A];
    }
    // SDL places 0 right after 9, as the keyboard does, so one range covers all ten digits: 1
    // gives 2, 9 gives 10 and 0 gives 2 + 9 = 11.
    if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_0)
        return 2 + (sc - SDL_SCANCODE_1);
    // F1 to F10 run from 59 to 68. F11 and F12 are left to the switch because 69 and 70 belong to
    // Num Lock and Scroll Lock.
    if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F10)
        return 59 + (sc - SDL_SCANCODE_F1);
    switch (sc) {
    case SDL_SCANCODE_ESCAPE: return 1;
    case SDL_SCANCODE_MINUS: return 12;
    case SDL_SCANCODE_EQUALS: return 13;
    case SDL_SCANCODE_BACKSPACE: return 14;
    case SDL_SCANCODE_TAB: return 15;
    case SDL_SCANCODE_LEFTBRACKET: return 26;
    case SDL_SCANCODE_RIGHTBRACKET: return 27;
    case SDL_SCANCODE_RETURN: return 28;
    case SDL_SCANCODE_LCTRL: return 29;
    case SDL_SCANCODE_SEMICOLON: return 39;
    case SDL_SCANCODE_APOSTROPHE: return 40;
    case SDL_SCANCODE_GRAVE: return 41;
    case SDL_SCANCODE_LSHIFT: return 42;
    case SDL_SCANCODE_BACKSLASH: return 43;
    case SDL_SCANCODE_NONUSHASH: return 43;
    case SDL_SCANCODE_COMMA: return 51;
    case SDL_SCANCODE_PERIOD: return 52;
    case SDL_SCANCODE_SLASH: return 53;
    case SDL_SCANCODE_RSHIFT: return 54;
    case SDL_SCANCODE_KP_MULTIPLY: return 55;
    case SDL_SCANCODE_LALT: return 56;
    case SDL_SCANCODE_SPACE: return 57;
    case SDL_SCANCODE_CAPSLOCK: return 58;
    case SDL_SCANCODE_NUMLOCKCLEAR: return 69;
    case SDL_SCANCODE_SCROLLLOCK: return 70;
    // Keypad codes run row by row from the top, with minus and plus in between, whereas SDL counts
    // up from 1, so a range would not do.
    case SDL_SCANCODE_KP_7: return 71;
    case SDL_SCANCODE_KP_8: return 72;
    case SDL_SCANCODE_KP_9: return 73;
    case SDL_SCANCODE_KP_MINUS: return 74;
    case SDL_SCANCODE_KP_4: return 75;
    case SDL_SCANCODE_KP_5: return 76;
    case SDL_SCANCODE_KP_6: return 77;
    case SDL_SCANCODE_KP_PLUS: return 78;
    case SDL_SCANCODE_KP_1: return 79;
    case SDL_SCANCODE_KP_2: return 80;
    case SDL_SCANCODE_KP_3: return 81;
    case SDL_SCANCODE_KP_0: return 82;
    case SDL_SCANCODE_KP_PERIOD: return 83;
    case SDL_SCANCODE_NONUSBACKSLASH: return 86;
    case SDL_SCANCODE_F11: return 87;
    case SDL_SCANCODE_F12: return 88;
    case SDL_SCANCODE_F13: return 100;
    case SDL_SCANCODE_F14: return 101;
    case SDL_SCANCODE_F15: return 102;
    case SDL_SCANCODE_INTERNATIONAL2: return 112;
    case SDL_SCANCODE_INTERNATIONAL1: return 115;
    case SDL_SCANCODE_INTERNATIONAL4: return 121;
    case SDL_SCANCODE_INTERNATIONAL5: return 123;
    case SDL_SCANCODE_INTERNATIONAL3: return 125;
    case SDL_SCANCODE_KP_EQUALS: return 141;
    case SDL_SCANCODE_AUDIOPREV: return 144;
    case SDL_SCANCODE_STOP: return 149;
    case SDL_SCANCODE_AUDIONEXT: return 153;
    // Some keys that double another carry its code plus 128: keypad Enter is 28 + 128 = 156, right
    // Ctrl 29 + 128 = 157, and right Alt 56 + 128 = 184.
    case SDL_SCANCODE_KP_ENTER: return 156;
    case SDL_SCANCODE_RCTRL: return 157;
    case SDL_SCANCODE_AUDIOMUTE: return 160;
    case SDL_SCANCODE_MUTE: return 160;
    case SDL_SCANCODE_CALCULATOR: return 161;
    case SDL_SCANCODE_AUDIOPLAY: return 162;
    case SDL_SCANCODE_AUDIOSTOP: return 164;
    case SDL_SCANCODE_VOLUMEDOWN: return 174;
    case SDL_SCANCODE_VOLUMEUP: return 176;
    case SDL_SCANCODE_AC_HOME: return 178;
    case SDL_SCANCODE_KP_COMMA: return 179;
    case SDL_SCANCODE_KP_DIVIDE: return 181;
    case SDL_SCANCODE_PRINTSCREEN: return 183;
    case SDL_SCANCODE_SYSREQ: return 183;
    case SDL_SCANCODE_RALT: return 184;
    case SDL_SCANCODE_PAUSE: return 197;
    // The same offset links the navigation keys to the keypad: Home is keypad 7, 71 + 128 = 199,
    // and Delete is the keypad period, 83 + 128 = 211.
    case SDL_SCANCODE_HOME: return 199;
    case SDL_SCANCODE_UP: return 200;
    case SDL_SCANCODE_PAGEUP: return 201;
    case SDL_SCANCODE_LEFT: return 203;
    case SDL_SCANCODE_RIGHT: return 205;
    case SDL_SCANCODE_END: return 207;
    case SDL_SCANCODE_DOWN: return 208;
    case SDL_SCANCODE_PAGEDOWN: return 209;
    case SDL_SCANCODE_INSERT: return 210;
    case SDL_SCANCODE_DELETE: return 211;
    case SDL_SCANCODE_LGUI: return 219;
    case SDL_SCANCODE_RGUI: return 220;
    case SDL_SCANCODE_APPLICATION: return 221;
    case SDL_SCANCODE_POWER: return 222;
    case SDL_SCANCODE_SLEEP: return 223;
    case SDL_SCANCODE_AC_SEARCH: return 229;
    case SDL_SCANCODE_AC_BOOKMARKS: return 230;
    case SDL_SCANCODE_AC_REFRESH: return 231;
    case SDL_SCANCODE_AC_STOP: return 232;
    case SDL_SCANCODE_AC_FORWARD: return 233;
    case SDL_SCANCODE_AC_BACK: return 234;
    case SDL_SCANCODE_COMPUTER: return 235;
    case SDL_SCANCODE_MAIL: return 236;
    case SDL_SCANCODE_MEDIASELECT: return 237;
    // The input code tests for 0 and drops the key, so no real key may be given this value.
    default: return 0;
    }
}

// Returns the virtual-key code, or 0 for none. The position decides, not the user's layout: the
// key where a US keyboard has Q gives 'Q' even if it types another letter.
int virtualKeyFromScancode(int sc)
{
    if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z)
        return 'A' + (sc - SDL_SCANCODE_A);
    // Stops at 9: SDL_SCANCODE_0 follows it, and '1' + 9 would be ':', so 0 has its own case.
    if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9)
        return '1' + (sc - SDL_SCANCODE_1);
    if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F12)
        return 0x70 + (sc - SDL_SCANCODE_F1);
    // The codes go straight on from F12 at 0x7B, but SDL numbers F13 to F24 in a separate block,
    // so a second range is needed.
    if (sc >= SDL_SCANCODE_F13 && sc <= SDL_SCANCODE_F24)
        return 0x7C + (sc - SDL_SCANCODE_F13);
    // Keypad 0 has the code just below keypad 1 but follows 9 in SDL, so it is in the switch. Num
    // Lock has no influence: these keys give the digit codes even when it is off.
    if (sc >= SDL_SCANCODE_KP_1 && sc <= SDL_SCANCODE_KP_9)
        return 0x61 + (sc - SDL_SCANCODE_KP_1);
    switch (sc) {
    case SDL_SCANCODE_0: return '0';
    case SDL_SCANCODE_BACKSPACE: return 0x08;
    case SDL_SCANCODE_TAB: return 0x09;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER: return 0x0D;
    // Left and right are merged here; a handler that must tell them apart needs the scan codes, 42
    // and 54 for Shift.
    case SDL_SCANCODE_LSHIFT:
    case SDL_SCANCODE_RSHIFT: return 0x10;
    case SDL_SCANCODE_LCTRL:
    case SDL_SCANCODE_RCTRL: return 0x11;
    case SDL_SCANCODE_LALT:
    case SDL_SCANCODE_RALT: return 0x12;
    case SDL_SCANCODE_PAUSE: return 0x13;
    case SDL_SCANCODE_CAPSLOCK: return 0x14;
    case SDL_SCANCODE_ESCAPE: return 0x1B;
    case SDL_SCANCODE_SPACE: return 0x20;
    case SDL_SCANCODE_PAGEUP: return 0x21;
    case SDL_SCANCODE_PAGEDOWN: return 0x22;
    case SDL_SCANCODE_END: return 0x23;
    case SDL_SCANCODE_HOME: return 0x24;
    case SDL_SCANCODE_LEFT: return 0x25;
    case SDL_SCANCODE_UP: return 0x26;
    case SDL_SCANCODE_RIGHT: return 0x27;
    case SDL_SCANCODE_DOWN: return 0x28;
    case SDL_SCANCODE_PRINTSCREEN: return 0x2C;
    case SDL_SCANCODE_INSERT: return 0x2D;
    case SDL_SCANCODE_DELETE: return 0x2E;
    case SDL_SCANCODE_LGUI: return 0x5B;
    case SDL_SCANCODE_RGUI: return 0x5C;
    case SDL_SCANCODE_APPLICATION: return 0x5D;
    case SDL_SCANCODE_SLEEP: return 0x5F;
    case SDL_SCANCODE_KP_0: return 0x60;
    case SDL_SCANCODE_KP_MULTIPLY: return 0x6A;
    case SDL_SCANCODE_KP_PLUS: return 0x6B;
    case SDL_SCANCODE_KP_MINUS: return 0x6D;
    case SDL_SCANCODE_KP_PERIOD: return 0x6E;
    case SDL_SCANCODE_KP_DIVIDE: return 0x6F;
    case SDL_SCANCODE_NUMLOCKCLEAR: return 0x90;
    case SDL_SCANCODE_SCROLLLOCK: return 0x91;
    case SDL_SCANCODE_SEMICOLON: return 0xBA;
    case SDL_SCANCODE_EQUALS: return 0xBB;
    case SDL_SCANCODE_COMMA: return 0xBC;
    case SDL_SCANCODE_MINUS: return 0xBD;
    case SDL_SCANCODE_PERIOD: return 0xBE;
    case SDL_SCANCODE_SLASH: return 0xBF;
    case SDL_SCANCODE_GRAVE: return 0xC0;
    case SDL_SCANCODE_LEFTBRACKET: return 0xDB;
    case SDL_SCANCODE_BACKSLASH:
    case SDL_SCANCODE_NONUSHASH: return 0xDC;
    case SDL_SCANCODE_RIGHTBRACKET: return 0xDD;
    case SDL_SCANCODE_APOSTROPHE: return 0xDE;
    case SDL_SCANCODE_NONUSBACKSLASH: return 0xE2;
    default: return 0;
    }
}

} // namespace platform
