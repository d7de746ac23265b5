#include "settings/chord.h"

const std::vector<Chord>& Chord::all()
{
    static const std::vector<Chord> chords = [] {
        std::vector<Chord> list;
        for (const char* id :
             {"ctrl-a",     "ctrl-b", "ctrl-c",    "ctrl-d",    "ctrl-f", "ctrl-h", "ctrl-i",
              "ctrl-l",     "ctrl-n", "ctrl-o",    "ctrl-p",    "ctrl-r", "ctrl-s", "ctrl-t",
              "ctrl-u",     "ctrl-v", "ctrl-w",    "ctrl-x",    "ctrl-y", "ctrl-z", "ctrl-comma",
              "ctrl-minus", "ctrl-0", "ctrl-plus", "ctrl-enter"})
            list.push_back(Chord{QString::fromLatin1(id)});
        return list;
    }();
    return chords;
}
