#pragma once

#include <juce_core/juce_core.h>

// The modes of measureEditorLoad, as its usage message lists them.
extern const char* const editorLoadModes;

// Opens a window as the mode asks (the editor, nothing, or a fixed picture of
// the editor's size; "playing" adds 8 notes rendered at real-time pace),
// lets it settle, then prints the process's CPU time per second of wall time
// over the given span. Needs an X display. Returns the exit code.
int measureEditorLoad (const juce::String& mode, double seconds);
