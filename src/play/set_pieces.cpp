#include "play/set_pieces.h"

#include "platform/object.h"

namespace sw {

void SetPieceLog::fired(Obj owner, SetPiece& piece) {
    if (!holds(piece)) fired_.push_back({owner, &piece});
}

bool SetPieceLog::holds(const SetPiece& piece) const {
    for (const Entry& e : fired_)
        if (e.piece == &piece) return true;
    return false;
}

void SetPieceLog::rearmAll() {
    // A piece's rearm may set off nothing, but take the list first all the same.
    std::vector<Entry> pieces;
    pieces.swap(fired_);
    for (auto it = pieces.rbegin(); it != pieces.rend(); ++it) {
        GameObject* o = it->owner.get();
        // Components live as long as their object, so a live owner means a live piece.
        if (o && !o->destroying()) it->piece->rearm();
    }
    // The list keeps its room for the next stretch.
    pieces.clear();
    if (fired_.empty()) fired_.swap(pieces);
}

}  // namespace sw
