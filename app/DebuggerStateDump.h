#pragma once

class ScriptRunner;

// Adds the debug console to every script dump as "debugger": on or off, expanded, the tab, the
// frame rate and the four record counts; null when the run has no console.
void AddDebuggerStateDump(ScriptRunner& runner);
