// What the player must be told about their saved progress. The store reports here; the window
// shows warning() in a strip until it is empty again. Every report is also one line on stderr
// (with the file and SQLite's message) and an error line in the log.
#pragma once

#include <cstdio>
#include <stdexcept>
#include <string>
#include <string_view>

namespace sw {

// What a second game on the same data folder gets; its text is the message for the player.
class DataFolderInUse : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

}  // namespace sw

namespace sw::storage {

// Saving has stopped: `strip` ("disk full") is shown as "Progress is not being saved: disk
// full" until saved() is reported. `detail` goes to stderr once per new problem.
void problem(std::string_view strip, std::string_view detail);
// A save reached the disk: the problem, if any, is over.
void saved();
// Something the player should know that saving does not undo (a file moved aside). Shown while
// there is no problem, for the rest of the run.
void notice(std::string_view strip, std::string_view detail);

// The strip's text; empty when there is nothing to say.
std::string warning();
bool saving();  // false while a problem stands

// A new run (or test) starts with nothing to say.
void reset();
// Where the lines go: stderr unless a test says otherwise (null: nowhere).
void echoTo(std::FILE* out);

}  // namespace sw::storage
