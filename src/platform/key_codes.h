/*
 * Names the numbers that identify keys by position, as compile-time constants with no state or
 * behaviour. Layout lookups return them in a key press and use them as indexes into a table of
 * what each key types, so a changed value would point at another key's character. The numbers
 * follow no alphabetical or numeric order and have gaps, so a key's code has to come from its name
 * and not from arithmetic on a neighbour's.
 */
#pragma once

namespace platform {

// The Mac's virtual key codes: where a key sits on the keyboard, whatever it types. Letters and
// punctuation are named after the US ANSI layout. Backends translate their own codes into these.
namespace key_code {

// Zero is a real key here, so a lookup needs another way than 0 to say that it found nothing; the
// ones in keyboard_layouts.cpp return an empty optional.
inline constexpr int a = 0;
inline constexpr int s = 1;
inline constexpr int d = 2;
inline constexpr int f = 3;
inline constexpr int h = 4;
inline constexpr int g = 5;
inline constexpr int z = 6;
inline constexpr int x = 7;
inline constexpr int c = 8;
inline constexpr int v = 9;
// A key that ISO keyboards have and the US ANSI layout lacks. Its code still lies in the main
// block, so a character it types in the current layout can be found.
inline constexpr int isoSection = 10;
inline constexpr int b = 11;
inline constexpr int q = 12;
inline constexpr int w = 13;
inline constexpr int e = 14;
inline constexpr int r = 15;
inline constexpr int y = 16;
inline constexpr int t = 17;
// The digit row doesn't count up: digit1 + 4 is 22, which is the 6 key, while 5 is 23.
inline constexpr int digit1 = 18;
inline constexpr int digit2 = 19;
inline constexpr int digit3 = 20;
inline constexpr int digit4 = 21;
inline constexpr int digit6 = 22;
inline constexpr int digit5 = 23;
inline constexpr int equal = 24;
inline constexpr int digit9 = 25;
inline constexpr int digit7 = 26;
inline constexpr int minus = 27;
inline constexpr int digit8 = 28;
inline constexpr int digit0 = 29;
inline constexpr int rightBracket = 30;
inline constexpr int o = 31;
inline constexpr int u = 32;
inline constexpr int leftBracket = 33;
inline constexpr int i = 34;
inline constexpr int p = 35;
inline constexpr int returnKey = 36;
inline constexpr int l = 37;
inline constexpr int j = 38;
inline constexpr int quote = 39;
inline constexpr int k = 40;
inline constexpr int semicolon = 41;
inline constexpr int backslash = 42;
inline constexpr int comma = 43;
inline constexpr int slash = 44;
inline constexpr int n = 45;
inline constexpr int m = 46;
inline constexpr int period = 47;
inline constexpr int tab = 48;
inline constexpr int space = 49;
inline constexpr int grave = 50;
inline constexpr int deleteKey = 51; // backspace
// The main-block search for a character stops just before this code, so it covers 0 to 52.
inline constexpr int escape = 53;
// Command, Shift, Option and Control have separate codes for each side; the names without a side
// are the left keys.
inline constexpr int rightCommand = 54;
inline constexpr int command = 55;
inline constexpr int shift = 56;
inline constexpr int capsLock = 57;
inline constexpr int option = 58;
inline constexpr int control = 59;
inline constexpr int rightShift = 60;
inline constexpr int rightOption = 61;
inline constexpr int rightControl = 62;
inline constexpr int function = 63;
inline constexpr int f17 = 64;
inline constexpr int keypadDecimal = 65;
inline constexpr int keypadMultiply = 67;
inline constexpr int keypadPlus = 69;
inline constexpr int keypadClear = 71;
inline constexpr int volumeUp = 72;
inline constexpr int volumeDown = 73;
inline constexpr int mute = 74;
inline constexpr int keypadDivide = 75;
inline constexpr int keypadEnter = 76;
inline constexpr int keypadMinus = 78;
inline constexpr int f18 = 79;
inline constexpr int f19 = 80;
inline constexpr int keypadEquals = 81;
// The run breaks after 7: keypad0 + 8 is 90, which is F20, while the keypad's 8 is 91.
inline constexpr int keypad0 = 82;
inline constexpr int keypad1 = 83;
inline constexpr int keypad2 = 84;
inline constexpr int keypad3 = 85;
inline constexpr int keypad4 = 86;
inline constexpr int keypad5 = 87;
inline constexpr int keypad6 = 88;
inline constexpr int keypad7 = 89;
inline constexpr int f20 = 90;
inline constexpr int keypad8 = 91;
inline constexpr int keypad9 = 92;
inline constexpr int f5 = 96;
inline constexpr int f6 = 97;
inline constexpr int f7 = 98;
inline constexpr int f3 = 99;
inline constexpr int f8 = 100;
inline constexpr int f9 = 101;
inline constexpr int f11 = 103;
inline constexpr int f13 = 105;
inline constexpr int f16 = 106;
inline constexpr int f14 = 107;
inline constexpr int f10 = 109;
inline constexpr int f12 = 111;
inline constexpr int f15 = 113;
inline constexpr int help = 114;
inline constexpr int home = 115;
inline constexpr int pageUp = 116;
inline constexpr int forwardDelete = 117;
inline constexpr int f4 = 118;
inline constexpr int end = 119;
inline constexpr int f2 = 120;
inline constexpr int pageDown = 121;
inline constexpr int f1 = 122;
inline constexpr int leftArrow = 123;
inline constexpr int rightArrow = 124;
inline constexpr int downArrow = 125;
inline constexpr int upArrow = 126;

} // namespace key_code

} // namespace platform
