#pragma once

class ScriptRunner;

// The script lines that act like a player: `tap X Y` (screen fractions from the top-left),
// `key NAME` (a key name as the engine spells it: "C", "Space", "Left"), `tilt X Y` (the device's
// lean in g, each -1..1), `press NAME` (clicks the UI element of that name) and
// `screenshot FILE` (the finished frame as a PNG).
void AddInputScriptCommands(ScriptRunner& runner);
