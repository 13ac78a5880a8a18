// KeyDecoder: terminal byte sequences to BIOS key codes and mouse events.
#include "platform/key_decoder.hpp"

#include "support/headless_terminal.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace termello::platform {
namespace {

// Everything the decoder makes of the bytes, fed at once at time 0 and flushed afterwards.
std::vector<InputEvent> DecodeAll(KeyDecoder& d, const std::string& bytes, std::int64_t at = 0) {
  d.Feed(bytes, at);
  // This is the earliest time at which held bytes are given up. Without the flush, an ESC at the
  // end of the bytes would stay held and be missing from the result.
  d.Flush(at + KeyDecoder::kEscTimeoutMs);
  std::vector<InputEvent> out;
  while (auto e = d.Next()) out.push_back(*e);
  return out;
}

// An event of another kind is reported as a failure, but its key still goes into the list, so the
// comparison that follows shows where it stood.
std::vector<KeyCode> Keys(const std::vector<InputEvent>& events) {
  std::vector<KeyCode> out;
  for (const auto& e : events) {
    EXPECT_EQ(e.kind, EventKind::kKey);
    out.push_back(e.key);
  }
  return out;
}

// Keys are compared as text so that a mismatch prints readable codes: 0x1E61 and 0x2C5A become
// "1E61 2C5A ".
std::string Hex(const std::vector<KeyCode>& keys) {
  std::string s;
  // A four-digit code takes six bytes: the digits, the space and the terminating null.
  char buf[8];
  for (KeyCode k : keys) {
    std::snprintf(buf, sizeof buf, "%04X ", k);
    s += buf;
  }
  return s;
}

struct Case {
  const char* what;
  std::string bytes;
  std::vector<KeyCode> keys;
  // The same bytes can mean different keys: ESC [ 25 ~ is Shift+F3 for rxvt but Shift+F1 on the
  // Linux console. Rows that name no flavour are decoded as xterm.
  TerminalFlavour flavour = TerminalFlavour::kXterm;
};

// In a key code the high byte is the scan code and the low byte the character: "a" is 0x1E61,
// where 0x61 is the letter. Characters that come from UTF-8 have no scan code here, so "ä" is just
// 0x84.
const std::vector<Case>& KeyCases() {
  using namespace key;
  // Some literals are split, as in "\x1b" "b", because a hex escape takes in every hex digit that
  // follows it; "\x1bb" would be a single escape. The table is built on the first call and then
  // shared by the tests that walk it.
  static const std::vector<Case> cases = {
      // Plain characters and controls.
      {"letters with scan codes", "aZ", {0x1E61, 0x2C5A}},
      {"digits and space", "1 0", {0x0231, 0x3920, 0x0B30}},
      {"US punctuation", "-=[];',./\\`", {0x0C2D, 0x0D3D, 0x1A5B, 0x1B5D, 0x273B, 0x2827, 0x332C, 0x342E, 0x352F, 0x2B5C, 0x2960}},
      {"shifted punctuation", "!?+", {0x0221, 0x353F, 0x0D2B}},
      {"CR is Enter, LF is Ctrl+Enter", "\r\n", {kEnter, kCtrlEnter}},
      {"Tab, Backspace both ways", "\t\x7f\x08", {kTab, kBackspace, kBackspace}},
      {"Ctrl+letters", "\x01\x0b\x04\x11\x19\x03\x1a\x13", {Ctrl('A'), Ctrl('K'), Ctrl('D'), Ctrl('Q'), Ctrl('Y'), Ctrl('C'), Ctrl('Z'), Ctrl('S')}},
      {"Ctrl+K Ctrl+D as two keys", "\x0b\x04", {0x250B, 0x2004}},
      // UTF-8 to CP437.
      {"umlauts", "äöüÄÖÜß", {0x84, 0x94, 0x81, 0x8E, 0x99, 0x9A, 0xE1}},
      {"guillemets, root, arrow, box", "«»√↑─", {0xAE, 0xAF, 0xFB, 0x18, 0xC4}},
      {"no CP437 byte: dropped", "a€b😀c", {0x1E61, 0x3062, 0x2E63}},
      {"invalid UTF-8 dropped", "\xc3(\xff" "a", {0x0A28, 0x1E61}},
      {"overlong ASCII dropped", "\xc0\xbc", {}},
      // Cursor keys.
      {"CSI arrows", "\x1b[A\x1b[B\x1b[C\x1b[D", {kUp, kDown, kRight, kLeft}},
      {"SS3 arrows", "\x1bOA\x1bOB\x1bOC\x1bOD", {kUp, kDown, kRight, kLeft}},
      {"Home/End CSI and SS3", "\x1b[H\x1b[F\x1bOH\x1bOF", {kHome, kEnd, kHome, kEnd}},
      {"Ctrl+arrows", "\x1b[1;5A\x1b[1;5B\x1b[1;5C\x1b[1;5D", {kCtrlUp, kCtrlDown, kCtrlRight, kCtrlLeft}},
      {"Alt+arrows", "\x1b[1;3A\x1b[1;3D", {kAltUp, kAltLeft}},
      {"Shift+arrows keep their code", "\x1b[1;2A\x1b[1;2C", {kUp, kRight}},
      {"Ctrl+Shift is Ctrl", "\x1b[1;6D", {kCtrlLeft}},
      {"Ctrl+Home/End", "\x1b[1;5H\x1b[1;5F", {kCtrlHome, kCtrlEnd}},
      {"old xterm SS3 modifier", "\x1bO5C", {kCtrlRight}},
      {"rxvt Ctrl and Shift arrows", "\x1bOa\x1bOd\x1b[b", {kCtrlUp, kCtrlLeft, kDown}},
      // CSI n ~.
      {"Home End Ins Del", "\x1b[1~\x1b[7~\x1b[4~\x1b[8~\x1b[2~\x1b[3~", {kHome, kHome, kEnd, kEnd, kIns, kDel}},
      {"PgUp PgDn", "\x1b[5~\x1b[6~", {kPgUp, kPgDn}},
      {"Ctrl+PgUp/PgDn", "\x1b[5;5~\x1b[6;5~", {kCtrlPgUp, kCtrlPgDn}},
      {"rxvt Ctrl+PgUp/PgDn", "\x1b[5^\x1b[6^", {kCtrlPgUp, kCtrlPgDn}},
      {"Ctrl+Del, Alt+Ins", "\x1b[3;5~\x1b[2;3~", {kCtrlDel, kAltIns}},
      // Function keys.
      {"F1-F4 SS3", "\x1bOP\x1bOQ\x1bOR\x1bOS", {F(1), F(2), F(3), F(4)}},
      {"F1-F5 VT220", "\x1b[11~\x1b[12~\x1b[13~\x1b[14~\x1b[15~", {F(1), F(2), F(3), F(4), F(5)}},
      {"F6-F10", "\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~", {F(6), F(7), F(8), F(9), F(10)}},
      {"F11 F12 in xterm", "\x1b[23~\x1b[24~", {kF11, kF12}},
      {"Linux console F1-F5", "\x1b[[A\x1b[[B\x1b[[C\x1b[[D\x1b[[E", {F(1), F(2), F(3), F(4), F(5)}, TerminalFlavour::kLinuxConsole},
      {"xterm Shift/Ctrl/Alt F1", "\x1b[1;2P\x1b[1;5P\x1b[1;3P", {ShiftF(1), CtrlF(1), AltF(1)}},
      {"xterm modified F7 F9 F10", "\x1b[18;2~\x1b[20;2~\x1b[21;3~\x1b[21;2~", {ShiftF(7), ShiftF(9), AltF(10), ShiftF(10)}},
      {"Ctrl+F1, Alt+F1 as the browser binds them", "\x1b[1;5P\x1b[1;3P", {0x5E00, 0x6800}},
      {"SS3 with modifier", "\x1bO2R", {ShiftF(3)}},
      {"rxvt $ ^ @ suffixes", "\x1b[18$\x1b[11^\x1b[21@", {ShiftF(7), CtrlF(1), CtrlF(10)}},
      {"rxvt Shift+F keys", "\x1b[23~\x1b[25~\x1b[31~\x1b[34~", {ShiftF(1), ShiftF(3), ShiftF(7), ShiftF(10)}, TerminalFlavour::kRxvt},
      {"console Shift+F keys", "\x1b[25~\x1b[33~\x1b[34~", {ShiftF(1), ShiftF(7), ShiftF(8)}, TerminalFlavour::kLinuxConsole},
      // Tab, Enter forms.
      {"CSI Z Shift+Tab", "\x1b[Z", {kShiftTab}},
      {"CSI u Ctrl+Enter", "\x1b[13;5u", {kCtrlEnter}},
      {"modifyOtherKeys Ctrl+Enter", "\x1b[27;5;13~", {kCtrlEnter}},
      {"CSI u Enter, Shift+Tab, Ctrl+K", "\x1b[13u\x1b[9;2u\x1b[107;5u", {kEnter, kShiftTab, Ctrl('K')}},
      {"keypad Enter", "\x1bOM", {kEnter}},
      // Alt.
      {"Alt+letter", "\x1b" "b\x1b" "B\x1bx", {Alt('B'), Alt('B'), Alt('X')}},
      {"Alt+digit", "\x1b" "1\x1b" "0", {0x7800, 0x8100}},
      {"ESC + other char is Esc then the char", "\x1b!", {kEsc, 0x0221}},
      {"ESC ESC is two Escs", "\x1b\x1b", {kEsc, kEsc}},
      {"ESC then umlaut", "\x1b\xc3\xa4", {kEsc, 0x84}},
      // Odd and broken input.
      {"unknown CSI dropped whole", "\x1b[?1;2c\x1b[200~a", {0x1E61}},
      {"focus reports ignored", "\x1b[I\x1b[O", {}},
      {"cut CSI before a new key", "\x1b[1;\x1b[A", {kUp}},
      {"lone ESC at the end", "a\x1b", {0x1E61, kEsc}},
      {"ESC [ alone at the end", "\x1b[", {kEsc, 0x1A5B}},
      {"ESC O alone at the end is Alt+O", "\x1bO", {Alt('O')}},
  };
  return cases;
}

TEST(KeyDecoderTest, TranslatesEveryTerminalForm) {
  for (const Case& c : KeyCases()) {
    // A fresh decoder for each row keeps bytes held from one row out of the next.
    KeyDecoder d(c.flavour);
    EXPECT_EQ(Hex(Keys(DecodeAll(d, c.bytes))), Hex(c.keys)) << c.what;
    EXPECT_FALSE(d.Holding()) << c.what;
  }
}

// A terminal may hand a sequence over in pieces; cut at every place, the result is the same as
// long as the pieces follow each other within the Esc timeout.
TEST(KeyDecoderTest, SequencesSplitAcrossFeedsDecodeTheSame) {
  for (const Case& c : KeyCases()) {
    // The cut falls at each inner byte boundary, so it also splits UTF-8 characters and separates
    // ESC from what follows. Rows of a single byte have no such place and are passed over.
    for (std::size_t cut = 1; cut < c.bytes.size(); ++cut) {
      KeyDecoder d(c.flavour);
      d.Feed(c.bytes.substr(0, cut), 100);
      // The timeout is 20 ms, so this flush 10 ms after the first piece and the second piece at
      // 115 both come in time. A timeout of 10 ms or less would end the first piece here.
      d.Flush(110);  // within the timeout: nothing may be finished early
      const auto events = DecodeAll(d, c.bytes.substr(cut), 115);
      EXPECT_EQ(Hex(Keys(events)), Hex(c.keys)) << c.what << ", cut after " << cut;
    }
  }
}

// The ESC arrives at 1000 and falls due at 1020: 5 ms are left at 1015, a flush at 1019 does
// nothing, and one at 1020 turns it into a key.
TEST(KeyDecoderTest, LoneEscWaitsOnlyTheShortTimeout) {
  KeyDecoder d;
  d.Feed("\x1b", 1000);
  EXPECT_FALSE(d.HasEvent());
  EXPECT_TRUE(d.Holding());
  EXPECT_EQ(d.TimeoutMs(1000), KeyDecoder::kEscTimeoutMs);
  EXPECT_EQ(d.TimeoutMs(1015), 5);
  EXPECT_FALSE(d.Flush(1019));
  EXPECT_FALSE(d.HasEvent());
  // An overdue wait is 0, not negative, because -1 stands for nothing being held. Asking about
  // 1030 changes nothing: the ESC is still there for the flush at 1020.
  EXPECT_EQ(d.TimeoutMs(1030), 0);
  EXPECT_TRUE(d.Flush(1020));
  ASSERT_TRUE(d.HasEvent());
  EXPECT_EQ(d.Next()->key, key::kEsc);
  EXPECT_FALSE(d.Holding());
  EXPECT_EQ(d.TimeoutMs(1030), -1);
}

TEST(KeyDecoderTest, EscFollowedLaterByALetterIsNotAlt) {
  KeyDecoder d;
  d.Feed("\x1b", 0);
  // By 25 the timeout has passed, so Esc is already a key of its own when "x" comes. Fed together,
  // the two bytes would be Alt+X.
  d.Flush(25);
  d.Feed("x", 200);
  std::vector<KeyCode> keys;
  while (auto e = d.Next()) keys.push_back(e->key);
  EXPECT_EQ(Hex(keys), Hex({key::kEsc, 0x2D78}));
}

TEST(KeyDecoderTest, CutSequenceIsDroppedAfterTheTimeout) {
  KeyDecoder d;
  d.Feed("\x1b[1;5", 0);
  // Flush returns true although no event comes of it: it tells that held bytes were settled, not
  // that a key is ready. A sequence cut after its parameters is dropped, whereas a bare ESC [
  // becomes the two keys Esc and "[".
  EXPECT_TRUE(d.Flush(30));
  EXPECT_FALSE(d.HasEvent());
  d.Feed("A", 40);  // the rest arriving late is a plain key
  EXPECT_EQ(d.Next()->key, 0x1E41);
}

TEST(KeyDecoderTest, CutUtf8WaitsAndIsDroppedWhenNothingFollows) {
  KeyDecoder d;
  d.Feed("\xc3", 0);
  EXPECT_TRUE(d.Holding());
  d.Feed("\x9c", 5);
  EXPECT_EQ(d.Next()->key, 0x9A);  // Ü
  // These are the first two bytes of a three-byte character. The flush comes 30 ms later, so the
  // timeout covers cut characters as well as escape sequences.
  d.Feed("\xe2\x94", 10);
  d.Flush(40);
  EXPECT_FALSE(d.HasEvent());
  EXPECT_FALSE(d.Holding());
}

TEST(KeyDecoderTest, ShiftIsFlaggedWhereTheCodeDoesNotShowIt) {
  KeyDecoder d;
  // The modifier parameter is 1 plus the sum of Shift 1, Alt 2 and Ctrl 4, so 2 is Shift and 6 is
  // Ctrl+Shift. Shift+Up has the same code as Up, which leaves the flag as the only difference.
  const auto events = DecodeAll(d, "\x1b[1;2A\x1b[A\x1b[1;6D");
  ASSERT_EQ(events.size(), 3u);
  EXPECT_TRUE(events[0].shift);
  EXPECT_FALSE(events[1].shift);
  EXPECT_TRUE(events[2].shift);
  EXPECT_EQ(events[2].key, key::kCtrlLeft);
}

TEST(KeyDecoderTest, FlavourFollowsTerm) {
  EXPECT_EQ(FlavourForTerm("linux"), TerminalFlavour::kLinuxConsole);
  EXPECT_EQ(FlavourForTerm("rxvt-unicode-256color"), TerminalFlavour::kRxvt);
  // A terminal of neither special kind is treated as xterm.
  EXPECT_EQ(FlavourForTerm("tmux-256color"), TerminalFlavour::kXterm);
  EXPECT_EQ(FlavourForTerm(""), TerminalFlavour::kXterm);
}

// --- mouse ---

struct MouseExpect {
  EventKind kind;
  // Cells count from 1, as they do in the terminal's reports.
  int x, y;
  std::uint8_t button;
  bool doubleClick;
};

void ExpectMouse(const std::vector<InputEvent>& got, const std::vector<MouseExpect>& want, const char* what) {
  // The sizes must agree before the loop, which indexes both lists by the length of the first. A
  // failure leaves only this helper, and the caller goes on with its next case.
  ASSERT_EQ(got.size(), want.size()) << what;
  for (std::size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].kind, want[i].kind) << what << " #" << i;
    EXPECT_EQ(got[i].x, want[i].x) << what << " #" << i;
    EXPECT_EQ(got[i].y, want[i].y) << what << " #" << i;
    EXPECT_EQ(got[i].button, want[i].button) << what << " #" << i;
    EXPECT_EQ(got[i].doubleClick, want[i].doubleClick) << what << " #" << i;
  }
}

