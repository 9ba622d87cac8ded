/*
 * Turns a program's terminal output into PC text cells, and keys and clicks into the bytes a
 * terminal would send, with libvterm doing the emulation. Feed drives the parser, which reports
 * mode changes and outgoing bytes through two callbacks; cells are not pushed but read on demand
 * by Image, Unmapped and DrawnOutsideTheScreen. Replies to status queries and encoded input share
 * one buffer, output_, so the encoders cut off their own bytes and leave earlier replies for
 * TakeReplies. Image gives an attribute even where none fits, so exact looks are proved by Image
 * and Unmapped together.
 */
#include "tests/e2e/emulated_screen.h"

#include <vterm.h>

#include <algorithm>
#include <utility>

#include "textui/console/console_device.h"

using namespace console;
using namespace test_support;

// libvterm hands back the pointer the constructor registered as user, and friendship lets these
// functions write the private state. The class cannot be copied, so the pointer stays good for as
// long as vt_ lives.
struct EmulatedScreenCallbacks {
  static int Property(VTermProp property, VTermValue* value, void* user) {
    auto* screen = static_cast<EmulatedScreen*>(user);
    if (property == VTERM_PROP_ALTSCREEN) screen->alternateScreen_ = value->boolean != 0;
    if (property == VTERM_PROP_CURSORVISIBLE) screen->cursorVisible_ = value->boolean != 0;
    if (property == VTERM_PROP_MOUSE) {
      screen->mouseReported_ = value->number != VTERM_PROP_MOUSE_NONE;
      // Latched, so that a program which turns the mouse on and off again still leaves a trace.
      screen->mouseEverReported_ = screen->mouseEverReported_ || screen->mouseReported_;
    }
    return 1;
  }
  static void Output(const char* bytes, std::size_t length, void* user) {
    static_cast<EmulatedScreen*>(user)->output_.append(bytes, length);
  }
};

namespace {

// libvterm keeps a pointer to this table, so it needs static storage. Damage and cursor moves go
// unheard because cells and cursor are read when asked for.
constexpr VTermScreenCallbacks ScreenCallbacks = {
    .damage = nullptr,
    .moverect = nullptr,
    .movecursor = nullptr,
    .settermprop = EmulatedScreenCallbacks::Property,
    .bell = nullptr,
    .resize = nullptr,
    .sb_pushline = nullptr,
    .sb_popline = nullptr,
};

// ANSI colour order to PC order: red and blue trade places, and so do yellow (brown) and cyan.
constexpr int PcColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

struct CellAttribute {
  int attribute = 0;
  std::string unmapped;  // empty when the cell has a PC attribute
};

// A terminal colour as a PC colour 0-15; -1 when it has none. The default colours stand for the
// PC's light grey on black.
int PcColourOf(const VTermColor& colour, bool foreground) {
  if (foreground ? VTERM_COLOR_IS_DEFAULT_FG(&colour) : VTERM_COLOR_IS_DEFAULT_BG(&colour)) return foreground ? 7 : 0;
  if (!VTERM_COLOR_IS_INDEXED(&colour) || colour.indexed.idx > 15) return -1;
  const int index = colour.indexed.idx;
  // The low three bits are reordered and the bright bit stays: index 9 is 8 + 1, which gives 8 | 4
  // = 12, light red.
  return PcColour[index & 7] | (index & 8);
}

CellAttribute AttributeOf(const VTermScreenCell& cell) {
  CellAttribute result;
  int fg = PcColourOf(cell.fg, true), bg = PcColourOf(cell.bg, false);
  // libvterm leaves the two colours of a reversed cell unswapped. Blue on grey, reversed:
  // background 7 becomes foreground 7, foreground 4 becomes PC background 1, together 0x17.
  if (cell.attrs.reverse) {
    // Reversed, the default foreground colours the background and the other way round.
    fg = VTERM_COLOR_IS_DEFAULT_BG(&cell.bg) ? 0 : PcColourOf(cell.bg, true);
    bg = VTERM_COLOR_IS_DEFAULT_FG(&cell.fg) ? 7 : PcColourOf(cell.fg, false);
  }
  if (fg < 0 || bg < 0) result.unmapped = "a colour outside the 16 of the PC";
  else if (bg > 7) result.unmapped = "a bright background";
  else if (cell.attrs.underline || cell.attrs.italic || cell.attrs.strike || cell.attrs.font)
    result.unmapped = "underline, italic, strike-out or another font";
  if (cell.attrs.bold) fg |= 8;
  // A missing colour, -1, masks to 15 or 7 and a bright background loses its top bit, so the value
  // fits a byte even when unmapped is set. Blinking grey on red is 7 | 4 << 4 | 0x80 = 0xC7.
  result.attribute = (fg & 15) | ((bg & 7) << 4) | (cell.attrs.blink ? 0x80 : 0);
  return result;
}

}  // namespace

// Members are initialised in the order of their declaration, so rows_ and columns_ must stay
// declared before vt_, which is made from them. The lower bound of 80x25 keeps every cell that
// Image reads inside the terminal.
EmulatedScreen::EmulatedScreen(int rows, int columns)
    : rows_(std::max(rows, ScreenRows)), columns_(std::max(columns, ScreenColumns)), vt_(vterm_new(rows_, columns_)) {
  vterm_set_utf8(vt_, 1);
  vterm_output_set_callback(vt_, EmulatedScreenCallbacks::Output, this);
  VTermScreen* screen = vterm_obtain_screen(vt_);
  vterm_screen_set_callbacks(screen, &ScreenCallbacks, this);
  // Without a second buffer, what a program draws on the alternate screen would overwrite the main
  // one.
  vterm_screen_enable_altscreen(screen, 1);
  // Bold reads as bright, as an eight-colour terminal shows it.
  vterm_state_set_bold_highbright(vterm_obtain_state(vt_), 1);
  // The reset reports the initial modes through Property, so the callbacks are registered before
  // it.
  vterm_screen_reset(screen, 1);
}

