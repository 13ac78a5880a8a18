// KeyDecoder: the escape-sequence parser and the translation tables from terminal keys to BIOS
// key codes. See key_decoder.hpp for the contract.
#include "platform/key_decoder.hpp"

#include <array>

#include "platform/cp437.hpp"

namespace termello::platform {

namespace {

// Keys whose terminal forms carry modifiers; each has its BIOS code plain and with Shift, Ctrl
// and Alt. The BIOS gives a cursor key with Shift the same code as without (the toolkit learns of
// Shift from the event's flag).
enum class Special : std::uint8_t {
  kUp, kDown, kRight, kLeft, kHome, kEnd, kIns, kDel, kPgUp, kPgDn,
  kF1, kF2, kF3, kF4, kF5, kF6, kF7, kF8, kF9, kF10, kF11, kF12, kCount
};

struct Forms {
  KeyCode plain, shift, ctrl, alt;
};

constexpr std::array<Forms, static_cast<int>(Special::kCount)> kSpecialForms = [] {
  std::array<Forms, static_cast<int>(Special::kCount)> t{};
  t[0] = {key::kUp, key::kUp, key::kCtrlUp, key::kAltUp};
  t[1] = {key::kDown, key::kDown, key::kCtrlDown, key::kAltDown};
  t[2] = {key::kRight, key::kRight, key::kCtrlRight, key::kAltRight};
  t[3] = {key::kLeft, key::kLeft, key::kCtrlLeft, key::kAltLeft};
  t[4] = {key::kHome, key::kHome, key::kCtrlHome, key::kAltHome};
  t[5] = {key::kEnd, key::kEnd, key::kCtrlEnd, key::kAltEnd};
  t[6] = {key::kIns, key::kIns, key::kCtrlIns, key::kAltIns};
  t[7] = {key::kDel, key::kDel, key::kCtrlDel, key::kAltDel};
  t[8] = {key::kPgUp, key::kPgUp, key::kCtrlPgUp, key::kAltPgUp};
  t[9] = {key::kPgDn, key::kPgDn, key::kCtrlPgDn, key::kAltPgDn};
  for (int n = 1; n <= 10; ++n) t[9 + n] = {key::F(n), key::ShiftF(n), key::CtrlF(n), key::AltF(n)};
  t[20] = {key::kF11, key::kShiftF11, key::kCtrlF11, key::kAltF11};
  t[21] = {key::kF12, key::kShiftF12, key::kCtrlF12, key::kAltF12};
  return t;
}();

// Modifier bits as xterm encodes them (parameter = 1 + bits); Meta counts as Alt.
constexpr int kModShift = 1, kModAlt = 2, kModCtrl = 4, kModMeta = 8;

int ModBits(int param) { return param > 1 ? param - 1 : 0; }

// The BIOS code of a special key with xterm modifier bits; Alt wins over Ctrl over Shift, as on
// the PC keyboard.
KeyCode SpecialKey(Special k, int bits) {
  const Forms& f = kSpecialForms[static_cast<int>(k)];
  if (bits & (kModAlt | kModMeta)) return f.alt;
  if (bits & kModCtrl) return f.ctrl;
  if (bits & kModShift) return f.shift;
  return f.plain;
}

Special FKey(int n) { return static_cast<Special>(static_cast<int>(Special::kF1) + n - 1); }

// Parameters of a CSI sequence: numbers separated by ';' (sub-parameters after ':' are skipped).
struct Params {
  std::array<int, 4> value{};
  int count = 0;
  char prefix = 0;  // a private marker such as '<' or '?'
  int At(int i, int otherwise = 0) const { return i < count ? value[i] : otherwise; }
};

Params ParseParams(std::string_view s) {
  Params p;
  std::size_t i = 0;
  if (!s.empty() && (s[0] < '0' || s[0] > ';')) p.prefix = s[i++];
  if (i >= s.size()) return p;
  int current = 0;
  bool sub = false;
  for (; i <= s.size(); ++i) {
    const char c = i < s.size() ? s[i] : ';';
    if (c == ';') {
      if (p.count < static_cast<int>(p.value.size())) p.value[p.count] = current;
      ++p.count;
      current = 0;
      sub = false;
    } else if (c == ':') {
      sub = true;
    } else if (c >= '0' && c <= '9' && !sub) {
      if (current < 100000) current = current * 10 + (c - '0');
    }
  }
  if (p.count > static_cast<int>(p.value.size())) p.count = static_cast<int>(p.value.size());
  return p;
}

// Scan codes of the US PC keyboard for printable ASCII (0 where the table has none).
constexpr std::array<std::uint8_t, 128> kAsciiScan = [] {
  std::array<std::uint8_t, 128> t{};
  for (char c = 'a'; c <= 'z'; ++c) {
    t[static_cast<unsigned char>(c)] = key::LetterScan(c);
    t[static_cast<unsigned char>(c - 32)] = key::LetterScan(c);
  }
  const char* row = "1234567890-=";
  const char* shifted = "!@#$%^&*()_+";
  for (int i = 0; i < 12; ++i) {
    t[static_cast<unsigned char>(row[i])] = static_cast<std::uint8_t>(0x02 + i);
    t[static_cast<unsigned char>(shifted[i])] = static_cast<std::uint8_t>(0x02 + i);
  }
  constexpr struct {
    char plain, shift;
    std::uint8_t scan;
  } rest[] = {{'[', '{', 0x1A}, {']', '}', 0x1B}, {';', ':', 0x27}, {'\'', '"', 0x28},
              {'`', '~', 0x29}, {'\\', '|', 0x2B}, {',', '<', 0x33}, {'.', '>', 0x34},
              {'/', '?', 0x35}, {' ', ' ', 0x39}};
  for (const auto& r : rest) {
    t[static_cast<unsigned char>(r.plain)] = r.scan;
    t[static_cast<unsigned char>(r.shift)] = r.scan;
  }
  return t;
}();

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The BIOS code of Alt with a printable character; 0 when the PC keyboard has none.
KeyCode AltFor(char c) {
  if (IsLetter(c)) return key::Alt(c);
  if (IsDigit(c)) return key::AltDigit(c);
  if (c == '-') return key::kAltMinus;
  if (c == '=') return key::kAltEquals;
  return 0;
}

}  // namespace

TerminalFlavour FlavourForTerm(std::string_view term) {
  if (term == "linux") return TerminalFlavour::kLinuxConsole;
  if (term.substr(0, 4) == "rxvt") return TerminalFlavour::kRxvt;
  return TerminalFlavour::kXterm;
}

KeyCode KeyForAscii(std::uint8_t ch) {
  switch (ch) {
    case 0x00: return 0x0300;  // Ctrl+2 / Ctrl+Space
    case 0x08:
    case 0x7F: return key::kBackspace;
    case 0x09: return key::kTab;
    case 0x0A: return key::kCtrlEnter;
    case 0x0D: return key::kEnter;
    case 0x1B: return key::kEsc;
    case 0x1C: return 0x2B1C;  // Ctrl+Backslash
    case 0x1D: return 0x1B1D;  // Ctrl+]
    case 0x1E: return 0x071E;  // Ctrl+6
    case 0x1F: return 0x0C1F;  // Ctrl+-
    default: break;
  }
  if (ch >= 0x01 && ch <= 0x1A) return key::Ctrl(static_cast<char>('A' + ch - 1));
  if (ch < 0x80) return static_cast<KeyCode>((kAsciiScan[ch] << 8) | ch);
  return ch;
}

void KeyDecoder::PushKey(KeyCode code, bool shift) {
  InputEvent e;
  e.kind = EventKind::kKey;
  e.key = code;
  e.shift = shift;
  events_.push_back(e);
}

std::optional<InputEvent> KeyDecoder::Next() {
  if (events_.empty()) return std::nullopt;
  InputEvent e = events_.front();
  events_.pop_front();
  return e;
}

void KeyDecoder::Feed(std::string_view bytes, std::int64_t nowMs) {
  nowMs_ = nowMs;
  if (bytes.empty()) return;
  lastByteMs_ = nowMs;
  pending_.append(bytes);
  Decode(false);
}

bool KeyDecoder::Flush(std::int64_t nowMs) {
  if (pending_.empty() || nowMs - lastByteMs_ < kEscTimeoutMs) return false;
  nowMs_ = nowMs;
  Decode(true);
  return true;
}

int KeyDecoder::TimeoutMs(std::int64_t nowMs) const {
  if (pending_.empty()) return -1;
  const std::int64_t left = lastByteMs_ + kEscTimeoutMs - nowMs;
  return left > 0 ? static_cast<int>(left) : 0;
}

void KeyDecoder::Decode(bool final) {
  while (!pending_.empty()) {
    std::size_t used = 0;
    if (DecodeOne(used, final) == Step::kNeedMore) break;
    pending_.erase(0, used > 0 ? used : 1);
  }
  if (final) pending_.clear();
}

KeyDecoder::Step KeyDecoder::DecodeOne(std::size_t& used, bool final) {
  const auto b = static_cast<unsigned char>(pending_[0]);
  if (b == 0x1B) return DecodeEscape(used, final);
  if (b >= 0x80) return DecodeUtf8(used, final);
  used = 1;
  PushKey(KeyForAscii(b));
  return Step::kDone;
}

KeyDecoder::Step KeyDecoder::DecodeEscape(std::size_t& used, bool final) {
  if (pending_.size() < 2) {
    if (!final) return Step::kNeedMore;
    used = 1;
    PushKey(key::kEsc);
    return Step::kDone;
  }
  const char c = pending_[1];
  if (c == '[') {
    if (DecodeCsi(used) == Step::kDone) return Step::kDone;
    if (!final) return Step::kNeedMore;
    // A cut sequence: a bare ESC [ was Esc followed by '['; anything longer is dropped.
    if (pending_.size() == 2) {
      used = 1;
      PushKey(key::kEsc);
    } else {
      used = pending_.size();
    }
    return Step::kDone;
  }
  if (c == 'O') {
    if (DecodeSs3(used) == Step::kDone) return Step::kDone;
    if (!final) return Step::kNeedMore;
    // ESC O with nothing after it in time: the user typed Alt+O.
    used = pending_.size() == 2 ? 2 : pending_.size();
    if (pending_.size() == 2) PushKey(key::Alt('O'));
    return Step::kDone;
  }
  if (const KeyCode alt = AltFor(c); alt != 0) {
    used = 2;
    PushKey(alt);
    return Step::kDone;
  }
  // ESC before any other byte (another ESC included): Esc, and the byte stands for itself.
  used = 1;
  PushKey(key::kEsc);
  return Step::kDone;
}

KeyDecoder::Step KeyDecoder::DecodeCsi(std::size_t& used) {
  const std::string_view s = pending_;
  // The Linux console's F1..F5: ESC [ [ A..E.
  if (s.size() >= 3 && s[2] == '[') {
    if (s.size() < 4) return Step::kNeedMore;
    used = 4;
    if (s[3] >= 'A' && s[3] <= 'E') PushKey(SpecialKey(FKey(s[3] - 'A' + 1), 0));
    return Step::kDone;
  }
  // The old X10 mouse report: ESC [ M and three bytes.
  if (s.size() >= 3 && s[2] == 'M') {
    if (s.size() < 6) return Step::kNeedMore;
    used = 6;
    const int code = static_cast<unsigned char>(s[3]) - 32;
    const int x = static_cast<unsigned char>(s[4]) - 32;
    const int y = static_cast<unsigned char>(s[5]) - 32;
    Mouse(code, x, y, (code & 3) != 3);
    return Step::kDone;
  }
  constexpr std::size_t kLongest = 40;
  for (std::size_t i = 2; i < s.size(); ++i) {
    const auto b = static_cast<unsigned char>(s[i]);
    const bool rxvtSuffix = (b == '$' && i > 2);
    if ((b >= 0x40 && b <= 0x7E) || rxvtSuffix) {
      used = i + 1;
      DecodeCsiSequence(s.substr(2, i - 2), static_cast<char>(b));
      return Step::kDone;
    }
    if (b < 0x20 || b > 0x7E || i >= kLongest) {
      // Not a sequence after all (a cut one followed by a new key): drop what came before.
      used = i;
      return Step::kDone;
    }
  }
  return Step::kNeedMore;
}

KeyDecoder::Step KeyDecoder::DecodeSs3(std::size_t& used) {
  const std::string_view s = pending_;
  std::size_t i = 2;
  int mods = 0;
  // Old xterm and some others put the modifier between O and the final: ESC O 5 A.
  while (i < s.size() && IsDigit(s[i])) mods = mods * 10 + (s[i++] - '0');
  if (i >= s.size()) return Step::kNeedMore;
  used = i + 1;
  const char f = s[i];
  const int bits = ModBits(mods);
  auto special = [&](Special k, int modBits) { PushKey(SpecialKey(k, modBits), (modBits & kModShift) != 0); };
  switch (f) {
    case 'A': special(Special::kUp, bits); break;
    case 'B': special(Special::kDown, bits); break;
    case 'C': special(Special::kRight, bits); break;
    case 'D': special(Special::kLeft, bits); break;
    case 'H': special(Special::kHome, bits); break;
    case 'F': special(Special::kEnd, bits); break;
    case 'P': special(Special::kF1, bits); break;
    case 'Q': special(Special::kF2, bits); break;
    case 'R': special(Special::kF3, bits); break;
    case 'S': special(Special::kF4, bits); break;
    // rxvt: Ctrl with the cursor keys.
    case 'a': special(Special::kUp, kModCtrl); break;
    case 'b': special(Special::kDown, kModCtrl); break;
    case 'c': special(Special::kRight, kModCtrl); break;
    case 'd': special(Special::kLeft, kModCtrl); break;
    // The keypad in application mode.
    case 'M': PushKey(bits & kModCtrl ? key::kCtrlEnter : key::kEnter); break;
    case 'j': PushKey(KeyForAscii('*')); break;
    case 'k': PushKey(KeyForAscii('+')); break;
    case 'l': PushKey(KeyForAscii(',')); break;
    case 'm': PushKey(KeyForAscii('-')); break;
    case 'n': PushKey(KeyForAscii('.')); break;
    case 'o': PushKey(KeyForAscii('/')); break;
    case 'X': PushKey(KeyForAscii('=')); break;
    default:
      if (f >= 'p' && f <= 'y') PushKey(KeyForAscii(static_cast<std::uint8_t>('0' + (f - 'p'))));
      else if (static_cast<unsigned char>(f) < 0x20) {  // not SS3: a new key follows
        used = i;
        if (i == 2) PushKey(key::Alt('O'));
      }
      break;
  }
  return Step::kDone;
}

void KeyDecoder::DecodeCsiSequence(std::string_view params, char final) {
  const Params p = ParseParams(params);
  if (p.prefix == '<') {  // SGR mouse: CSI < b ; x ; y M|m
    if ((final == 'M' || final == 'm') && p.count >= 3) Mouse(p.At(0), p.At(1), p.At(2), final == 'M');
    return;
  }
  if (p.prefix != 0) return;  // replies and private forms are nothing the user typed

  auto special = [&](Special k, int modBits) { PushKey(SpecialKey(k, modBits), (modBits & kModShift) != 0); };
  // A key given by its character with modifiers (CSI c;m u and CSI 27;m;c ~).
  auto character = [&](int cp, int bits) {
    const bool ctrl = (bits & kModCtrl) != 0, alt = (bits & (kModAlt | kModMeta)) != 0;
    const bool shift = (bits & kModShift) != 0;
    switch (cp) {
      case 13: PushKey(ctrl ? key::kCtrlEnter : alt ? key::kAltEnter : key::kEnter, shift); return;
      case 9: PushKey(shift ? key::kShiftTab : ctrl ? key::kCtrlTab : alt ? key::kAltTab : key::kTab, shift); return;
      case 27: PushKey(alt ? key::kAltEsc : key::kEsc, shift); return;
      case 8:
      case 127: PushKey(ctrl ? key::kCtrlBackspace : alt ? key::kAltBackspace : key::kBackspace, shift); return;
      default: break;
    }
    if (cp < 0x80 && cp >= 0x20) {
      const char c = static_cast<char>(cp);
      if (alt) {
        if (const KeyCode k = AltFor(c); k != 0) PushKey(k, shift);
        return;
      }
      if (ctrl && IsLetter(c)) {
        PushKey(key::Ctrl(c), shift);
        return;
      }
      if (ctrl && c >= '@' && c <= '_') {
        PushKey(KeyForAscii(static_cast<std::uint8_t>(c - '@')), shift);
        return;
      }
      PushKey(KeyForAscii(static_cast<std::uint8_t>(shift && c >= 'a' && c <= 'z' ? c - 32 : c)), shift);
      return;
    }
    if (cp >= 0x80) {
      const int b = UnicodeToCp437(static_cast<char32_t>(cp));
      if (b >= 0) PushKey(static_cast<KeyCode>(b), shift);
    }
  };

  const int bits = ModBits(p.At(1, 1));
  switch (final) {
    case 'A': special(Special::kUp, bits); return;
    case 'B': special(Special::kDown, bits); return;
    case 'C': special(Special::kRight, bits); return;
    case 'D': special(Special::kLeft, bits); return;
    case 'H': special(Special::kHome, bits); return;
    case 'F': special(Special::kEnd, bits); return;
    case 'P': special(Special::kF1, bits); return;
    case 'Q': special(Special::kF2, bits); return;
    case 'R': special(Special::kF3, bits); return;
    case 'S': special(Special::kF4, bits); return;
    // rxvt: Shift with the cursor keys.
    case 'a': special(Special::kUp, kModShift); return;
    case 'b': special(Special::kDown, kModShift); return;
    case 'c': special(Special::kRight, kModShift); return;
    case 'd': special(Special::kLeft, kModShift); return;
    case 'Z': PushKey(key::kShiftTab, true); return;
    case 'u':
      if (p.count >= 1) character(p.At(0), bits);
      return;
    case '~':
    case '$':
    case '^':
    case '@':
      break;
    default:
      return;
  }

  // CSI n ~ and rxvt's CSI n $ (Shift), n ^ (Ctrl), n @ (Ctrl+Shift).
  int mods = bits;
  if (final == '$') mods |= kModShift;
  if (final == '^') mods |= kModCtrl;
  if (final == '@') mods |= kModCtrl | kModShift;
  const int n = p.At(0);
  if (n == 27 && final == '~') {  // xterm's modifyOtherKeys: CSI 27 ; m ; c ~
    if (p.count >= 3) character(p.At(2), ModBits(p.At(1, 1)));
    return;
  }
  switch (n) {
    case 1: case 7: special(Special::kHome, mods); return;
    case 4: case 8: special(Special::kEnd, mods); return;
    case 2: special(Special::kIns, mods); return;
    case 3: special(Special::kDel, mods); return;
    case 5: special(Special::kPgUp, mods); return;
    case 6: special(Special::kPgDn, mods); return;
    default: break;
  }
  if (n >= 11 && n <= 15) {
    special(FKey(n - 10), mods);
    return;
  }
  if (n >= 17 && n <= 21) {
    special(FKey(n - 11), mods);
    return;
  }
  // 23 and 24 are F11/F12 in xterm; rxvt and the Linux console send their Shift+F keys in the
  // numbers from 23 (rxvt: Shift+F1 = 23) or 25 (console: Shift+F1 = 25) on.
  constexpr int kShiftNumbers[] = {23, 24, 25, 26, 28, 29, 31, 32, 33, 34};
  int shifted = 0;
  for (int i = 0; i < 10; ++i)
    if (kShiftNumbers[i] == n) shifted = i + 1;
  if (shifted == 0) return;
  if (flavour_ == TerminalFlavour::kLinuxConsole) {
    if (shifted >= 3) special(FKey(shifted - 2), mods | kModShift);
    else special(shifted == 1 ? Special::kF11 : Special::kF12, mods);
    return;
  }
  if (flavour_ == TerminalFlavour::kXterm && shifted <= 2) {
    special(shifted == 1 ? Special::kF11 : Special::kF12, mods);
    return;
  }
  special(FKey(shifted), mods | kModShift);
}

KeyDecoder::Step KeyDecoder::DecodeUtf8(std::size_t& used, bool final) {
  const auto b0 = static_cast<unsigned char>(pending_[0]);
  const int extra = (b0 >= 0xF8) ? -1 : (b0 >= 0xF0) ? 3 : (b0 >= 0xE0) ? 2 : (b0 >= 0xC0) ? 1 : -1;
  if (extra < 0) {  // a stray continuation byte or no UTF-8 at all
    used = 1;
    return Step::kDone;
  }
  for (int k = 1; k <= extra; ++k) {
    if (static_cast<std::size_t>(k) >= pending_.size()) {
      if (!final) return Step::kNeedMore;
      used = pending_.size();  // cut off: dropped
      return Step::kDone;
    }
    if ((static_cast<unsigned char>(pending_[k]) & 0xC0) != 0x80) {
      used = static_cast<std::size_t>(k);  // broken: drop the lead, go on with the next key
      return Step::kDone;
    }
  }
  std::size_t i = 0;
  const char32_t cp = platform::DecodeUtf8(std::string_view(pending_).substr(0, extra + 1), i);
  used = i;
  // Overlong forms of ASCII are not characters the keyboard sends.
  if (cp < 0x80) return Step::kDone;
  const int b = UnicodeToCp437(cp);
  if (b >= 0) PushKey(static_cast<KeyCode>(b));
  return Step::kDone;
}

void KeyDecoder::Mouse(int code, int x, int y, bool press) {
  if (code & (32 | 64)) return;  // motion and wheel
  const int which = code & 3;
  std::uint8_t button = 0;
  if (which == 0) button = mouse::kLeft;
  else if (which == 2) button = mouse::kRight;
  else if (which == 3) button = lastButton_;  // X10 release names no button
  if (button == 0 || x < 1 || y < 1) return;
  InputEvent e;
  e.kind = press ? EventKind::kMouseDown : EventKind::kMouseUp;
  e.x = x;
  e.y = y;
  e.button = button;
  if (press) {
    lastButton_ = button;
    if (button == mouse::kLeft) {
      if (havePress_ && pressX_ == x && pressY_ == y && nowMs_ - pressMs_ <= kDoubleClickMs) {
        e.doubleClick = true;
        havePress_ = false;  // a third click starts a new pair
      } else {
        havePress_ = true;
        pressX_ = x;
        pressY_ = y;
        pressMs_ = nowMs_;
      }
    } else {
      havePress_ = false;
    }
  }
  events_.push_back(e);
}

}  // namespace termello::platform
