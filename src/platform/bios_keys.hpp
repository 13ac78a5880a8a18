// Keys as 16-bit BIOS codes (scan code << 8 | character), the form every layer above the
// terminal works with. The terminal layer translates terminal input into these.
#pragma once

#include <cstdint>

namespace termello::platform {

using KeyCode = std::uint16_t;

namespace key {
inline constexpr KeyCode kEsc = 0x011B;
inline constexpr KeyCode kEnter = 0x1C0D;
inline constexpr KeyCode kCtrlEnter = 0x1C0A;
inline constexpr KeyCode kTab = 0x0F09;
inline constexpr KeyCode kShiftTab = 0x0F00;
inline constexpr KeyCode kBackspace = 0x0E08;
inline constexpr KeyCode kSpace = 0x3920;

inline constexpr KeyCode kF1 = 0x3B00;  // F1..F10: 0x3B00..0x4400
inline constexpr KeyCode kShiftF1 = 0x5400;  // ..0x5D00
inline constexpr KeyCode kCtrlF1 = 0x5E00;   // ..0x6700
inline constexpr KeyCode kAltF1 = 0x6800;    // ..0x7100
constexpr KeyCode F(int n) { return static_cast<KeyCode>(kF1 + ((n - 1) << 8)); }
constexpr KeyCode ShiftF(int n) { return static_cast<KeyCode>(kShiftF1 + ((n - 1) << 8)); }
constexpr KeyCode CtrlF(int n) { return static_cast<KeyCode>(kCtrlF1 + ((n - 1) << 8)); }
constexpr KeyCode AltF(int n) { return static_cast<KeyCode>(kAltF1 + ((n - 1) << 8)); }

inline constexpr KeyCode kHome = 0x4700;
inline constexpr KeyCode kUp = 0x4800;
inline constexpr KeyCode kPgUp = 0x4900;
inline constexpr KeyCode kLeft = 0x4B00;
inline constexpr KeyCode kRight = 0x4D00;
inline constexpr KeyCode kEnd = 0x4F00;
inline constexpr KeyCode kDown = 0x5000;
inline constexpr KeyCode kPgDn = 0x5100;
inline constexpr KeyCode kIns = 0x5200;
inline constexpr KeyCode kDel = 0x5300;
inline constexpr KeyCode kCtrlLeft = 0x7300;
inline constexpr KeyCode kCtrlRight = 0x7400;
inline constexpr KeyCode kCtrlEnd = 0x7500;
inline constexpr KeyCode kCtrlPgDn = 0x7600;
inline constexpr KeyCode kCtrlHome = 0x7700;
inline constexpr KeyCode kCtrlPgUp = 0x8400;
inline constexpr KeyCode kCtrlUp = 0x8D00;
inline constexpr KeyCode kCtrlDown = 0x9100;
inline constexpr KeyCode kCtrlIns = 0x9200;
inline constexpr KeyCode kCtrlDel = 0x9300;
inline constexpr KeyCode kCtrlTab = 0x9400;
inline constexpr KeyCode kAltHome = 0x9700;
inline constexpr KeyCode kAltUp = 0x9800;
inline constexpr KeyCode kAltPgUp = 0x9900;
inline constexpr KeyCode kAltLeft = 0x9B00;
inline constexpr KeyCode kAltRight = 0x9D00;
inline constexpr KeyCode kAltEnd = 0x9F00;
inline constexpr KeyCode kAltDown = 0xA000;
inline constexpr KeyCode kAltPgDn = 0xA100;
inline constexpr KeyCode kAltIns = 0xA200;
inline constexpr KeyCode kAltDel = 0xA300;
inline constexpr KeyCode kAltTab = 0xA500;
inline constexpr KeyCode kAltEsc = 0x0100;
inline constexpr KeyCode kAltEnter = 0x1C00;
inline constexpr KeyCode kAltBackspace = 0x0E00;
inline constexpr KeyCode kCtrlBackspace = 0x0E7F;

// F11 and F12 of the enhanced keyboard, plain and with Shift, Ctrl, Alt.
inline constexpr KeyCode kF11 = 0x8500, kF12 = 0x8600;
inline constexpr KeyCode kShiftF11 = 0x8700, kShiftF12 = 0x8800;
inline constexpr KeyCode kCtrlF11 = 0x8900, kCtrlF12 = 0x8A00;
inline constexpr KeyCode kAltF11 = 0x8B00, kAltF12 = 0x8C00;

// Alt with a key of the digit row: Alt+1..Alt+9, Alt+0 are 0x7800..0x8100, then Alt+- and Alt+=.
inline constexpr KeyCode kAltMinus = 0x8200;
inline constexpr KeyCode kAltEquals = 0x8300;
constexpr KeyCode AltDigit(char d) {
  return static_cast<KeyCode>(d == '0' ? 0x8100 : 0x7800 + ((d - '1') << 8));
}

// Scan code of a letter key on the PC keyboard (US positions, as the BIOS numbers them).
constexpr std::uint8_t LetterScan(char c) {
  constexpr std::uint8_t scans[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                      0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                      0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};
  if (c >= 'a' && c <= 'z') return scans[c - 'a'];
  if (c >= 'A' && c <= 'Z') return scans[c - 'A'];
  return 0;
}
// Ctrl+letter: scan << 8 | (1..26).
constexpr KeyCode Ctrl(char c) {
  const char up = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
  return static_cast<KeyCode>((LetterScan(up) << 8) | (up - 'A' + 1));
}
// Alt+letter: scan << 8 | 0.
constexpr KeyCode Alt(char c) { return static_cast<KeyCode>(LetterScan(c) << 8); }
// The low byte of a key: its character (0 for extended keys).
constexpr std::uint8_t CharOf(KeyCode k) { return static_cast<std::uint8_t>(k & 0xFF); }
constexpr std::uint8_t ScanOf(KeyCode k) { return static_cast<std::uint8_t>(k >> 8); }
}  // namespace key

}  // namespace termello::platform
