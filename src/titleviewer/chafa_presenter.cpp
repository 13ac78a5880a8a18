// The chafa canvas of the VGA screen.
#include "titleviewer/chafa_presenter.hpp"

#include <chafa.h>
#include <langinfo.h>

#include <cstdlib>
#include <string_view>
#include <vector>

#include "platform/terminal_locale.hpp"
#include "platform/terminfo_colours.hpp"

// Renders the VGA frame through libchafa into one string of terminal bytes. The constructor
// detects the terminal and fixes the output choice; Frame then only applies that choice, building
// and freeing its chafa objects on each call. The terminal info is held for the presenter's whole
// life because printing a canvas needs its sequences.
extern char** environ;

namespace termello::titleviewer {

namespace {

// The caller owns the returned reference; the presenter gives it back in its destructor.
ChafaTermInfo* DetectTermInfo() { return chafa_term_db_detect(chafa_term_db_get_default(), environ); }

ChafaPixelMode PixelModeOf(PixelProtocol p) {
  switch (p) {
    case PixelProtocol::kSixels: return CHAFA_PIXEL_MODE_SIXELS;
    case PixelProtocol::kKitty: return CHAFA_PIXEL_MODE_KITTY;
    case PixelProtocol::kIterm2: return CHAFA_PIXEL_MODE_ITERM2;
    // Symbols leave the switch and share the return below, which also serves as the fallback for
    // an unexpected value.
    case PixelProtocol::kSymbols: break;
  }
  return CHAFA_PIXEL_MODE_SYMBOLS;
}

ChafaCanvasMode CanvasModeOf(SymbolColours c) {
  switch (c) {
    case SymbolColours::kTrueColour: return CHAFA_CANVAS_MODE_TRUECOLOR;
    // The 240 fixed colours of a 256-colour terminal: the first 16 are often redefined by themes.
    case SymbolColours::k256: return CHAFA_CANVAS_MODE_INDEXED_240;
    case SymbolColours::k16: return CHAFA_CANVAS_MODE_INDEXED_16;
    case SymbolColours::k8: return CHAFA_CANVAS_MODE_INDEXED_8;
    case SymbolColours::kTwoTone: break;
  }
  return CHAFA_CANVAS_MODE_FGBG;
}

// Takes a row and column counted from 0, while the terminal counts from 1: (0, 0) gives "1;1H".
std::string CursorTo(int row, int column) {
  return "\x1b[" + std::to_string(row + 1) + ";" + std::to_string(column + 1) + "H";
}

}  // namespace

TerminalAbilities DetectAbilities(ChafaTermInfo* info) {
  TerminalAbilities a;
  a.kitty = chafa_term_info_have_seq(info, CHAFA_TERM_SEQ_BEGIN_KITTY_IMMEDIATE_IMAGE_V1);
  a.iterm2 = chafa_term_info_have_seq(info, CHAFA_TERM_SEQ_BEGIN_ITERM2_IMAGE);
  a.sixels = chafa_term_info_have_seq(info, CHAFA_TERM_SEQ_BEGIN_SIXELS);
  a.directColour = chafa_term_info_have_seq(info, CHAFA_TERM_SEQ_SET_COLOR_FGBG_DIRECT);
  a.indexed256 = chafa_term_info_have_seq(info, CHAFA_TERM_SEQ_SET_COLOR_FGBG_256);
  a.indexed16 = chafa_term_info_have_seq(info, CHAFA_TERM_SEQ_SET_COLOR_FGBG_16);
  // getenv gives null for an unset variable, which must not be assigned to a string; the field
  // then keeps its initial value.
  if (const char* c = std::getenv("COLORTERM")) a.colorterm = c;
  a.colours = platform::TerminfoColours();
  // Reads the codeset of the current locale, so the locale must be set up before a presenter is
  // constructed, as main does.
  a.utf8 = platform::IsUtf8Codeset(nl_langinfo(CODESET));
  return a;
}

// info_ is declared before choice_ and so is initialised first; swapping the members would hand
// DetectAbilities an unset pointer.
ChafaPresenter::ChafaPresenter() : info_(DetectTermInfo()), choice_(ChooseOutput(DetectAbilities(info_))) {}

// A choice made elsewhere may need sequences the detected terminal lacks: the fallback's plain
// ANSI sequences fill them in.
ChafaPresenter::ChafaPresenter(const OutputChoice& choice) : info_(DetectTermInfo()), choice_(choice) {
  ChafaTermInfo* fallback = chafa_term_db_get_fallback_info(chafa_term_db_get_default());
  // Supplementing adds only sequences that info_ lacks, so those detected for the real terminal
  // keep priority.
  chafa_term_info_supplement(info_, fallback);
  chafa_term_info_unref(fallback);
}

ChafaPresenter::~ChafaPresenter() {
  if (info_ != nullptr) chafa_term_info_unref(info_);
}

std::string ChafaPresenter::Frame(const Vga& vga, const Placement& at) const {
  // The frame holds one byte per pixel and RGBA needs four, hence the factor here and in the row
  // stride below.
  std::vector<std::uint8_t> rgba(Vga::kFrameBytes * 4);
  vga.ToRgba(rgba.data());

  ChafaCanvasConfig* config = chafa_canvas_config_new();
  // The geometry counts character cells, while the cell geometry in the next call gives the pixels
  // of one cell.
  chafa_canvas_config_set_geometry(config, at.columns, at.rows);
  chafa_canvas_config_set_cell_geometry(config, at.cellWidth, at.cellHeight);
  chafa_canvas_config_set_pixel_mode(config, PixelModeOf(choice_.protocol));
  chafa_canvas_config_set_canvas_mode(config, CanvasModeOf(choice_.colours));
  ChafaSymbolMap* symbols = chafa_symbol_map_new();
  // Block shapes or ASCII characters, never both; the blank is added to either set.
  const int shapes = choice_.blocks ? CHAFA_SYMBOL_TAG_BLOCK : CHAFA_SYMBOL_TAG_ASCII;
  chafa_symbol_map_add_by_tags(symbols, static_cast<ChafaSymbolTags>(shapes | CHAFA_SYMBOL_TAG_SPACE));
  chafa_canvas_config_set_symbol_map(config, symbols);
  ChafaCanvas* canvas = chafa_canvas_new(config);
  chafa_canvas_draw_all_pixels(canvas, CHAFA_PIXEL_RGBA8_UNASSOCIATED, rgba.data(), Vga::kWidth, Vga::kHeight,
                               Vga::kWidth * 4);
  GString* printed = chafa_canvas_print(canvas, info_);
  // A view into the GString, not a copy: it must be fully appended to out before g_string_free
  // below.
  const std::string_view body(printed->str, printed->len);

  // The terminal is cleared to black, then each row of the mosaic goes to its own place (or
  // the picture of a protocol to its top left corner).
  std::string out = "\x1b[0m\x1b[2J";
  if (choice_.protocol == PixelProtocol::kSymbols) {
    int row = 0;
    std::size_t start = 0;
    // Splits the mosaic at its newlines and positions each row itself, because a bare newline
    // would not return to column at.left. For "A\nB" the second search finds no newline, so B is
    // taken to the end and the loop stops. The row limit drops anything after at.rows lines, such
    // as the empty piece behind a final newline.
    while (start <= body.size() && row < at.rows) {
      const std::size_t end = body.find('\n', start);
      const std::string_view line = body.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
      out += CursorTo(at.top + row, at.left);
      out += line;
      ++row;
      if (end == std::string_view::npos) break;
      start = end + 1;
    }
  } else {
    // A protocol's picture is a single byte stream that must not be split at newlines, so it is
    // sent whole.
    out += CursorTo(at.top, at.left);
    out += body;
  }
  // Keeps the last cell's colours from staying in force for later output.
  out += "\x1b[0m";

  g_string_free(printed, TRUE);
  chafa_canvas_unref(canvas);
  chafa_symbol_map_unref(symbols);
  chafa_canvas_config_unref(config);
  return out;
}

}  // namespace termello::titleviewer
