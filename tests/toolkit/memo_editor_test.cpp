// The memo editor on the headless screen: typing and line breaks in the memo form (CR LF, 0x1A,
// zeros), the full buffer at exactly its room, texts loaded longer than the room, word wrap,
// cursor keys, read-only mode, the status text on the frame and the end keys.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "platform/bios_keys.hpp"
#include "platform/cp437.hpp"
#include "toolkit/frame.hpp"
#include "toolkit/memo_editor.hpp"
#include "toolkit/screen_fixture.hpp"
#include "toolkit/status.hpp"

namespace termello::toolkit {
namespace {

namespace key = platform::key;
using platform::Cp437;
using Bytes = std::vector<std::uint8_t>;

Bytes Buffer(std::string_view text, std::size_t size) {
  Bytes b(size, 0);
  std::copy(text.begin(), text.end(), b.begin());
  return b;
}

class MemoEditorTest : public testing::ScreenFixture {
 protected:
  void SetUp() override {
    ScreenFixture::SetUp();
    ASSERT_EQ(memo.Init(kInside, kDoubleFrame), status::kOk);
    memo.SetHeader(" Bemerkungen ");
    memo.errorProc = [this](std::string_view m) { errors.emplace_back(m); };
  }
  std::string Row(int y) { return Text(kInside.x1, kInside.y1 + y - 1, kInside.Width()); }

