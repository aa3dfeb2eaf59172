#pragma once
// The key set board's first opening in a process would pay for what later openings find ready:
// the key caps' glyphs loaded by the font engine, the pictures and the dialog template read, the
// list views' first models. Once the main window has been painted and sits idle, one board is
// built, filled and painted into a picture that nobody sees, then dropped, so that the first
// click on a key opens the board as quickly as every later one.
class QWidget;

namespace kit {

class CTallowKitApp;

// Arms the preparation: it runs once, a moment after the window's first paint (never before, so
// that start-up does not wait for it), unless a board has been opened by then.
void PrepareBoardWhenIdle(CTallowKitApp& app, QWidget& window);

// The preparation itself, at once (for tests and benchmarks).
void PrepareBoard(CTallowKitApp& app, QWidget& window);

} // namespace kit
