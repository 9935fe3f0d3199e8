#include "screen/editor_keys.h"

EditorKey EditorKeyDecoder::read(int) { return {}; }
EditorKey editorKeyForCursesCode(int) { return {EditorKeyCode::Unknown}; }