  static constexpr Rect kInside{10, 8, 19, 11};  // 10 columns, 4 lines
  MemoEditor memo;
  std::vector<std::string> errors;
};

TEST_F(MemoEditorTest, TypedLinesAreStoredWithCrLfAndTheEndMark) {
  Bytes buf(128, 0);
  Term().Type("Hallo\rWelt").Key(key::kEsc);
  EXPECT_EQ(memo.Edit(buf), kCmdQuit);
  EXPECT_EQ(buf, Buffer("Hallo\r\nWelt\x1A", 128));
  EXPECT_TRUE(memo.Modified());
  EXPECT_EQ(memo.Length(), 11u);
}

TEST_F(MemoEditorTest, LoadReadsUpToTheEndMarkOrAZeroByte) {
  memo.Load(Buffer("eins\r\nzwei\x1A" "Rest", 32));
  EXPECT_EQ(memo.Lines(), (std::vector<std::string>{"eins", "zwei"}));
  memo.Load(Bytes(128, 0));  // a new record's comments
  EXPECT_EQ(memo.Lines(), std::vector<std::string>{""});
  EXPECT_EQ(memo.Memo(), Buffer("\x1A", 128));
  memo.Load(Buffer("a\rb\nc", 8));  // lone CR and LF are characters and go back unchanged
  EXPECT_EQ(memo.Lines(), std::vector<std::string>{"a\rb\nc"});
  EXPECT_EQ(memo.Memo(), Buffer("a\rb\nc\x1A", 8));
}

TEST_F(MemoEditorTest, BufferIsFullAtExactlyItsRoom) {
  // 16 bytes: room for 14 bytes of text, the end mark and a spare zero.
  Bytes buf(16, 0);
  Term().Type("abcdefghijklm")  // 13 bytes
      .Key(key::kEnter)         // 15 would not fit
      .Type("n")                // 14: exactly the room
      .Type("o")                // 15: refused
      .Key(key::kIns).Key(key::kCtrlHome).Type("X")  // overtype does not grow: allowed
      .Key(key::kEsc);
  memo.Edit(buf);
  EXPECT_EQ(errors, (std::vector<std::string>(2, Cp437("Editierpuffer ist voll").str())));
  EXPECT_EQ(buf, Buffer("Xbcdefghijklmn\x1A", 16));
  EXPECT_EQ(memo.Length(), memo.Room());
}

TEST_F(MemoEditorTest, ATextLoadedLongerThanItsRoomIsKeptAndMayOnlyShrink) {
  const Bytes full = Buffer("0123456789abcdef", 16);  // no end mark: all 16 bytes are text
  Bytes buf = full;
  Term().Type("x").Key(key::kEsc);
  memo.Edit(buf);
  EXPECT_EQ(buf, full);  // never cut
  EXPECT_EQ(errors.size(), 1u);
  Term().Key(key::kCtrlEnd).Key(key::kBackspace).Key(key::kEsc);
  memo.Edit(buf);
  EXPECT_EQ(buf, Buffer("0123456789abcde\x1A", 16));  // 15 bytes and the end mark
}

TEST_F(MemoEditorTest, LongLinesWrapAtTheWindowWidthButStayOneLine) {
  Bytes buf(128, 0);
  Term().Type("eins zwei drei vierfuenfsechs").Key(key::kEsc);
  memo.Edit(buf);
  EXPECT_EQ(buf, Buffer("eins zwei drei vierfuenfsechs\x1A", 128));
  memo.Load(buf);
  memo.Win().Draw();
  Term().Key(key::kCtrlEnd).Key(key::kEsc);
  memo.Run();
  EXPECT_EQ(Row(1), "eins zwei ");
  EXPECT_EQ(Row(2), "drei      ");
  EXPECT_EQ(Row(3), "vierfuenfs");  // a word wider than the window is cut at the width
  EXPECT_EQ(Row(4), "echs      ");
  EXPECT_EQ(memo.Line(), 4);
  EXPECT_EQ(memo.Column(), 5);
}

TEST_F(MemoEditorTest, CursorKeysAndJoiningLines) {
  Bytes buf = Buffer("abc\r\ndefgh\r\ni\x1A", 64);
  Term()
      .Key(key::kEnd).Key(key::kDown)  // column 3 of "defgh"
      .Type("X")                       // "defXgh"
      .Key(key::kDown)                 // "i" is shorter: its end
      .Key(key::kUp).Key(key::kHome)   // start of "defXgh"
      .Key(key::kBackspace)            // joins: "abcdefXgh"
      .Key(key::kCtrlEnd).Key(key::kDel)  // nothing after the end
      .Key(key::Ctrl('Y'))                // deletes the line "i"
      .Key(key::kEsc);
  memo.Edit(buf);
  EXPECT_EQ(memo.Lines(), std::vector<std::string>{"abcdefXgh"});
  EXPECT_EQ(buf, Buffer("abcdefXgh\x1A", 64));
}

TEST_F(MemoEditorTest, AClickPutsTheCursorWhereTheTextIs) {
  Bytes buf = Buffer("abc\r\ndef\x1A", 32);
  memo.Load(buf);
  memo.Win().Draw();
  Term()
      .Click(kInside.x1 + 1, kInside.y1 + 1).Type("X")  // line 2, column 2
      .Click(kInside.x1 + 8, kInside.y1).Type("Y")      // behind the end of line 1
      .Click(kInside.x1, kInside.y1 + 3).Type("Z")      // below the text: nothing moves
      .Key(key::kEsc);
  memo.Run();
  EXPECT_EQ(memo.Lines(), (std::vector<std::string>{"abcYZ", "dXef"}));
}

TEST_F(MemoEditorTest, PageKeysScrollAWindowOfText) {
  std::string text;
  for (char c = 'A'; c <= 'J'; ++c) text += std::string(1, c) + "\r\n";
  text += "K";
  Bytes buf = Buffer(text, 64);
  memo.Load(buf);
  memo.Win().Draw();
  Term().Key(key::kPgDn).Key(key::kPgDn).Key(key::kEsc);
  memo.Run();
  EXPECT_EQ(memo.Line(), 9);
  EXPECT_EQ(Row(1)[0], 'H');  // the window cannot scroll past the last line
  EXPECT_EQ(Row(2)[0], 'I');
  Term().Key(key::kPgUp).Key(key::kCtrlPgDn).Key(key::kEsc);
  memo.Run();
  EXPECT_EQ(memo.Line(), 11);
  EXPECT_EQ(Row(4)[0], 'K');
}

TEST_F(MemoEditorTest, ReadOnlyShowsAndScrollsButRefusesChanges) {
  const Bytes original = Buffer("Nur\r\nlesen\x1A", 32);
  Bytes buf = original;
  memo.SetReadOnly(true);
  const int bells = Term().Bells();
  Term()
      .Type("x").Key(key::kEnter).Key(key::kDel).Key(key::Ctrl('Y'))
      .Key(key::kDown).Key(key::kEnd).Key(key::kBackspace)
      .Key(key::kEsc);
  memo.Edit(buf);
  EXPECT_EQ(buf, original);
  EXPECT_FALSE(memo.Modified());
  EXPECT_EQ(Term().Bells(), bells + 5);
  EXPECT_TRUE(errors.empty());
  EXPECT_EQ(memo.Line(), 2);
  EXPECT_EQ(memo.Column(), 6);
}

TEST_F(MemoEditorTest, StatusTextOnTheBottomFrameLine) {
  memo.statusColumn = 11;
  memo.statusText = [](const MemoEditor& m) {
    return "Z" + std::to_string(m.Line()) + "S" + std::to_string(m.Column()) + " " +
           std::to_string(m.Length() * 100 / m.Room()) + "%";
  };
  std::vector<std::string> seen;
  memo.Commands().hooks.keyPressed = [&] {
    seen.push_back(Text(11, kInside.y2 + 1, 10));  // up to the corner
    return Input().EventWaiting();
  };
  Bytes buf(16, 0);
  Term().Type("ab\rc").Key(key::kEsc);
  memo.Edit(buf);
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.front(), "Z1S1 0%\xCD\xCD\xBC");
  EXPECT_EQ(seen.back(), "Z2S2 35%\xCD\xBC");  // 5 of 14 bytes
  EXPECT_FALSE(memo.Win().Shown());           // Run drew it and took it away
}

TEST_F(MemoEditorTest, CallerExitKeysEndItAndTheCallerKeepsOrDropsTheText) {
  ASSERT_TRUE(memo.Commands().Add(kCmdDone, key::kCtrlEnter));
  const Bytes original = Buffer("alt\x1A", 32);
  memo.Load(original);
  Term().Type("neu").Key(key::kCtrlEnter);
  EXPECT_EQ(memo.Run(), kCmdDone);
  EXPECT_EQ(memo.Memo(), Buffer("neualt\x1A", 32));  // typed in front: nothing is replaced
  memo.Load(original);
  Term().Type("weg").Key(key::kEsc);
  EXPECT_EQ(memo.Run(), kCmdQuit);  // the caller decides: here it keeps the original
  EXPECT_EQ(memo.Memo(), Buffer("wegalt\x1A", 32));
}

TEST(MemoText, AnyBufferGoesBackAsItCameUpToItsTextEnd) {
  std::mt19937 rng(20240501);
  for (int round = 0; round < 2000; ++round) {
    const std::size_t size = 1 + rng() % 40;
    Bytes in(size);
    // Mostly letters and line breaks, now and then an end mark or a zero.
    for (auto& b : in) {
      const unsigned r = rng() % 20;
      b = r == 0 ? 0x1A : r == 1 ? 0 : r < 5 ? 0x0D : r < 8 ? 0x0A : 'a' + r;
    }
    const MemoText t = MemoText::FromBuffer(in);
    Bytes out(size, 0xEE);
    ASSERT_TRUE(t.ToBuffer(out)) << "round " << round;
    const std::size_t n = t.Length();
    ASSERT_TRUE(std::equal(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(n), in.begin()))
        << "round " << round;
    if (n < size) {
      ASSERT_EQ(out[n], 0x1A) << "round " << round;
    }
    for (std::size_t i = n + 1; i < size; ++i) ASSERT_EQ(out[i], 0) << "round " << round;
    ASSERT_EQ(MemoText::FromBuffer(out).lines, t.lines) << "round " << round;
  }
}

TEST_F(MemoEditorTest, RandomKeysKeepTheTextWithinItsRoomAndTheCursorInTheWindow) {
  const platform::KeyCode keys[] = {
      key::kEnter, key::kBackspace, key::kDel, key::kLeft, key::kRight, key::kUp, key::kDown,
      key::kHome, key::kEnd, key::kPgUp, key::kPgDn, key::kCtrlHome, key::kCtrlEnd,
      key::kCtrlLeft, key::kCtrlRight, key::Ctrl('Y'), key::kIns};
  for (unsigned seed = 1; seed <= 20; ++seed) {
    std::mt19937 rng(seed);
    for (int i = 0; i < 400; ++i) {
      if (rng() % 3 == 0) Term().Key(keys[rng() % std::size(keys)]);
      else Term().Type(std::string(1, rng() % 4 == 0 ? ' ' : static_cast<char>('a' + rng() % 26)));
    }
    Term().Key(key::kEsc);
    bool cursorOutside = false;
    memo.Commands().hooks.keyPressed = [&] {
      const auto c = TheScreen().Cursor();
      if (!kInside.Contains(c.x, c.y)) cursorOutside = true;
      return Input().EventWaiting();
    };
    Bytes buf(40, 0);
    memo.Edit(buf);
    EXPECT_FALSE(cursorOutside) << "seed " << seed;
    EXPECT_LE(memo.Length(), memo.Room()) << "seed " << seed;
    EXPECT_EQ(MemoText::FromBuffer(buf).lines, memo.Lines()) << "seed " << seed;
    EXPECT_GE(memo.Line(), 1);
    EXPECT_GE(memo.Column(), 1);
    EXPECT_LE(memo.Column(), kInside.Width()) << "seed " << seed;
  }
}

}  // namespace
}  // namespace termello::toolkit
