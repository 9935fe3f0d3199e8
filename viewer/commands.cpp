#include "viewer/commands.h"

#include "screen/terminal.h"

Command commandFor(int key) {
    switch (key) {
    case 27:
    case 'q': return Command::Quit;
    case 'p': return Command::Play;
    case ']':
    case KEY_CODE_RIGHT: return Command::Next;
    case '[':
    case KEY_CODE_LEFT: return Command::Previous;
    case KEY_CODE_HOME: return Command::First;
    case KEY_CODE_END: return Command::Last;
    case 'g': return Command::Load;
    case '>': return Command::NextFile;
    case '<': return Command::PreviousFile;
    case 'i': return Command::Info;
    case 'e': return Command::Edit;
    case KEY_CODE_UP:
    case KEY_CODE_DOWN:
    case KEY_CODE_PAGE_UP:
    case KEY_CODE_PAGE_DOWN:
    case KEY_CODE_SHIFT_LEFT:
    case KEY_CODE_SHIFT_RIGHT: return Command::Pan;
    default: break;
    }
    if (key < 0 || key > LAST_BUILTIN_KEY) return Command::None;
    // A function key's code never acts through its low byte (F19's would
    // read as ESC), but one of 128 or more is shown like a byte.
    return (key & 0xFF) >= 128 && key != KEY_CODE_RESIZE ? Command::ShowCode : Command::None;
}