EmulatedScreen::~EmulatedScreen() { vterm_free(vt_); }

void EmulatedScreen::Feed(std::string_view output) { vterm_input_write(vt_, output.data(), output.size()); }

ScreenImage EmulatedScreen::Image() const {
  ScreenImage image;
  const VTermScreen* screen = vterm_obtain_screen(vt_);
  for (int row = 0; row < ScreenRows; ++row) {
    image.glyphs[row].assign(ScreenColumns, U' ');
    for (int column = 0; column < ScreenColumns; ++column) {
      VTermScreenCell cell{};
      vterm_screen_get_cell(screen, VTermPos{row, column}, &cell);
      // An erased cell holds no character: a blank.
      if (cell.chars[0] != 0 && cell.chars[0] != 0xFFFFFFFFu) image.glyphs[row][column] = cell.chars[0];
      image.attributes[row][column] = static_cast<std::uint8_t>(AttributeOf(cell).attribute);
    }
  }
  VTermPos cursor{};
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &cursor);
  // libvterm counts from 0, the image from 1. For a hidden cursor the fields keep what a new
  // ScreenImage holds.
  if (cursorVisible_) {
    image.cursorColumn = cursor.col + 1;
    image.cursorRow = cursor.row + 1;
  }
  return image;
}

std::vector<std::string> EmulatedScreen::Unmapped() const {
  std::vector<std::string> cells;
  const VTermScreen* screen = vterm_obtain_screen(vt_);
  for (int row = 0; row < ScreenRows; ++row)
    for (int column = 0; column < ScreenColumns; ++column) {
      VTermScreenCell cell{};
      vterm_screen_get_cell(screen, VTermPos{row, column}, &cell);
      // Image keeps chars[0] alone, so a combining mark would be lost there without notice. One
      // cell can add two lines, this one and one for its looks.
      if (cell.chars[1] != 0 && cell.chars[0] != 0)
        cells.push_back("cell (" + std::to_string(column + 1) + ", " + std::to_string(row + 1) +
                        ") combines characters");
      const CellAttribute attribute = AttributeOf(cell);
      if (!attribute.unmapped.empty())
        cells.push_back("cell (" + std::to_string(column + 1) + ", " + std::to_string(row + 1) + ") has " +
                        attribute.unmapped);
    }
  return cells;
}

std::vector<std::string> EmulatedScreen::DrawnOutsideTheScreen() const {
  std::vector<std::string> cells;
  const VTermScreen* screen = vterm_obtain_screen(vt_);
  // On a 30x100 terminal this visits columns 81-100 of the first 25 rows and the whole of the last
  // five; at 80x25 it visits nothing.
  for (int row = 0; row < rows_; ++row)
    for (int column = row < ScreenRows ? ScreenColumns : 0; column < columns_; ++column) {
      VTermScreenCell cell{};
      vterm_screen_get_cell(screen, VTermPos{row, column}, &cell);
      const bool blank = cell.chars[0] == 0 || cell.chars[0] == U' ' || cell.chars[0] == 0xFFFFFFFFu;
      // A reversed blank is painted in the default foreground colour, so it does show.
      if (blank && VTERM_COLOR_IS_DEFAULT_BG(&cell.bg) && !cell.attrs.reverse) continue;
      cells.push_back("cell (" + std::to_string(column + 1) + ", " + std::to_string(row + 1) + ") shows " +
                      (blank ? "a colour" : "a character"));
    }
  return cells;
}

std::string EmulatedScreen::EncodeKey(Key key) {
  // In the order of Key.
  static constexpr VTermKey VTermKeys[KeyCount] = {
      VTERM_KEY_ENTER, VTERM_KEY_ESCAPE, VTERM_KEY_BACKSPACE,
      VTERM_KEY_TAB,   VTERM_KEY_UP,     VTERM_KEY_DOWN,
      VTERM_KEY_LEFT,  VTERM_KEY_RIGHT,  VTERM_KEY_HOME,
      VTERM_KEY_END,   VTERM_KEY_PAGEUP, VTERM_KEY_PAGEDOWN,
      VTERM_KEY_INS,   VTERM_KEY_DEL,    static_cast<VTermKey>(VTERM_KEY_FUNCTION(1)),
  };
  // The key's bytes land behind any replies still waiting. With 6 bytes waiting and 3 added, the
  // last 3 are returned and the buffer is cut back to 6.
  const std::size_t before = output_.size();
  vterm_keyboard_key(vt_, VTermKeys[static_cast<int>(key)], VTERM_MOD_NONE);
  std::string bytes = output_.substr(before);
  output_.resize(before);
  return bytes;
}

std::string EmulatedScreen::EncodeClick(int button, int column, int row) {
  const std::size_t before = output_.size();
  // The button report carries the position of the last move, so the move comes first. Where the
  // program asked for all motion, the move's own report is part of the result.
  vterm_mouse_move(vt_, row - 1, column - 1, VTERM_MOD_NONE);
  vterm_mouse_button(vt_, button, true, VTERM_MOD_NONE);
  // The release also leaves the button up in libvterm, which would otherwise take the next press
  // for no change.
  if (button < 4) vterm_mouse_button(vt_, button, false, VTERM_MOD_NONE);
  std::string bytes = output_.substr(before);
  output_.resize(before);
  return bytes;
}

std::string EmulatedScreen::TakeReplies() { return std::exchange(output_, std::string()); }