TEST(KeyDecoderTest, SgrMouseReports) {
  // Here these names are event kinds, not the cursor keys that KeyCases uses.
  constexpr auto kDown = EventKind::kMouseDown, kUp = EventKind::kMouseUp;
  struct MouseCase {
    const char* what;
    std::string bytes;
    std::vector<MouseExpect> events;
  };
  // An SGR report gives button, column and row, then M for a press or m for a release. Button
  // values add 16 for Ctrl, 32 for motion and 64 for the wheel, so 16 is still a left press. The
  // old form sends each number plus 32 as one byte: "!" is 33, so cell 1, and "#" is 35, so 3, a
  // release that names no button and is expected here as the left one.
  const MouseCase cases[] = {
      {"left press and release", "\x1b[<0;12;5M\x1b[<0;12;5m", {{kDown, 12, 5, mouse::kLeft, false}, {kUp, 12, 5, mouse::kLeft, false}}},
      {"right button", "\x1b[<2;80;25M\x1b[<2;80;25m", {{kDown, 80, 25, mouse::kRight, false}, {kUp, 80, 25, mouse::kRight, false}}},
      {"modifier bits are ignored", "\x1b[<16;3;4M", {{kDown, 3, 4, mouse::kLeft, false}}},
      {"motion, wheel and middle ignored", "\x1b[<32;5;5M\x1b[<64;5;5M\x1b[<65;5;5M\x1b[<1;5;5M", {}},
      {"old X10 report", "\x1b[M !!\x1b[M#!!", {{kDown, 1, 1, mouse::kLeft, false}, {kUp, 1, 1, mouse::kLeft, false}}},
      {"position 0 is not on the screen", "\x1b[<0;0;3M", {}},
  };
  for (const auto& c : cases) {
    KeyDecoder d;
    ExpectMouse(DecodeAll(d, c.bytes), c.events, c.what);
  }
}

