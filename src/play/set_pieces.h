// Track objects the car sets off (gates, appearing bridges, rockfalls, lifts, camera spots)
// put themselves back as they were when the car respawns at a checkpoint taken before they
// went off, so a second attempt meets the same set piece. Pieces set off before that
// checkpoint stay as they are: the car respawns past them.
#pragma once

#include <vector>

#include "platform/handle.h"

namespace sw {

class SetPiece {
  public:
    // Back to how it was before it went off; it can go off again.
    virtual void rearm() = 0;

  protected:
    ~SetPiece() = default;
};

// What the level controller keeps of the pieces gone off since the last checkpoint taken.
class SetPieceLog {
  public:
    // Room for the pieces of a stretch between checkpoints, made before the car sets one off.
    SetPieceLog() { fired_.reserve(32); }

    // `owner` is the object carrying the piece: a piece whose object is gone is skipped.
    void fired(Obj owner, SetPiece& piece);
    // A new checkpoint: what went off so far is behind it.
    void checkpointTaken() { fired_.clear(); }
    // Last gone off first, so pieces that changed the same objects leave them as at first.
    void rearmAll();
    bool holds(const SetPiece& piece) const;

  private:
    struct Entry {
        Obj owner;
        SetPiece* piece;
    };
    std::vector<Entry> fired_;
};

}  // namespace sw
