#pragma once
// The text console: an 80x25 colour text screen kept in text memory laid out as the PC's (cell
// (x, y) at byte (y - 1) * 160 + (x - 1) * 2, a character byte then an attribute byte), a window,
// a current attribute, a cursor, keys, clicks and waits. Positions are 1-based and window-relative
// unless marked absolute. The screen reaches a person through the installed ConsoleDevice.

#include <cstdint>

#include "textui/console/console_device.h"

namespace console {

// Key codes as ReadKey gives them: an ordinary key is its code page 866 byte, an extended key a 0
// followed by its scan code.
constexpr std::int16_t KeyBackspace = 8;
constexpr std::int16_t KeyTab = 9;
constexpr std::int16_t KeyEnter = 13;
constexpr std::int16_t KeyEsc = 27;
constexpr std::int16_t ScanF1 = 59;
constexpr std::int16_t ScanHome = 71;
constexpr std::int16_t ScanUp = 72;
constexpr std::int16_t ScanPgUp = 73;
constexpr std::int16_t ScanLeft = 75;
constexpr std::int16_t ScanRight = 77;
constexpr std::int16_t ScanEnd = 79;
constexpr std::int16_t ScanDown = 80;
constexpr std::int16_t ScanPgDn = 81;
constexpr std::int16_t ScanIns = 82;
constexpr std::int16_t ScanDel = 83;

extern std::uint8_t TextMemory[TextMemoryBytes];

struct ConsoleWindow {
  std::int16_t left, top, right, bottom;  // absolute
};

struct ConsoleState {
  ConsoleWindow window;
  std::uint8_t attribute;
  std::int16_t cursorColumn, cursorRow;  // window-relative
};

// Registers of the BIOS video service; only function 2 (AH 2: set the cursor to row DH, column
// DL, 0-based, page BH) does anything.
struct VideoRegisters {
  std::uint8_t ah, al, bh, bl, ch, cl, dh, dl;
};

// Starts the console over a device: window the whole screen, attribute 0x07, cursor at (1, 1).
// Text memory is left as it is. The device must outlive its use.
void StartConsole(ConsoleDevice& device);
// Shows the screen once more, as at the end of the program.
void PresentConsole();
// Lets go of the device; until the next StartConsole the console shows nothing and reads no key.
void StopConsole();

void SetWindow(std::int16_t left, std::int16_t top, std::int16_t right, std::int16_t bottom);
void SetAttribute(std::int16_t attribute);
ConsoleState QueryConsole();
void ClearWindow();
void MoveCursor(std::int16_t column, std::int16_t row);
std::int16_t CursorColumn();
std::int16_t CursorRow();
void WriteChar(std::int16_t code);
void WriteString(const char* text);
void WriteFormatted(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Keys only: mouse events that come before the key are let by.
std::int16_t ReadKey();
std::int16_t KeyWaiting();
// The next key byte or mouse event, waiting for one as ReadKey does.
InputEvent ReadInput();
// As KeyWaiting, but a click of the left button counts as a key: the next ReadInput gives it.
std::int16_t KeyOrClickWaiting();
// 1 when a key can be read at once, mouse events before it let by. Unlike KeyWaiting it never
// waits and never shows the screen: for long work that looks at the keyboard between its steps.
std::int16_t KeyReadyNow();
std::int16_t SaveRect(std::int16_t left, std::int16_t top, std::int16_t right, std::int16_t bottom, void* buffer);
std::int16_t RestoreRect(std::int16_t left, std::int16_t top, std::int16_t right, std::int16_t bottom,
                         const void* buffer);
void WaitMilliseconds(std::uint16_t milliseconds);
void WaitSeconds(std::uint16_t seconds);
void VideoService(VideoRegisters& registers);

}  // namespace console