TEST(KeyDecoderTest, DoubleClickIsSecondLeftPressOnTheSameCellInTime) {
  struct Click {
    std::int64_t at;
    int x, y, button;
  };
  struct DoubleCase {
    const char* what;
    std::vector<Click> clicks;
    std::vector<bool> doubles;  // per press
  };
  // A gap of 400 ms still counts and 401 does not. A completed double click uses up both presses,
  // so a third one 100 ms later is single again. A right press in between breaks the pair even
  // though the two left presses are close enough in time and place.
  const DoubleCase cases[] = {
      {"in time", {{0, 10, 3, 0}, {400, 10, 3, 0}}, {false, true}},
      {"too late", {{0, 10, 3, 0}, {401, 10, 3, 0}}, {false, false}},
      {"other cell", {{0, 10, 3, 0}, {100, 11, 3, 0}}, {false, false}},
      {"third press starts anew", {{0, 10, 3, 0}, {100, 10, 3, 0}, {200, 10, 3, 0}}, {false, true, false}},
      {"right press between", {{0, 10, 3, 0}, {50, 10, 3, 2}, {100, 10, 3, 0}}, {false, false, false}},
      {"right presses never double", {{0, 10, 3, 2}, {50, 10, 3, 2}}, {false, false}},
  };
  for (const auto& c : cases) {
    KeyDecoder d;
    std::vector<bool> got;
    for (const Click& k : c.clicks) {
      const std::string b = std::to_string(k.button);
      const std::string at = ";" + std::to_string(k.x) + ";" + std::to_string(k.y);
      d.Feed("\x1b[<" + b + at + "M", k.at);
      // Each press is followed by its release, so a release between two presses must not break the
      // pair.
      d.Feed("\x1b[<" + b + at + "m", k.at + 10);
      // The queue is emptied after each click, so the decoder has to remember the earlier press
      // itself, after its event has been taken.
      while (auto e = d.Next())
        if (e->kind == EventKind::kMouseDown) got.push_back(e->doubleClick);
    }
    EXPECT_EQ(got, c.doubles) << c.what;
  }
}

