// What each key press asks of the viewer.
#pragma once

enum class Command {
    None,         // no command
    ShowCode,     // a byte of 128 or more: show it as a signed number until the next key
    Quit,         // ESC, q
    Play,         // p
    Next,         // ], Right
    Previous,     // [, Left
    First,        // Home
    Last,         // End
    Load,         // g
    NextFile,     // >
    PreviousFile, // <
    Info,         // i
    Edit,         // e: edit the movie from the frame shown
    Pan,          // Up, Down, Page Up, Page Down, Shift+Left, Shift+Right: move the view
};

// The command for key `key`: a key code as the terminal driver reads it
// (see TypedKey), after keypad translation. Curses function keys act only
// as Left, Right, Home, End and the pan keys; any other whose code's low
// byte is 128 or more shows that byte. Codes above curses' own range act not at all.
Command commandFor(int key);