TEST(KeyDecoderTest, MouseAndKeysInterleave) {
  KeyDecoder d;
  // The "b" directly after the report must come out as a key: the M ends an SGR report, whereas
  // the old ESC [ M form takes three more bytes.
  const auto events = DecodeAll(d, "a\x1b[<0;2;3Mb\x1b[<0;2;3m\r");
  ASSERT_EQ(events.size(), 5u);
  EXPECT_EQ(events[0].key, 0x1E61);
  EXPECT_EQ(events[1].kind, EventKind::kMouseDown);
  EXPECT_EQ(events[2].key, 0x3062);
  EXPECT_EQ(events[3].kind, EventKind::kMouseUp);
  EXPECT_EQ(events[4].key, key::kEnter);
}

// Screen tests script their keys with the headless terminal's KeyForChar; a key table that
// binds what those scripts give must also match what a real terminal gives, so the two agree on
// every byte a user can type (punctuation too: "." is 0x342E from the keyboard, never 0x002E).
TEST(KeyDecoderTest, ScriptedKeysAreTheKeysATerminalGives) {
  // Bytes in this range are whole characters by themselves, so none waits for a continuation byte.
  for (int ch = 0x01; ch <= 0x7E; ++ch) {
    if (ch == 0x1B) continue;  // a lone Esc is held for its timeout; covered above
    KeyDecoder d(TerminalFlavour::kXterm);
    const std::string bytes(1, static_cast<char>(ch));
    // The expected list holds exactly one key, so a byte that gives no key or two fails as well.
    EXPECT_EQ(Hex(Keys(DecodeAll(d, bytes))), Hex({KeyForChar(static_cast<std::uint8_t>(ch))}))
        << "byte " << ch;
  }
}

}  // namespace
}  // namespace termello::platform
